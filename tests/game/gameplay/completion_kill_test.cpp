// A phone game is killed at any moment: a process looping mission completions is killed at random
// points, many of them in the middle of a completion's writes, and the store it leaves holds every
// completion whole or not at all.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/storage/temp_dir.h"
#include "gameplay_fixture.h"

using namespace vt;
using namespace vt::game;
using vt::game::test::GameplayTest;
using vt::game::test::kRewardTable;

namespace {

constexpr char kFirstWrite = 'B';  // a completion has written its first key and waits a moment
constexpr char kCompleted = 'C';   // a completion has returned

// Completion n: campaign levels 1 to 6 first (coins and experience from the table), then
// challenges 0, 1, 2, ... (1000 coins each).
void complete(GamePlayManager& gm, int n) {
    const bool campaign = n < static_cast<int>(kRewardTable.size());
    store().set_int(keys::Mode, campaign ? 0 : 1);
    if (campaign) {
        store().set_int(keys::CurrentLevel, n + 1);
        gm.CurrentLevel = n + 1;
    } else {
        store().set_int(keys::CurrentChallenge, n - static_cast<int>(kRewardTable.size()));
    }
    gm.GameComplete();
}

constexpr int kNoStore = 3;  // the child could not open its store (a full disk, say): no trial

[[noreturn]] void run_completions(const std::filesystem::path& dir, int report_fd, unsigned seed) {
    set_store(Store::open(dir));  // says why on standard error when it cannot
    if (store().in_memory()) _exit(kNoStore);
    set_log_to_stderr(false);
    std::minstd_rand pause(seed);
    bool first = true;
    store().set_batch_write_hook([&](std::string_view) {
        if (first) {
            first = false;
            if (write(report_fd, &kFirstWrite, 1) != 1) _exit(4);
            std::this_thread::sleep_for(std::chrono::microseconds(200 + pause() % 800));
        }
        return true;
    });
    for (int n = 0;; ++n) {
        first = true;
        complete(*GamePlayManager::Instance(), n);
        if (write(report_fd, &kCompleted, 1) != 1) _exit(5);
    }
}

// Whether the store holds only whole completions, in order; says what it found otherwise.
testing::AssertionResult whole_completions(Store& s) {
    std::int64_t coins = 0;
    double xp = 0;
    bool gap = false;
    for (std::size_t l = 0; l < kRewardTable.size(); ++l) {
        const bool unlocked = s.has_key("Level" + std::to_string(l + 2));
        if (unlocked && gap) return testing::AssertionFailure() << "Level" << l + 2 << " after a gap";
        gap = gap || !unlocked;
        if (!unlocked) continue;
        coins += kRewardTable[l].BonusReward;
        xp += kRewardTable[l].Xp;
    }
    if (s.has_key("Level5") != s.has_key(std::string(keys::ChallegeUnlock)))
        return testing::AssertionFailure() << "the flag of level 4 without its unlock, or the other way";
    for (int c = 1;; ++c) {
        if (!s.has_key("Challenge" + std::to_string(c))) break;
        if (gap) return testing::AssertionFailure() << "Challenge" << c << " before the campaign ended";
        coins += 1000;
    }
    if (s.get_int("Coins", 0) != coins || s.get_float("CurrentXP", 0.f) != static_cast<float>(xp))
        return testing::AssertionFailure() << "coins " << s.get_int("Coins", 0) << " and experience "
                                           << s.get_float("CurrentXP", 0.f) << " where the unlocks pay " << coins
                                           << " and " << xp;
    return testing::AssertionSuccess();
}

}  // namespace

TEST_F(GameplayTest, KilledAtRandomMomentsOfItsCompletionsTheGameLeavesOnlyWholeOnes) {
    play(2);
    std::mt19937 rng(20261223);
    int inside_a_batch = 0;
    int half_completions = 0;
    constexpr int kTrials = 100;
    int no_store = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE(trial);
        vt::test::TempDir dir;
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            run_completions(dir.path(), fds[1], static_cast<unsigned>(trial));
        }
        close(fds[1]);
        // Kill after a random number of reports: at once after a first write (inside the batch),
        // or a random moment later (anywhere: between batches, in the commit, in the next one).
        const int reports = 1 + static_cast<int>(rng() % 12);
        const bool at_once = rng() % 2 == 0;
        char last = 0;
        for (int r = 0; r < reports && read(fds[0], &last, 1) == 1; ++r) {
        }
        if (!at_once) std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
        kill(child, SIGKILL);
        for (char c; read(fds[0], &c, 1) == 1;) last = c;
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (WIFEXITED(status) && WEXITSTATUS(status) == kNoStore && no_store < 5) {
            ++no_store;  // the machine, not the game: play the trial again
            --trial;
            continue;
        }
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child exited with " << WEXITSTATUS(status);
        if (last == kFirstWrite) ++inside_a_batch;

        LogCapture cap;
        auto reopened = Store::open(dir.path());
        EXPECT_FALSE(reopened->in_memory());
        EXPECT_TRUE(cap.lines().empty()) << cap.lines().front();  // opened cleanly, nothing damaged
        const testing::AssertionResult whole = whole_completions(*reopened);
        if (!whole) ++half_completions;
        EXPECT_TRUE(whole);
    }
    EXPECT_EQ(half_completions, 0);
    // The kills must really land inside completions, not only between them.
    EXPECT_GE(inside_a_batch, kTrials / 4);
    std::printf("%d trials, %d killed inside a completion's batch, %d half completions\n", kTrials, inside_a_batch,
                half_completions);
}
