// Running tweens must update without touching the heap. This binary counts every allocation
// through a replaced global operator new.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/tween/text_typewriter.h"
#include "tween_fixture.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using namespace vt;
using vt::test::TweenTest;

TEST_F(TweenTest, RunningTweensUpdateWithoutAllocating) {
    tweens().set_default_ease(Ease::in_out_expo);
    const long at_start = g_allocations.load();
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
    writer->characters_per_second = 5;
    frames(1);
    writer->type("A briefing typed out letter by letter.");
    frames(1);  // first updates done
    ASSERT_GT(g_allocations.load(), at_start);  // the counter sees the set-up

    const long before = g_allocations.load();
    frames(100);
    const long during = g_allocations.load() - before;
    EXPECT_EQ(during, 0);
    EXPECT_EQ(tweens().running(), 40 * 3 + 3);
    EXPECT_TRUE(writer->is_typing());
    EXPECT_GT(writer->shown_characters(), 0u);
}
