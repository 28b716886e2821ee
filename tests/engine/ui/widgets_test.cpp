/*
 * Checks the small building blocks behind the widgets: clamping of fill and alpha, numbers as
 * text, the click list, and counting characters in rich text. The clamping test needs an engine
 * and a canvas for its image; the others call plain functions and objects directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/ui/click_list.h"
#include "engine/ui/number_text.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

using namespace vt;
using vt::test::UiTest;

TEST_F(UiTest, FillAmountIsClampedToTheUnitRange) {
    Image& bar = image("Bar", {0, 0}, {100, 10});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float in, out;
    } cases[] = {{0.5f, 0.5f}, {-0.2f, 0.f}, {1.7f, 1.f}, {0.f, 0.f}, {1.f, 1.f}, {nan, 0.f}, {inf, 1.f}, {-inf, 0.f}};
    // NaN must come out as 0 and the infinities as the nearer end. NaN equals nothing, itself
    // included, so a NaN that slipped through would fail the comparison.
    for (const auto& c : cases) {
        bar.set_fill_amount(c.in);
        EXPECT_EQ(bar.fill_amount(), c.out) << c.in;
    }
    UiGroup g;
    g.set_alpha(2.f);
    EXPECT_EQ(g.alpha(), 1.f);
    g.set_alpha(nan);
    EXPECT_EQ(g.alpha(), 0.f);
}

TEST(NumberText, IntegersInDecimalFloatsInShortestForm) {
    EXPECT_EQ(number_text(1000), "1000");
    EXPECT_EQ(number_text(-3), "-3");
    EXPECT_EQ(number_text(0), "0");
    EXPECT_EQ(number_text(2147483647), "2147483647");
    // Written as a subtraction because 2147483648 does not fit an int, so negating it would not
    // pass an int.
    EXPECT_EQ(number_text(-2147483647 - 1), "-2147483648");
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {1000.f, "1000"}, {12.5f, "12.5"},       {0.1f, "0.1"},      {-3.f, "-3"},       {0.f, "0"},
        {5.f, "5"},       {0.005f, "0.005"},     {16777216.f, "16777216"}, {1e20f, "1e+20"}, {-1.5e-7f, "-1.5e-07"},
        {3.4028235e38f, "3.4028235e+38"},
    };
    // The shortest text that reads back as the same float is expected: 0.1f gives "0.1", not
    // "0.100000001".
    for (const auto& c : cases) EXPECT_EQ(number_text(c.value), c.text) << c.text;

    std::string label = "Coins: ";
    label.reserve(64);
    append_number_text(label, 250);
    label += " / ";
    append_number_text(label, 12.5f);
    EXPECT_EQ(label, "Coins: 250 / 12.5");
}

TEST(ClickListTest, RunsCallsInOrderFromTheListAsItWasAtTheStart) {
    ClickList list;
    std::vector<int> log;
    list.add([&] { log.push_back(1); });
    // Clears the list while it is being run. The third call must still run and the new one must
    // wait for the next invoke, where it is the list's only call and adds the 9.
    list.add([&] {
        log.push_back(2);
        list.clear();
        list.add([&] { log.push_back(9); });
    });
    list.add([&] { log.push_back(3); });
    list.add(nullptr);  // nothing to call: not added
    EXPECT_EQ(list.size(), 3u);
    list.invoke();
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
    list.invoke();
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 9}));
}

TEST(RichText, TagsAreWholePiecesAndNotCounted) {
    const std::string_view s = "<color=#ff0000>12</color> <b>x</b>\xC3\xA9<bad>";
    // Visible: '1' '2' ' ' 'x' 'é' and the unknown tag's five characters.
    EXPECT_EQ(visible_length(s, true), 10u);
    EXPECT_EQ(visible_length(s, false), s.size() - 1);  // é is one character of two bytes
    // Tags take no part in the count but are kept whole: a prefix of 0 characters already includes
    // the opening tag, and one of 2 takes in the closing tag after "12".
    EXPECT_EQ(s.substr(0, prefix_bytes(s, 0, true)), "<color=#ff0000>");
    EXPECT_EQ(s.substr(0, prefix_bytes(s, 2, true)), "<color=#ff0000>12</color>");
    EXPECT_EQ(s.substr(0, prefix_bytes(s, 4, true)), "<color=#ff0000>12</color> <b>x</b>");
    EXPECT_EQ(s.substr(0, prefix_bytes(s, 5, true)), "<color=#ff0000>12</color> <b>x</b>\xC3\xA9");
    EXPECT_EQ(prefix_bytes(s, 99, true), s.size());
    // An unclosed '<' and a broken UTF-8 sequence are ordinary single characters.
    EXPECT_EQ(visible_length("a<b", true), 3u);
    // The first byte announces a two-byte character, but '(' cannot continue it, so each byte
    // counts as one.
    EXPECT_EQ(visible_length("\xC3(", true), 2u);
}
