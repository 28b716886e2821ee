#pragma once
// A range of floats set by the designer (scene data: {"rangeStart": 1, "rangeEnd": 3}), drawn from
// with the global seeded generator.
#include <boost/describe.hpp>

namespace vt::game::ZU {

struct ZU_MinMaxRange {
    float rangeStart = 0;
    float rangeEnd = 0;

    // Uniform between the two ends, both included, whichever is the larger.
    float GetRandomValue() const;
};
BOOST_DESCRIBE_STRUCT(ZU_MinMaxRange, (), (rangeStart, rangeEnd))

}  // namespace vt::game::ZU
