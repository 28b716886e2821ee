// Swap-removal from self-indexing lists, and the invariant check that stops a debug build when an
// element's recorded slot no longer matches its list.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/slot_list.h"

namespace vt::test {
namespace {

struct Item {
    int slot = -1;
    char name = '?';
};

int& slot_of(Item& i) { return i.slot; }

std::vector<Item*> listed(std::vector<Item>& items) {
    std::vector<Item*> list;
    for (Item& i : items) {
        i.slot = static_cast<int>(list.size());
        list.push_back(&i);
    }
    return list;
}

TEST(SlotList, RemovalMovesTheLastElementAndFixesItsSlot) {
    struct Case {
        int remove;
        const char* left;  // names in list order afterwards
    };
    const Case cases[] = {{0, "dbc"}, {1, "adc"}, {3, "abc"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remove);
        std::vector<Item> items{{-1, 'a'}, {-1, 'b'}, {-1, 'c'}, {-1, 'd'}};
        std::vector<Item*> list = listed(items);
        EXPECT_EQ(swap_remove(list, items[static_cast<size_t>(c.remove)], slot_of), static_cast<size_t>(c.remove));
        std::string names;
        for (size_t i = 0; i < list.size(); ++i) {
            names += list[i]->name;
            EXPECT_EQ(list[i]->slot, static_cast<int>(i));
        }
        EXPECT_EQ(names, c.left);
    }
    std::vector<char> plain{'x', 'y', 'z'};
    swap_remove_at(plain, 0);
    EXPECT_EQ(plain, (std::vector<char>{'z', 'y'}));
}

#ifndef NDEBUG
TEST(SlotListDeathTest, AnElementWhoseSlotIsOutOfStepStopsTheDebugBuild) {
    std::vector<Item> items{{-1, 'a'}, {-1, 'b'}};
    std::vector<Item*> list = listed(items);
    items[0].slot = 1;  // claims b's place
    EXPECT_DEATH(swap_remove(list, items[0], slot_of), "invariant broken: .*slot out of step");
    Item stranger;
    stranger.slot = 7;  // past the end
    EXPECT_DEATH(swap_remove(list, stranger, slot_of), "invariant broken");
}
#endif

}  // namespace
}  // namespace vt::test
