#pragma once
// Checks the user interface shown at a screen size without drawing it: no control or label leaves
// the screen, no two controls overlap and no label lies on a control (a control's own labels and
// controls inside another one aside), controls keep out of
// the areas named (the gun's box) and, where the window
// front-end's text layout is linked (VT_HAS_TEXT_LAYOUT), every label's text fits its rectangle
// (the renderer wraps at its width and does not clip), and, where a least size is set, every
// button is tall enough for a finger and every label large enough to read, in points.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_group.h"
#ifdef VT_HAS_TEXT_LAYOUT
#include "engine/window/text_layout.h"
#endif

namespace vt::test {

struct ScreenShape {
    int width, height;
    float pixel_density = 1.f;  // pixels per point

    // Makes the render system's screen this one.
    void apply() const {
        render_system().set_screen_size(width, height);
        render_system().set_pixel_density(pixel_density);
    }
};
// 16:9, 19.5:9 (a phone, and the same phone's device pixels at scale 3, as a browser gives them),
// 20:9 and 4:3.
inline constexpr ScreenShape kScreenShapes[] = {
    {1280, 720}, {844, 390}, {2532, 1170, 3.f}, {2400, 1080}, {1024, 768}};

class UiLayoutCheck {
public:
    // A part of the screen that controls keep out of (fractions of the screen, from the bottom
    // left), such as the first-person gun's box.
    struct KeepClear {
        const char* what;
        Rect area;
    };

    // The least sizes in points (0: not checked): a button's height and a label's type size.
    struct Least {
        float button_points = 0.f;
        float text_points = 0.f;
    };
    Least least;

    UiLayoutCheck() = default;
    explicit UiLayoutCheck(Least l) : least(l) {}

    // What is wrong with what the engine shows now at this screen size ("" when nothing), one
    // line per fault. The controls are its buttons and `more` (controls of other kinds).
    std::string faults(Engine& engine, const ScreenShape& s, const std::vector<const Component*>& more = {},
                       const std::vector<KeepClear>& keep_clear = {}) {
        event_system().refresh_layout();
        std::vector<Button*> found;
        std::vector<Text*> texts;
        engine.find_objects_of_type(found);
        // A control under a group that takes no taps, or a label under a group drawn at opacity 0,
        // is not on the screen for the player.
        std::erase_if(found, [](const Button* b) {
            const GroupState g = group_state_of(b->transform());
            return !g.blocks_raycasts || g.alpha <= 0.f;
        });
        std::vector<const Component*> buttons(found.begin(), found.end());
        buttons.insert(buttons.end(), more.begin(), more.end());
        engine.find_objects_of_type(texts);
        std::erase_if(texts, [](const Text* t) {
            return t->shown_text().empty() || t->color.a <= 0.f || group_state_of(t->transform()).alpha <= 0.f;
        });
        std::ostringstream out;
        for (const Component* b : buttons)
            if (!inside(rect(*b), s)) out << "  control " << path_of(b->game_object()) << " leaves the screen\n";
        for (const KeepClear& k : keep_clear) {
            const Rect area{k.area.x * static_cast<float>(s.width), k.area.y * static_cast<float>(s.height),
                            k.area.width * static_cast<float>(s.width), k.area.height * static_cast<float>(s.height)};
            for (const Component* b : buttons)
                if (overlap(rect(*b), area)) out << "  control " << path_of(b->game_object()) << " is over " << k.what << "\n";
        }
        for (const Text* t : texts)
            if (!inside(rect(*t), s)) out << "  text " << path_of(t->game_object()) << " leaves the screen\n";
        const float density = s.pixel_density > 0.f ? s.pixel_density : 1.f;
        for (const Button* b : found)
            if (const float pt = rect(*b).height / density; pt + 0.5f < least.button_points)
                out << "  control " << path_of(b->game_object()) << " is " << pt << " pt tall\n";
        for (const Text* t : texts)
            if (const float pt = static_cast<float>(t->font_size) * t->transform().lossy_scale().y / density;
                pt + 0.1f < least.text_points)
                out << "  text " << path_of(t->game_object()) << " is " << pt << " pt\n";
#ifdef VT_HAS_TEXT_LAYOUT
        for (const Text* t : texts) {
            const Vec2 box = t->game_object().get_component<RectLayout>()->rect().size();
            layout_.lay_out(t->text(), static_cast<float>(t->font_size), t->color, t->rich_text, box.x);
            const float w = layout_.width(), h = layout_.height(t->line_spacing);
            if (w > box.x + 0.5f || h > box.y + 0.5f)
                out << "  text " << path_of(t->game_object()) << " \"" << t->text() << "\" needs " << w << "x" << h
                    << " in its " << box.x << "x" << box.y << "\n";
        }
#endif
        for (const Text* t : texts)
            for (const Component* b : buttons)
                if (!related(t->game_object(), b->game_object()) && overlap(rect(*t), rect(*b)))
                    out << "  text " << path_of(t->game_object()) << " is over control " << path_of(b->game_object())
                        << "\n";
        for (std::size_t i = 0; i < buttons.size(); ++i)
            for (std::size_t j = i + 1; j < buttons.size(); ++j)
                if (!related(buttons[i]->game_object(), buttons[j]->game_object()) &&
                    overlap(rect(*buttons[i]), rect(*buttons[j])))
                    out << "  controls " << path_of(buttons[i]->game_object()) << " and "
                        << path_of(buttons[j]->game_object()) << " overlap\n";
        return out.str();
    }

    static std::string path_of(const GameObject& o) {
        std::string out = o.name();
        for (const Transform* t = o.transform().parent(); t; t = t->parent()) out = t->game_object().name() + "/" + out;
        return out;
    }

private:
    static Rect rect(const Component& c) {
        const auto* r = c.game_object().get_component<RectLayout>();
        return r ? r->world_rect() : Rect{};
    }
    static bool inside(const Rect& r, const ScreenShape& s) {
        constexpr float slack = 0.5f;
        return r.x >= -slack && r.y >= -slack && r.x + r.width <= static_cast<float>(s.width) + slack &&
               r.y + r.height <= static_cast<float>(s.height) + slack;
    }
    static bool overlap(const Rect& a, const Rect& b) {
        constexpr float slack = 0.5f;
        return a.x + slack < b.x + b.width && b.x + slack < a.x + a.width && a.y + slack < b.y + b.height &&
               b.y + slack < a.y + a.height;
    }
    static bool related(const GameObject& a, const GameObject& b) {
        for (const Transform* t = &a.transform(); t; t = t->parent())
            if (t == &b.transform()) return true;
        for (const Transform* t = &b.transform(); t; t = t->parent())
            if (t == &a.transform()) return true;
        return false;
    }

#ifdef VT_HAS_TEXT_LAYOUT
    window::FontBake font_ = window::FontAtlas::bake({});
    window::TextLayout layout_{font_};
#endif
};

}  // namespace vt::test
