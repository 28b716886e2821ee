#pragma once
// An axis-aligned rectangle: a corner (the minimum x and y) and a size. Used for camera viewports
// (normalised 0..1 or in pixels), sprite areas inside textures and user-interface rectangles.
#include <boost/describe.hpp>

#include "engine/core/math.h"

namespace vt {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included.
    bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
};
BOOST_DESCRIBE_STRUCT(Rect, (), (x, y, width, height))

}  // namespace vt
