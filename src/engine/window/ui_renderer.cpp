/*
 * Turns the interface's draw list into textured quads and triangles in screen pixels, with y up
 * from the bottom. draw() sets the OpenGL state, begins the batch and makes a frame for each item,
 * then hands images to draw_image() and labels to draw_text(); radial fills go on to radial(). The
 * loading screen and the turn prompt clear the screen and begin the batch themselves, then use the
 * same draw_text(). That method needs a batch already begun, and it lays its text out anew in the
 * one shared layout on each call.
 */
#include "engine/window/ui_renderer.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/material.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/text.h"
#include "engine/window/gl.h"

namespace vt::window {
namespace {

constexpr float kPi = 3.14159265358979f;

// Corner 0 is the origin, corner 3 lies along x and corner 1 along y. An element 100 units wide
// that covers 200 pixels gets ex = (2, 0); a side of zero length gets a zero step instead of a
// division by zero.
UiFrame frame_of(const UiDrawItem& item, Vec2 size) {
    UiFrame f;
    f.width = size.x;
    f.height = size.y;
    f.origin = Vec2(item.corners[0]);
    f.ex = size.x > 0.f ? Vec2(item.corners[3] - item.corners[0]) / size.x : Vec2(0.f);
    f.ey = size.y > 0.f ? Vec2(item.corners[1] - item.corners[0]) / size.y : Vec2(0.f);
    return f;
}

// Where a ray from `c` in direction `d` leaves the unit square (c inside or on it).
Vec2 square_exit(Vec2 c, Vec2 d) {
    // Takes the nearest of the edges the ray heads for: from (0.5, 0.5) along (1, 0), t is 0.5 and
    // the exit is (1, 0.5). The 1e-6 limit matters at right angles, where the cosine of 90 degrees
    // comes out as a tiny negative number; from the corner (0, 0) that would give t = 0 and
    // collapse the triangle.
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (1.f - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1.f - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
    return c + d * std::max(t, 0.f);
}

}  // namespace

// The batch, the textures and the font are held by reference and must outlive the renderer.
UiRenderer::UiRenderer(QuadBatch& batch, TextureCache& textures, FontAtlas& font)
    : batch_(batch), textures_(textures), font_(font), layout_(font.metrics()) {
    items_.reserve(512);
}

void UiRenderer::draw(EventSystem& events, int width, int height) {
    items_.clear();
    events.collect_draw_list(items_);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    batch_.begin(glm::ortho(0.f, static_cast<float>(width), 0.f, static_cast<float>(height), -1.f, 1.f));
    // List order is paint order: with the depth test off, later items cover earlier ones.
    for (const UiDrawItem& item : items_) {
        const RectLayout* layout = item.graphic->rect_layout();
        const Vec2 size = layout ? layout->rect().size() : Vec2(0.f);
        const UiFrame frame = frame_of(item, size);
        if (const auto* image = dynamic_cast<const Image*>(item.graphic)) {
            draw_image(*image, item, frame);
        } else if (const auto* text = dynamic_cast<const Text*>(item.graphic)) {
            if (text->text().empty() || item.color.a <= 0.f) continue;
            // Zero shown characters means no label, while a negative count means all of it.
            if (text->shown_characters() == 0) continue;
            draw_text(frame, text->text(), static_cast<float>(text->font_size), item.color,
                      static_cast<int>(text->alignment), text->rich_text, text->line_spacing,
                      text->shown_characters());
        }
    }
    // The flush comes before blending goes off, so that what the batch still holds is blended too.
    batch_.flush();
    glDisable(GL_BLEND);
}

void UiRenderer::draw_image(const Image& image, const UiDrawItem& item, const UiFrame& frame_in) {
    Color color = item.color;
    if (const auto& m = image.own_material()) color *= m->color();
    // Leaving here also keeps an invisible image from loading its texture.
    if (color.a <= 0.f) return;
    UiFrame frame = frame_in;
    // An image without a sprite samples one solid spot of the font's texture, so plain boxes and
    // labels share a texture.
    Vec2 uv0 = font_.solid_uv(), uv1 = font_.solid_uv();
    unsigned texture = font_.texture();
    if (const Sprite* s = image.sprite.get()) {
        uv0 = Vec2(0.f);
        uv1 = Vec2(1.f);
        // The texture's own name comes first; the sprite's name serves when there is no texture or
        // its name is empty.
        const std::string& name = s->texture && !s->texture->name.empty() ? s->texture->name : s->name;
        const GpuTexture& t = textures_.get(name);
        texture = t.id;
        // A width of 0 marks a size not yet known, so it is filled in from the loaded texture, or
        // from the checker if that stands in.
        if (s->texture && s->texture->width == 0) {
            s->texture->width = t.width;
            s->texture->height = t.height;
        }
        // The area is in texture pixels: x from 64 to 128 in a texture 256 wide gives u from 0.25
        // to 0.5. An area without size leaves the whole texture.
        if (s->area.width > 0.f && s->area.height > 0.f && t.width > 0 && t.height > 0) {
            const Vec2 ts(static_cast<float>(t.width), static_cast<float>(t.height));
            uv0 = s->area.min() / ts;
            uv1 = s->area.max() / ts;
        }
        if (image.preserve_aspect && frame.width > 0.f && frame.height > 0.f) {
            const float sw = (uv1.x - uv0.x) * static_cast<float>(t.width);
            const float sh = (uv1.y - uv0.y) * static_cast<float>(t.height);
            if (sw > 0.f && sh > 0.f) {
                // The smaller scale makes both sides fit. A 64x64 sprite in a 200x100 frame gets k
                // = 1.5625, so it becomes 100x100 with a pad of 50 on the left and right.
                const float k = std::min(frame.width / sw, frame.height / sh);
                const Vec2 fit(sw * k, sh * k);
                const Vec2 pad = (Vec2(frame.width, frame.height) - fit) * 0.5f;
                frame.origin = frame.origin + frame.ex * pad.x + frame.ey * pad.y;
                frame.width = fit.x;
                frame.height = fit.y;
            }
        }
    }
    batch_.set_texture(texture);
    float x0 = 0.f, x1 = 1.f, y0 = 0.f, y1 = 1.f;
    // A straight fill crops the picture rather than squeezing it, as the same fractions cut both
    // the position and the texture coordinates. With a = 0.25 and origin 1, a horizontal fill
    // keeps x from 0.75 to 1.
    if (image.type == ImageType::filled) {
        const float a = image.fill_amount();
        if (a <= 0.f) return;
        switch (image.fill_method) {
            case FillMethod::horizontal:
                if (image.fill_origin == 1) x0 = 1.f - a;
                else x1 = a;
                break;
            case FillMethod::vertical:
                if (image.fill_origin == 1) y0 = 1.f - a;
                else y1 = a;
                break;
            default:
                radial(frame, uv0, uv1, static_cast<int>(image.fill_method), image.fill_origin, image.fill_clockwise,
                       a, color);
                return;
        }
    }
    auto uv = [&](float x, float y) { return Vec2(uv0.x + (uv1.x - uv0.x) * x, uv0.y + (uv1.y - uv0.y) * y); };
    const float w = frame.width, h = frame.height;
    batch_.quad({frame.at(x0 * w, y0 * h), frame.at(x0 * w, y1 * h), frame.at(x1 * w, y1 * h), frame.at(x1 * w, y0 * h)},
                {uv(x0, y0), uv(x0, y1), uv(x1, y1), uv(x1, y0)}, color);
}

// Builds the fill as a fan of triangles around `centre`, split at the square's corners so that its
// outer edge follows the square. A full turn from the top, clockwise, at amount 0.25 has start 90
// and total -90; the corner (1, 1) lies 45 along it, so the angles are 0, 45 and 90 and two
// triangles are drawn.
void UiRenderer::radial(const UiFrame& frame, Vec2 uv0, Vec2 uv1, int method, int origin, bool clockwise,
                        float amount, const Color& color) {
    // The fan's centre and its sweep, in the unit square of the image (angles in degrees, positive
    // counter-clockwise on the screen).
    Vec2 centre(0.5f);
    float start = 0.f, sweep = 0.f;
    // Brings any origin into 0..3, negative ones too (-1 becomes 3), because it indexes the tables
    // below.
    origin = ((origin % 4) + 4) % 4;
    const float o = static_cast<float>(origin);
    if (method == static_cast<int>(FillMethod::radial_90)) {
        const Vec2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        centre = corners[origin];
        start = 90.f - 90.f * o;
        sweep = -90.f;
    } else if (method == static_cast<int>(FillMethod::radial_180)) {
        const Vec2 edges[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        centre = edges[origin];
        start = 180.f - 90.f * o;
        sweep = -180.f;
    } else {
        start = -90.f + 90.f * o;
        sweep = -360.f;
    }
    // The other direction covers the same range from its far end: start 90 with sweep -90 becomes
    // start 0 with sweep 90. This also turns the triangles' winding round, which is why draw() has
    // face culling off.
    if (!clockwise) {
        start += sweep;
        sweep = -sweep;
    }
    const float total = sweep * amount;
    // Points on the square's edge: the two ends of the sweep and every corner between them.
    float angles[6];
    int n = 0;
    angles[n++] = 0.f;
    const Vec2 square[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const Vec2& c : square) {
        const Vec2 d = c - centre;
        // In a 90-degree fill one corner is the centre itself and has no direction.
        if (glm::length(d) < 1e-5f) continue;
        float a = std::atan2(d.y, d.x) * 180.f / kPi - start;
        if (sweep < 0.f) a = -a;
        // Measures the corner from the start along the sweep, as 0 up to 360. Corners at either
        // end are left out below, since they would only add triangles without area.
        a = std::fmod(std::fmod(a, 360.f) + 360.f, 360.f);
        if (a > 1e-3f && a < std::abs(total) - 1e-3f) angles[n++] = a;
    }
    angles[n++] = std::abs(total);
    // At most six: insertion sort.
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && angles[j - 1] > angles[j]; --j) std::swap(angles[j - 1], angles[j]);
    auto uv = [&](Vec2 p) { return uv0 + (uv1 - uv0) * p; };
    auto at = [&](Vec2 p) { return frame.at(p.x * frame.width, p.y * frame.height); };
    const float sign = sweep < 0.f ? -1.f : 1.f;
    for (int i = 0; i + 1 < n; ++i) {
        const float a0 = glm::radians(start + sign * angles[i]), a1 = glm::radians(start + sign * angles[i + 1]);
        const Vec2 p0 = square_exit(centre, {std::cos(a0), std::sin(a0)});
        const Vec2 p1 = square_exit(centre, {std::cos(a1), std::sin(a1)});
        batch_.triangle(at(centre), at(p0), at(p1), uv(centre), uv(p0), uv(p1), color);
    }
}

void UiRenderer::draw_text(const UiFrame& frame, std::string_view text, float size, const Color& color,
                           int alignment, bool rich, float line_spacing, long shown) {
    if (size <= 0.f) return;
    layout_.lay_out(text, size, color, rich, frame.width);
    const auto& lines_ = layout_.lines();
    const auto& letters_ = layout_.letters();
    // Alignment 5, for instance, gives column 2 and row 1: right and middle.
    const int column = alignment % 3, row = alignment / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    const float total = layout_.height(line_spacing);
    // In a frame 100 high with 40 of text, the first line's top is at 100 for upper, 70 for middle
    // and 40 for lower rows.
    float top = frame.height;  // y of the first line's top, local units from the bottom
    if (row == 1) top = (frame.height + total) * 0.5f;
    else if (row == 2) top = total;
    batch_.set_texture(font_.texture());
    const float k = 1.f / FontAtlas::kBakeSize;
    // The whole text is laid out and only the drawing stops early, so letters keep their places
    // while a label is revealed. Spaces use up the count although nothing is drawn for them.
    const std::size_t drawn = shown < 0 ? letters_.size() : std::min(letters_.size(), static_cast<std::size_t>(shown));
    for (const TextLayout::Line& line : lines_) {
        float left = 0.f;
        if (column == 1) left = (frame.width - line.width) * 0.5f;
        else if (column == 2) left = frame.width - line.width;
        const float baseline = top - line.ascent;
        for (std::size_t i = line.first; i < std::min(line.last, drawn); ++i) {
            const TextLayout::Letter& L = letters_[i];
            if (L.cp == ' ' || L.cp == '\n') continue;
            const Glyph& g = font_.glyph(L.cp, L.bold);
            // Scales the glyph's measures from the bake size to this letter's size, which a
            // rich-text tag may have changed.
            const float s = L.size * k;
            const float x0 = left + L.x + g.offset.x * s, x1 = x0 + g.size.x * s;
            const float y1 = baseline - g.offset.y * s, y0 = y1 - g.size.y * s;
            batch_.quad({frame.at(x0, y0), frame.at(x0, y1), frame.at(x1, y1), frame.at(x1, y0)},
                        {Vec2(g.uv_min.x, g.uv_min.y), Vec2(g.uv_min.x, g.uv_max.y), Vec2(g.uv_max.x, g.uv_max.y),
                         Vec2(g.uv_max.x, g.uv_min.y)},
                        L.color);
        }
        top -= line.height * line_spacing;
    }
}

namespace {

// A dark screen of its own, ready for quads in pixels from the bottom left.
void begin_own_screen(QuadBatch& batch, int width, int height) {
    glViewport(0, 0, width, height);
    // A scissor box left on would limit the clear to its rectangle.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0.06f, 0.07f, 0.09f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    batch.begin(glm::ortho(0.f, static_cast<float>(width), 0.f, static_cast<float>(height), -1.f, 1.f));
}

}  // namespace

void UiRenderer::draw_turn_prompt(int width, int height, float pixels_per_point) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    begin_own_screen(batch_, width, height);
    batch_.set_texture(font_.texture());
    // The frame keeps its default steps, so its units are pixels, and the request wraps at 80% of
    // the screen's width.
    UiFrame f;
    f.origin = Vec2(w * 0.1f, h * 0.35f);
    f.width = w * 0.8f;
    f.height = h * 0.3f;
    draw_text(f, "Turn your device to landscape to play.", 22.f * std::max(pixels_per_point, 1.f),
              Color(0.9f, 0.9f, 0.9f, 1.f), static_cast<int>(TextAlignment::middle_center), false, 1.f);
    batch_.flush();
    glDisable(GL_BLEND);
}

void UiRenderer::draw_loading(int width, int height, float progress) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    begin_own_screen(batch_, width, height);
    batch_.set_texture(font_.texture());
    // On a 1280x720 screen the bar is 640 wide and 8.64 high, with its corner at (320, 216); the
    // 6-pixel minimum holds on low screens.
    const float bw = w * 0.5f, bh = std::max(6.f, h * 0.012f), bx = (w - bw) * 0.5f, by = h * 0.3f;
    const Vec2 t = font_.solid_uv();
    const std::array<Vec2, 4> uv{t, t, t, t};
    batch_.quad({Vec3(bx, by, 0), Vec3(bx, by + bh, 0), Vec3(bx + bw, by + bh, 0), Vec3(bx + bw, by, 0)}, uv,
                Color(0.2f, 0.22f, 0.26f, 1.f));
    // Clamped so that progress outside 0..1 cannot draw past the bar's ends.
    const float fw = bw * std::clamp(progress, 0.f, 1.f);
    batch_.quad({Vec3(bx, by, 0), Vec3(bx, by + bh, 0), Vec3(bx + fw, by + bh, 0), Vec3(bx + fw, by, 0)}, uv,
                Color(0.95f, 0.62f, 0.1f, 1.f));
    UiFrame f;
    // Two bar heights of space lie between the bar's top and the label's frame.
    f.origin = Vec2(0.f, by + bh * 3.f);
    f.width = w;
    f.height = h * 0.08f;
    draw_text(f, "Loading", std::max(16.f, h * 0.04f), Color(0.9f, 0.9f, 0.9f, 1.f),
              static_cast<int>(TextAlignment::lower_center), false, 1.f);
    batch_.flush();
    glDisable(GL_BLEND);
}

}  // namespace vt::window
