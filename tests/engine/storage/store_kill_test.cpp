// A process killed in the middle of a stream of writes loses nothing that a write had returned.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/storage/store.h"
#include "temp_dir.h"

namespace vt {
namespace {

TEST(StoreKill, EveryReturnedWriteSurvivesSigkill) {
    test::TempDir dir;
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Writes keys 0, 1, 2, ... and reports each one after its write has returned.
        close(pipe_fds[0]);
        auto s = Store::open(dir.path());
        if (s->in_memory()) _exit(3);
        for (std::int32_t i = 0;; ++i) {
            if (!s->set_int(fmt::format("k{}", i), i)) _exit(4);
            if (write(pipe_fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(5);
        }
    }
    close(pipe_fds[1]);
    std::int32_t last = -1;
    auto read_one = [&] {
        std::int32_t v;
        if (read(pipe_fds[0], &v, sizeof v) != static_cast<ssize_t>(sizeof v)) return false;
        EXPECT_EQ(v, last + 1);
        last = v;
        return true;
    };
    while (last < 30 && read_one()) {
    }
    kill(child, SIGKILL);
    while (read_one()) {  // reports already in the pipe when it died
    }
    close(pipe_fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_GE(last, 30);

    LogCapture cap;
    auto s = Store::open(dir.path());
    EXPECT_FALSE(s->in_memory());
    EXPECT_TRUE(cap.lines().empty());  // nothing was found damaged
    for (std::int32_t i = 0; i <= last; ++i) ASSERT_EQ(s->get_int(fmt::format("k{}", i), -1), i);
    // At most the one write in flight may have landed beyond the last report.
    EXPECT_LE(s->entries().size(), static_cast<size_t>(last) + 2);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.db().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* check = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
    sqlite3_finalize(check);
    sqlite3_close(db);
}

}  // namespace
}  // namespace vt
