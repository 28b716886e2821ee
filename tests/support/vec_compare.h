#pragma once
// Vector comparison for tests: each component within a tolerance, with both vectors and the
// largest difference in the failure message. Use as EXPECT_TRUE(near_vec(got, want, tolerance)).
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/math.h"

namespace vt::test {

inline ::testing::AssertionResult near_vec(const Vec3& got, const Vec3& want, float tolerance = 1e-5f) {
    const Vec3 d = glm::abs(got - want);
    const float worst = std::max({d.x, d.y, d.z});
    if (worst <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << "), want (" << want.x
                                         << ", " << want.y << ", " << want.z << "): off by " << worst << ", more than "
                                         << tolerance;
}

}  // namespace vt::test
