// Running tweens must update without touching the heap (the shared allocation counter counts
// every allocation of the test binary).
#include <gtest/gtest.h>

#include <string>

#include "alloc_counter.h"
#include "engine/tween/text_typewriter.h"
#include "tween_fixture.h"

using namespace vt;
using vt::test::TweenTest;

TEST_F(TweenTest, RunningTweensUpdateWithoutAllocating) {
    tweens().set_default_ease(Ease::in_out_expo);
    const long at_start = static_cast<long>(vt::allocation_count());
    std::vector<Transform*> movers;
    std::vector<Text*> labels;
    for (int i = 0; i < 40; ++i) {
        Transform& t = engine.create_object("M" + std::to_string(i)).transform();
        movers.push_back(&t);
        tween_position(t, {1, 2, 3}, 5.f).on_complete([] {});
        tween_local_scale(t, {2, 2, 2}, 5.f);
        Text* l = engine.create_object("L" + std::to_string(i), &image->transform()).add_component<Text>();
        l->set_text("0");
        labels.push_back(l);
        tween_text(*l, "<color=#ffcc00>123456</color>", 5.f, TextScramble::all);
    }
    tween_color(*image, {1, 0, 0, 1}, 5.f);
    tween_fill(*image, 0.f, 5.f);
    label->set_text("plain");
    tween_text(*label, "a longer final text", 5.f);
    auto* writer = engine.create_object("Briefing", &image->transform()).add_component<TextTypewriter>();
    writer->game_object().add_component<Text>();
    // At 5 characters a second the 38 characters below need 7.6 s, so typing is still under way
    // when the measurement ends.
    writer->characters_per_second = 5;
    frames(1);
    writer->type("A briefing typed out letter by letter.");
    frames(1);  // first updates done
    ASSERT_GT(static_cast<long>(vt::allocation_count()), at_start);  // the counter sees the set-up

    // Set-up and the first updates may allocate, so the count starts after them. The 100 frames
    // cover 2 s at 0.02 s each, well within the 5 s tweens.
    const long before = static_cast<long>(vt::allocation_count());
    frames(100);
    // Taken before the checks, so nothing they allocate is counted.
    const long during = static_cast<long>(vt::allocation_count()) - before;
    EXPECT_EQ(during, 0);
    // Position, scale and text for each of the 40 rounds, plus the colour, the fill and the
    // label's text: 123 tweens, none of which ended while being measured.
    EXPECT_EQ(tweens().running(), 40 * 3 + 3);
    EXPECT_TRUE(writer->is_typing());
    EXPECT_GT(writer->shown_characters(), 0u);
}
