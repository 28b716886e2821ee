#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "engine/tween/text_typewriter.h"
#include "engine/ui/rich_text.h"
#include "tween_fixture.h"

using namespace vt;
using vt::test::TweenTest;

TEST_F(TweenTest, ScrambleSettlesFromTheFrontAndEndsOnExactlyTheFinalText) {
    const std::string final_text = "<color=#ffcc00>1000</color> XP";
    label->set_text("0");
    int done = 0;
    tween_text(*label, final_text, 1.f, TextScramble::all).set_ease(Ease::linear).on_complete([&] { ++done; });
    bool saw_scramble = false;
    const std::string want = "1000 XP";
    // One second is 50 frames of 0.02 s, so the loop stops one frame before arrival.
    for (int f = 1; f < 50; ++f) {
        frames(1);
        const std::string& s = label->text();
        SCOPED_TRACE(s);
        ASSERT_TRUE(s.starts_with("<color=#ffcc00>"));
        // The opening tag takes bytes 0 to 14, the four digits 15 to 18 and the closing tag 19 to
        // 26, which leaves " XP" from 27 on.
        ASSERT_EQ(s.substr(19, 8), "</color>");  // tags stay whole and in place
        ASSERT_EQ(visible_length(s, true), want.size());
        // The front has settled in step with the time; letters and digits stand in for the rest
        // (the space included).
        const std::string visible = s.substr(15, 4) + s.substr(27);
        std::size_t settled = 0;
        while (settled < want.size() && visible[settled] == want[settled]) ++settled;
        EXPECT_GE(settled, want.size() * static_cast<std::size_t>(f) / 50);
        for (std::size_t i = settled; i < visible.size(); ++i)
            ASSERT_TRUE(std::isalnum(static_cast<unsigned char>(visible[i])));
        // Gathered over all frames, since in a late one everything may already be in place.
        saw_scramble |= visible != want;
    }
    EXPECT_TRUE(saw_scramble);
    EXPECT_EQ(done, 0);
    frames(1);
    EXPECT_EQ(label->text(), final_text);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, PlainTextTweenReplacesTheOldTextFromTheFront) {
    label->set_text("abcd");
    tween_text(*label, "wxyz", 1.f).set_ease(Ease::linear);
    seconds(0.5);
    // Half of the four characters have settled, so "wx" replaces "ab".
    EXPECT_EQ(label->text(), "wxcd");
    seconds(0.5);
    EXPECT_EQ(label->text(), "wxyz");
    // A longer start text gives way as the shorter final one settles.
    label->set_text("123456");
    tween_text(*label, "ab", 1.f).set_ease(Ease::linear);
    seconds(0.5);
    // Half of two is one settled character; the old text still shows behind it.
    EXPECT_EQ(label->text(), "a23456");
    seconds(0.5);
    EXPECT_EQ(label->text(), "ab");
}

namespace {

class TypewriterTest : public TweenTest {
protected:
    TypewriterTest() {
        writer = label->game_object().add_component<TextTypewriter>();
        writer->characters_per_second = 10;
        writer->on_complete = [this] { ++completed; };
        // Replaces the 0.02 s of the base fixture: at 10 characters a second, one character takes
        // two frames.
        dt = 0.05;
    }
    TextTypewriter* writer = nullptr;
    int completed = 0;
};

}  // namespace

TEST_F(TypewriterTest, RevealsCharactersAtItsRateInGameTime) {
    label->set_text("old");
    writer->type("Hello world");
    EXPECT_EQ(label->shown_text(), "");
    // The whole text is on the label from the start, so that it lays out as it will end.
    EXPECT_EQ(label->text(), "Hello world");
    seconds(0.5);
    EXPECT_EQ(label->shown_text(), "Hello");
    engine.time().set_time_scale(0);
    seconds(2);
    EXPECT_EQ(label->shown_text(), "Hello");
    engine.time().set_time_scale(1);
    seconds(0.55);
    EXPECT_EQ(label->shown_text(), "Hello worl");
    EXPECT_TRUE(writer->is_typing());
    EXPECT_EQ(completed, 0);
    seconds(0.05);
    EXPECT_EQ(label->shown_text(), "Hello world");
    EXPECT_EQ(label->shown_characters(), -1);  // done: the label shows all of itself again
    EXPECT_FALSE(writer->is_typing());
    EXPECT_EQ(completed, 1);
    seconds(1);
    EXPECT_EQ(completed, 1);
}

TEST_F(TypewriterTest, TagsAppearWholeAndSkipShowsEverything) {
    writer->type("<b>Go</b> now");
    EXPECT_EQ(label->shown_text(), "<b>");
    seconds(0.2);
    EXPECT_EQ(label->shown_text(), "<b>Go</b>");
    writer->skip();
    EXPECT_EQ(label->shown_text(), "<b>Go</b> now");
    EXPECT_EQ(completed, 1);
    // A new text replaces a typing under way.
    writer->type("abc");
    seconds(0.1);
    writer->type("xyz");
    EXPECT_EQ(label->shown_text(), "");
    seconds(0.3);
    EXPECT_EQ(label->shown_text(), "xyz");
    EXPECT_EQ(completed, 2);
}
