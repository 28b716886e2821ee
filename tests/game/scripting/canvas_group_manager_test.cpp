/*
 * Checks that CanvasGroupManager hides and shows a whole UI subtree through a UiGroup that it adds
 * when first needed.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/ui/ui_group.h"
#include "game/scripting/canvas_group_manager.h"
#include "support/engine_fixture.h"

using namespace vt;
using vt::game::CanvasGroupManager;

using CanvasGroupManagerTest = test::EngineTest;

TEST_F(CanvasGroupManagerTest, HidesAndShowsTheWholeGroupWithItsInput) {
    CanvasGroupManager* hud = nullptr;
    GameObject* button = nullptr;
    load([&](Scene&, Engine& e) {
        GameObject& root = e.create_object("CrossHair");
        hud = root.add_component<CanvasGroupManager>();
        button = &e.create_object("Fire", &root.transform());
    });
    ASSERT_EQ(hud->get_component<UiGroup>(), nullptr);

    hud->DeactiveGroup();
    auto* group = hud->get_component<UiGroup>();
    ASSERT_NE(group, nullptr);  // added on first use
    // Read from the child button, which has no group of its own, so the state must come down from
    // the parent.
    GroupState hidden = group_state_of(button->transform());
    EXPECT_EQ(hidden.alpha, 0.f);
    EXPECT_FALSE(hidden.interactable);
    EXPECT_FALSE(hidden.blocks_raycasts);

    hud->ActivateGroup();
    // Counts every component on the object; a second UiGroup added by ActivateGroup would make it
    // four.
    EXPECT_EQ(hud->game_object().components().size(), 3u);  // the same group is reused
    GroupState shown = group_state_of(button->transform());
    EXPECT_EQ(shown.alpha, 1.f);
    EXPECT_TRUE(shown.interactable);
    EXPECT_TRUE(shown.blocks_raycasts);
}
