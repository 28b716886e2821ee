#pragma once
// Draws the event system's draw list over the 3D world, in its order, at the rectangles the
// layout gives (the ones the hit tests use): images with their sprite, colour and fill (horizontal,
// vertical and the three radial fills; preserve_aspect fits the sprite inside), labels with their
// size, alignment, line spacing, wrapping at the rectangle's width and rich-text tags (<color>,
// <b>, <size>; others are skipped). Sliced and tiled images draw as simple ones. Colours carry
// the groups' opacity.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/event_system.h"
#include "engine/window/font_atlas.h"
#include "engine/window/quad_batch.h"
#include "engine/window/text_layout.h"
#include "engine/window/texture_cache.h"

namespace vt {
class Image;
class Text;
}  // namespace vt

namespace vt::window {

// A parallelogram on the screen: an origin (the bottom-left corner) and the steps of one local
// unit along the element's x and y.
struct UiFrame {
    Vec2 origin{0.f}, ex{1.f, 0.f}, ey{0.f, 1.f};
    float width = 0.f, height = 0.f;  // local units
    Vec3 at(float x, float y) const { return Vec3(origin + ex * x + ey * y, 0.f); }
};

class UiRenderer {
public:
    UiRenderer(QuadBatch& batch, TextureCache& textures, FontAtlas& font);

    void draw(EventSystem& events, int width, int height);
    // A plain loading screen: a dark background, "Loading" and a bar filled to `progress` (0..1).
    void draw_loading(int width, int height, float progress);
    // What a screen held upright shows instead of the game: a dark background and the request to
    // turn the device, in type of a size in points (`pixels_per_point` pixels each).
    void draw_turn_prompt(int width, int height, float pixels_per_point);
    // A label drawn straight on the screen (pixels from the bottom-left corner): the first `shown`
    // letters of it (all when negative), laid out as the whole text.
    void draw_text(const UiFrame& frame, std::string_view text, float size, const Color& color, int alignment,
                   bool rich, float line_spacing, long shown = -1);

private:
    void draw_image(const Image& image, const UiDrawItem& item, const UiFrame& frame);
    void radial(const UiFrame& frame, Vec2 uv0, Vec2 uv1, int method, int origin, bool clockwise, float amount,
                const Color& color);

    QuadBatch& batch_;
    TextureCache& textures_;
    FontAtlas& font_;
    std::vector<UiDrawItem> items_;
    TextLayout layout_;
};

}  // namespace vt::window
