// Every panel of the game's menu at the screen shapes it is played on: nothing leaves the screen,
// no two buttons overlap and every label's text fits its rectangle.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/reflect/build_list.h"
#include "engine/ui/rect_layout.h"
#ifdef VT_HAS_TEXT_LAYOUT
#include "engine/window/text_layout.h"
#endif
#include "menu_fixture.h"

using namespace vt;
using namespace vt::game;

namespace {

struct ScreenShape {
    int width, height;
};
// 16:9, 19.5:9 (a phone, and the same phone's device pixels at scale 3), 20:9 and 4:3.
constexpr ScreenShape kShapes[] = {{1280, 720}, {844, 390}, {2532, 1170}, {2400, 1080}, {1024, 768}};

class MenuLayoutTest : public vt::game::test::MenuTest {
protected:
    std::filesystem::path content = find_content_dir();
#ifdef VT_HAS_TEXT_LAYOUT
    window::FontBake font = window::FontAtlas::bake({});
    window::TextLayout layout{font};
#endif

    void SetUp() override {
        MenuTest::SetUp();
        ASSERT_FALSE(content.empty()) << "no content folder above the test";
        Problems problems;
        auto list = load_build_list(content, problems);
        ASSERT_TRUE(problems.empty()) << problems.front().text();
        engine.set_build_list(std::move(list));
        store().set_int(keys::DailyRewardDay, 20000);  // claimed today: no popup over the panels
    }

    static std::string path_of(const GameObject& o) {
        std::string out = o.name();
        for (const Transform* t = o.transform().parent(); t; t = t->parent()) out = t->game_object().name() + "/" + out;
        return out;
    }
    static bool inside(const Rect& r, const ScreenShape& s) {
        constexpr float slack = 0.5f;
        return r.x >= -slack && r.y >= -slack && r.x + r.width <= s.width + slack && r.y + r.height <= s.height + slack;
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

    // What is wrong with the shown panel at this shape ("" when nothing).
    std::string faults(const ScreenShape& s) {
        event_system().refresh_layout();
        std::vector<Button*> buttons;
        std::vector<Text*> texts;
        engine.find_objects_of_type(buttons);
        engine.find_objects_of_type(texts);
        std::erase_if(texts, [](const Text* t) { return t->text().empty() || t->color.a <= 0.f; });
        std::ostringstream out;
        auto rect = [](const Component& c) { return c.game_object().get_component<RectLayout>()->world_rect(); };
        for (const Button* b : buttons)
            if (!inside(rect(*b), s)) out << "  button " << path_of(b->game_object()) << " leaves the screen\n";
        for (const Text* t : texts)
            if (!inside(rect(*t), s)) out << "  text " << path_of(t->game_object()) << " leaves the screen\n";
#ifdef VT_HAS_TEXT_LAYOUT
        // A label's letters within its rectangle (the renderer wraps at its width and does not clip).
        for (const Text* t : texts) {
            const Vec2 box = t->game_object().get_component<RectLayout>()->rect().size();
            layout.lay_out(t->text(), static_cast<float>(t->font_size), t->color, t->rich_text, box.x);
            const float w = layout.width(), h = layout.height(t->line_spacing);
            if (w > box.x + 0.5f || h > box.y + 0.5f)
                out << "  text " << path_of(t->game_object()) << " \"" << t->text() << "\" needs " << w << "x" << h
                    << " in its " << box.x << "x" << box.y << "\n";
        }
#endif
        for (std::size_t i = 0; i < buttons.size(); ++i)
            for (std::size_t j = i + 1; j < buttons.size(); ++j)
                if (!related(buttons[i]->game_object(), buttons[j]->game_object()) &&
                    overlap(rect(*buttons[i]), rect(*buttons[j])))
                    out << "  buttons " << path_of(buttons[i]->game_object()) << " and "
                        << path_of(buttons[j]->game_object()) << " overlap\n";
        return out.str();
    }
};

TEST_F(MenuLayoutTest, EveryPanelFitsEveryScreenShape) {
    for (const ScreenShape& s : kShapes) {
        render_system().set_screen_size(s.width, s.height);
        engine.load_scene_now(1);
        frames(1);
        ASSERT_NE(menu(), nullptr);
        for (int p = 0; p < static_cast<int>(menu()->Refrences.size()); ++p) {
            menu()->EnablePanel(p);
            seconds(1);
            const std::string f = faults(s);
            EXPECT_TRUE(f.empty()) << "panel " << p << " at " << s.width << "x" << s.height << ":\n" << f;
        }
    }
}

}  // namespace
