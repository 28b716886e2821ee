#pragma once
// A picture for the user interface: an area of a texture with a pivot. Sprites are known by name
// and shared (see Assets).
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/render/rect.h"
#include "engine/render/texture.h"

namespace vt {

struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    Rect area;                 // pixels inside the texture; empty: the whole texture
    Vec2 pivot{0.5f, 0.5f};    // 0..1 across the area
    float pixels_per_unit = 100;
};

}  // namespace vt
