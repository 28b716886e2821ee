/*
 * Exercises the key-value store through its public interface: typed reads with defaults, exact
 * round trips, key handling, deletion, sorted listing, reopening from disk, batches and the global
 * accessor. Tests that need no file run on an in-memory store of their own; those about
 * persistence or several connections open a folder from TempDir. Where visibility matters, two
 * stores on one folder play writer and observer, so what one has written is checked through the
 * other.
 */
#include "engine/storage/store.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

#include "engine/core/log.h"
#include "temp_dir.h"

namespace vt {
namespace {

using test::TempDir;

// Compares floats by bit pattern, since == would call -0.f equal to 0.f and a NaN unequal to
// itself.
std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

TEST(Store, AbsentKeysGiveTheReadersDefault) {
    auto s = Store::open_in_memory();
    EXPECT_EQ(s->get_int("Coins"), 0);
    EXPECT_EQ(s->get_int("Coins", 500), 500);
    // The bit comparison also rules out -0.f as the built-in default.
    EXPECT_EQ(bits(s->get_float("CurrentXP")), bits(0.f));
    EXPECT_EQ(s->get_float("CurrentXP", 5.f), 5.f);
    EXPECT_EQ(s->get_string("Audio"), "");
    EXPECT_EQ(s->get_string("Audio", "On"), "On");
    EXPECT_FALSE(s->has_key("Coins"));
}

TEST(Store, ValuesReadBackExactly) {
    auto s = Store::open_in_memory();
    const std::int32_t ints[] = {0, 1, -1, std::numeric_limits<std::int32_t>::max(),
                                 std::numeric_limits<std::int32_t>::min()};
    for (std::int32_t v : ints) {
        ASSERT_TRUE(s->set_int("i", v));
        // The default 7 is none of the values tried, so a read that fell back to it could not pass
        // for a stored 0.
        EXPECT_EQ(s->get_int("i", 7), v);
    }
    const float floats[] = {12.5f,
                            0.1f,
                            -0.f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::infinity(),
                            std::bit_cast<float>(0x7fc01234u)};  // a NaN with a payload
    for (float v : floats) {
        ASSERT_TRUE(s->set_float("f", v));
        EXPECT_EQ(bits(s->get_float("f", 7.f)), bits(v)) << v;
    }
    // The explicit length 10 keeps the bytes after the embedded NUL; built from the bare literal,
    // the string would end at "nul".
    const std::string strings[] = {"Done", "", "it's \"quoted\"; DROP TABLE entries; --",
                                   std::string("nul\0inside", 10), "\xc3\xa9t\xc3\xa9"};
    for (const std::string& v : strings) {
        ASSERT_TRUE(s->set_string("s", v));
        EXPECT_EQ(s->get_string("s", "x"), v);
    }
}

TEST(Store, KeysAreCaseSensitiveAndTakenLiterally) {
    auto s = Store::open_in_memory();
    const std::string odd_keys[] = {
        "Level2", "level2", "LEVEL2", "", "a'b", "x\" OR 1=1 --", std::string("k\0z", 3)};
    for (size_t i = 0; i < std::size(odd_keys); ++i)
        ASSERT_TRUE(s->set_int(odd_keys[i], static_cast<std::int32_t>(i)));
    // Reading starts only after every key is written, so keys that fell together would show: if
    // "Level2" and "level2" were one, the first would read 1 or more instead of 0.
    for (size_t i = 0; i < std::size(odd_keys); ++i) {
        EXPECT_TRUE(s->has_key(odd_keys[i]));
        EXPECT_EQ(s->get_int(odd_keys[i], -1), static_cast<std::int32_t>(i)) << odd_keys[i];
    }
    // "k" is what would remain of the last key if it were cut at its NUL.
    EXPECT_FALSE(s->has_key("k"));
    EXPECT_EQ(s->entries().size(), std::size(odd_keys));
}

TEST(Store, PresenceCountsWhateverTheValue) {
    auto s = Store::open_in_memory();
    // An empty string and 0 equal the readers' built-in defaults, so only has_key or a different
    // default can tell them from absent keys.
    s->set_string("Level3", "");
    s->set_int("Zero", 0);
    EXPECT_TRUE(s->has_key("Level3"));
    EXPECT_TRUE(s->has_key("Zero"));
    EXPECT_EQ(s->get_string("Level3", "absent"), "");
}

TEST(Store, AKeyHoldsOneValueOfOneType) {
    auto s = Store::open_in_memory();
    s->set_string("Coins", "lots");
    // Another type's reader sees its own default, and the key stays.
    EXPECT_EQ(s->get_int("Coins", 500), 500);
    EXPECT_EQ(s->get_float("Coins", 2.f), 2.f);
    EXPECT_TRUE(s->has_key("Coins"));

    s->set_int("Coins", 40);  // replaces the string
    EXPECT_EQ(s->get_int("Coins"), 40);
    EXPECT_EQ(s->get_string("Coins", "def"), "def");
    // The older int must go with this write, so the int reader below gives its default -1 and not
    // 40.
    s->set_float("Coins", 1.5f);
    EXPECT_EQ(s->get_int("Coins", -1), -1);
    EXPECT_EQ(s->get_float("Coins"), 1.5f);
    // Three writes under three types leave one entry, typed by the last. ASSERT stops the test on
    // a wrong count, because the next line indexes the result.
    ASSERT_EQ(s->entries().size(), 1u);
    EXPECT_EQ(s->entries()[0].type(), Store::Type::Float);
}

TEST(Store, DeleteOneAndDeleteAll) {
    auto s = Store::open_in_memory();
    s->set_string("Tutorial", "Done");
    // Begins with the name of the key deleted below, so a delete that matched by prefix would be
    // noticed.
    s->set_string("TutorialDone", "Done");
    s->set_int("Coins", 10);
    EXPECT_TRUE(s->delete_key("Tutorial"));
    EXPECT_FALSE(s->has_key("Tutorial"));
    EXPECT_EQ(s->get_string("Tutorial", "gone"), "gone");
    EXPECT_TRUE(s->has_key("TutorialDone"));
    EXPECT_TRUE(s->delete_key("Tutorial"));  // absent already: still fine
    EXPECT_TRUE(s->delete_all());
    EXPECT_TRUE(s->entries().empty());
    EXPECT_FALSE(s->has_key("Coins"));
    s->set_int("Coins", 3);  // usable afterwards
    EXPECT_EQ(s->get_int("Coins"), 3);
}

TEST(Store, EntriesAreSortedByKeyWithTypes) {
    auto s = Store::open_in_memory();
    s->set_string("b", "x");
    s->set_float("a", 2.5f);
    s->set_int("C", 7);
    // 'C' is byte 0x43 and 'a' is 0x61, so byte order gives C, a, b where an order blind to case
    // would give a, b, C.
    const auto e = s->entries();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].key, "C");  // bytes order: upper case first
    EXPECT_EQ(e[0].value, Store::Value(std::int32_t{7}));
    EXPECT_EQ(e[1].key, "a");
    EXPECT_EQ(e[1].value, Store::Value(2.5f));
    EXPECT_EQ(e[2].key, "b");
    EXPECT_EQ(e[2].value, Store::Value(std::string("x")));
}

TEST(Store, PersistsAcrossReopening) {
    TempDir dir;
    const auto data = dir.path() / "nested" / "data";  // created on open
    {
        // The inner scope ends this store before the folder is opened again, so the values read
        // later have to come from the file.
        auto s = Store::open(data);
        EXPECT_FALSE(s->in_memory());
        EXPECT_EQ(s->file(), data / Store::kFileName);
        s->set_int("Coins", 1200);
        s->set_float("CurrentXP", 0.1f);
        s->set_string("Level2", "Done");
        s->set_string("Gone", "x");
        s->delete_key("Gone");
    }
    // Capturing starts after the first store is gone, so the empty log speaks for the reopening
    // alone.
    LogCapture cap;
    auto s = Store::open(data);
    EXPECT_TRUE(cap.lines().empty());
    EXPECT_EQ(s->get_int("Coins"), 1200);
    // 0.1f has no exact decimal of a few digits, so storing it as shortened text could change its
    // bits.
    EXPECT_EQ(bits(s->get_float("CurrentXP")), bits(0.1f));
    EXPECT_EQ(s->get_string("Level2"), "Done");
    EXPECT_FALSE(s->has_key("Gone"));
}

TEST(Store, WritesAreVisibleToAnotherConnectionAtOnce) {
    // The tool and the game may hold the file at the same time.
    TempDir dir;
    auto game = Store::open(dir.path());
    auto tool = Store::open(dir.path());
    game->set_int("Coins", 5);
    EXPECT_EQ(tool->get_int("Coins"), 5);
    // Writing in the other direction shows that game does not keep answering with the 5 it wrote
    // itself.
    tool->set_int("Coins", 6);
    EXPECT_EQ(game->get_int("Coins"), 6);
}

TEST(Store, ABatchLandsWholeOnCommitAndNotAtAllWithout) {
    TempDir dir;
    auto game = Store::open(dir.path());
    auto tool = Store::open(dir.path());
    game->set_int("Coins", 100);
    {
        // Writes made through game now wait for the commit, which has to come before this scope
        // closes.
        Store::Batch batch(*game);
        EXPECT_TRUE(game->set_string("Level2", "Done"));
        EXPECT_TRUE(game->set_int("Coins", game->get_int("Coins") + 500));
        EXPECT_EQ(game->get_int("Coins"), 600);  // the batch reads its own writes
        EXPECT_FALSE(tool->has_key("Level2"));   // nobody else sees them before the commit
        {
            Store::Batch inner(*game);  // joins the outer batch
            EXPECT_TRUE(game->set_float("CurrentXP", 100.f));
            EXPECT_TRUE(inner.commit());
        }
        // The inner commit returned true yet published nothing: other connections see the writes
        // only after the outermost commit.
        EXPECT_FALSE(tool->has_key("CurrentXP"));
        EXPECT_TRUE(batch.commit());
    }
    EXPECT_EQ(tool->get_string("Level2"), "Done");
    EXPECT_EQ(tool->get_int("Coins"), 600);
    EXPECT_EQ(tool->get_float("CurrentXP"), 100.f);

    // Two ways to lose a batch: the outer one is never committed, or the inner one is dropped
    // uncommitted. Both must leave Coins at 600 and no Level3.
    struct Case {
        const char* what;
        bool inner_commits, outer_commits;
    } cases[] = {{"the scope ends without commit", true, false}, {"an inner batch gives up", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            Store::Batch batch(*game);
            game->set_string("Level3", "Done");
            {
                Store::Batch inner(*game);
                game->set_int("Coins", 1100);
                if (c.inner_commits) {
                    EXPECT_TRUE(inner.commit());
                }
            }
            if (c.outer_commits) {
                // The inner scope closed without a commit, which spoils the batch it had joined,
                // so the outer commit has to report failure.
                EXPECT_FALSE(batch.commit());
            }
        }
        // Read through the writing connection itself, which could see these values inside the
        // batch and must lose them again.
        EXPECT_FALSE(game->has_key("Level3"));
        EXPECT_EQ(game->get_int("Coins"), 600);
        // Writing the same 600 also gives the next case an unchanged start.
        EXPECT_TRUE(game->set_int("Coins", 600));  // the store goes on as before
    }
}

TEST(Store, GlobalAccessorServesTheOneStore) {
    set_store(Store::open_in_memory());
    store().set_int("Mode", 3);
    EXPECT_EQ(store().get_int("Mode"), 3);

    // With no store set, the next store() call has to supply one; the -1 shows that it does not
    // carry over the Mode of 3.
    set_store(nullptr);
    LogCapture cap;
    EXPECT_EQ(store().get_int("Mode", -1), -1);  // a fresh in-memory store, said once
    store().set_int("Mode", 1);
    // Two accesses, one message: the second call finds the store the first one made.
    EXPECT_EQ(cap.count("in-memory"), 1);
    // Leaves nothing behind for tests that run later in the same process.
    set_store(nullptr);
}

}  // namespace
}  // namespace vt
