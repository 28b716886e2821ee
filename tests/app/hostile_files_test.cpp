// Hostile files and folders as the game meets them: recordings that are folders, devices, pipes or
// hold values no session gives; pipes where the data folder keeps its store and log; recordings
// aimed at the store; sessions stopped by a signal. Nothing hangs, crashes or is lost, and each
// refusal is one line. Every run is bounded in time, so that a hang fails instead of stalling.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/input/input_recording.h"
#include "engine/storage/temp_dir.h"
#include "run_vantage.h"
#include "vantage_version.h"

namespace fs = std::filesystem;
using RunResult = vt::test::Run;

// POSIX leaves this declaration to the program. The signal test hands it to posix_spawn, so that
// the game it starts gets the test's own environment.
extern char** environ;

namespace {

// The signal test, which starts its process itself, uses the same bound for each of its two long
// waits.
constexpr int kBound = 60;  // seconds any one run may take before it counts as hung

// Returns only once the run is over, so it serves the tests that need just the exit code and the
// output. The signal test has to act while the game runs and spawns it by hand.
RunResult bounded(const std::vector<std::string>& args) { return vt::test::run_vantage_within(kBound, args); }

// Counts newline characters, not pieces of text: a last line without its newline is not counted. A
// refusal that must count as 1 therefore has to end its line as well as keep to one.
long lines_of(const std::string& s) { return std::count(s.begin(), s.end(), '\n'); }

// A file that is not there gives an empty string, since the stream never opens; the signal test
// relies on this while it polls for a log that may not exist yet. Do not point it at a pipe:
// opening one for reading waits for a writer.
std::string read_text(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The parent folder must exist, and a failed write is not
// reported here.
void write_bytes(const fs::path& p, const std::vector<std::uint8_t>& b) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// A recording of this version with a sound checksum, its context and frames as given.
std::vector<std::uint8_t> recording(const std::string& audio_rate, const std::vector<vt::FrameEvent>& events = {},
                                    int start_scene = 0) {
    // Ten idle frames of 1/60 s, with the events placed on index 5, the sixth frame. This is why a
    // bad scene load is expected "in frame 6" and a full replay as "10 of 10 frames".
    vt::RecordingWriter writer(1.0 / 60.0);
    vt::InputSnapshot idle;
    for (int i = 0; i < 10; ++i) writer.add_frame(idle, 1.0 / 60.0, i == 5 ? events : std::vector<vt::FrameEvent>{});
    vt::RecordingHeader h;
    // The version is the one the tests are built with, so that a refusal comes from the value
    // under test and not from the header.
    h.game_version = VT_VERSION;
    h.start_scene = start_scene;
    // Context values are text, so a case can put in a sound rate of any size; the other four stay
    // the same for each recording made here.
    h.context = {{"memory_mb", "4096"}, {"offline", "0"}, {"screen", "1280x720"}, {"day", "1"},
                 {"audio_rate", audio_rate}};
    return writer.file_bytes(h);
}

// An event carries two ints, so the 64 bits of the double are split over them: the low half in a,
// the high half in b. For -1.0 the bits are 0xBFF0000000000000, which gives a = 0 and b =
// -1074790400. Swapping the halves would give quite another time.
vt::FrameEvent audio_clock_at(double seconds) {
    const auto bits = std::bit_cast<std::uint64_t>(seconds);
    vt::FrameEvent e;
    e.code = 5;  // the sound card's clock
    e.a = static_cast<int>(static_cast<std::uint32_t>(bits));
    e.b = static_cast<int>(static_cast<std::uint32_t>(bits >> 32));
    return e;
}

// Builds an event from raw numbers without checking them, which lets the cases use codes and
// values out of range. Below, code 4 carries a screen's width and height, and code 1 a scene's
// index in a.
vt::FrameEvent host(int code, int a = 0, int b = 0) {
    vt::FrameEvent e;
    e.code = code;
    e.a = a;
    e.b = b;
    return e;
}

}  // namespace

TEST(HostileFiles, RecordingsThatAreNoFilesOrHoldValuesNoSessionGivesAreRefusedWithOneLine) {
    vt::test::TempDir tmp;
    // Nothing ever writes to this pipe, so a plain blocking open for reading would wait until the
    // time bound. The game has to see what kind of file it is before it reads.
    const fs::path fifo = tmp.path() / "pipe.vtr";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(tmp.path() / "folder.vtr");
    // Writes the bytes and returns the path, so a case can make its file in place. All the files
    // are written while the table is built, before the first replay starts.
    auto file = [&](const char* name, const std::vector<std::uint8_t>& bytes) {
        write_bytes(tmp.path() / name, bytes);
        return (tmp.path() / name).string();
    };
    // The reason is only a part of the expected line, enough to tell this refusal from the others.
    const struct {
        const char* what;
        std::string path;
        const char* reason;
    } cases[] = {
        {"a folder", (tmp.path() / "folder.vtr").string(), "is not a regular file"},
        {"a pipe", fifo.string(), "is not a regular file"},
        {"an endless device", "/dev/zero", "is not a regular file"},
        {"a random device", "/dev/urandom", "is not a regular file"},
        {"a sound rate past any device's", file("rate.vtr", recording("2147483647")), "its sound rate does not read"},
        {"a sound clock far past the frames", file("clock.vtr", recording("48000", {audio_clock_at(1e12)})),
         "puts the sound clock at"},
        {"a sound clock past any", file("huge.vtr", recording("48000", {audio_clock_at(1e300)})),
         "puts the sound clock at"},
        {"a negative sound clock", file("minus.vtr", recording("48000", {audio_clock_at(-1)})),
         "puts the sound clock at"},
        {"a screen past any device's", file("screen.vtr", recording("48000", {host(4, 2147483647, 720)})),
         "sets a screen of 2147483647x720"},
        {"an event of no known code", file("code.vtr", recording("48000", {host(77)})), "unknown code 77"},
        {"a scene the build list lacks", file("scene.vtr", recording("48000", {host(1, 4000)})),
         "loads the scene 4000 in frame 6"},
        {"a start scene the build list lacks", file("start.vtr", recording("48000", {}, 4000)),
         "starts in the scene 4000"},
    };
    // The cases share one data folder that does not exist yet. Should a refused replay create it,
    // the later cases fail their check as well, so look at the first failure.
    const fs::path data = tmp.path() / "data";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult r = bounded({"--data-dir", data.string(), "--replay", c.path});
        EXPECT_EQ(r.exit_code, 2) << r.out;
        EXPECT_NE(r.out.find(c.reason), std::string::npos) << r.out;
        // The line has to name the option that the user did type.
        EXPECT_NE(r.out.find("--replay"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("--scene"), std::string::npos) << r.out;  // an option the user never typed
        EXPECT_EQ(lines_of(r.out), 1) << r.out;
        EXPECT_FALSE(fs::exists(data));
    }
    // The same recording with sound values plays.
    const RunResult good = bounded({"--data-dir", data.string(), "--replay",
                              file("good.vtr", recording("48000", {audio_clock_at(0.05), host(4, 640, 360)}))});
    // The counterpart to the refusals: the same kinds of event are accepted when their values fit.
    // A clock of 0.05 s lies within the five frames before the event, which last 5/60 = 0.083 s,
    // and 640x360 is an ordinary screen.
    EXPECT_EQ(good.exit_code, 0) << good.out;
    EXPECT_NE(good.out.find("10 of 10 frames"), std::string::npos) << good.out;
}

TEST(HostileFiles, ARecordingFromARefusedSceneFileSaysSoInOneLineAboutTheRecording) {
    vt::test::TempDir tmp;
    const fs::path scene = tmp.path() / "arena.json";
    // The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
    // closed before the game opens it.
    std::ofstream(scene) << R"({"name": "Arena", "objects": [{"name": "Floor"}]})";
    const fs::path rec = tmp.path() / "arena.vtr";
    const RunResult made = bounded({"--data-dir", (tmp.path() / "made").string(), "--headless", "--frames", "5",
                              "--scene-file", scene.string(), "--record", rec.string()});
    ASSERT_EQ(made.exit_code, 0) << made.out;
    // The recording refers to the scene file by path, so rewriting the file in place changes what
    // the replay starts from. A number as an object's name is what gets it refused now.
    std::ofstream(scene, std::ios::trunc) << R"({"name": "Arena", "objects": [{"name": 5}]})";
    const fs::path data = tmp.path() / "data";
    const RunResult r = bounded({"--data-dir", data.string(), "--replay", rec.string()});
    EXPECT_EQ(r.exit_code, 2) << r.out;
    EXPECT_NE(r.out.find("--replay " + rec.string() + " starts in the scene file"), std::string::npos) << r.out;
    // The replay was started without this option, so naming it would send the user looking for
    // something not on the command line.
    EXPECT_EQ(r.out.find("--scene-file"), std::string::npos) << r.out;
    EXPECT_EQ(lines_of(r.out), 1) << r.out;
    EXPECT_FALSE(fs::exists(data));
}

TEST(HostileFiles, ARefusedRecordingWritesNothingAndNeverTakesTheStoreOrTheLog) {
    vt::test::TempDir tmp;
    const fs::path data = tmp.path() / "data";
    // A path that cannot be written: no data folder, store or log is made for it.
    const RunResult bad = bounded({"--data-dir", data.string(), "--headless", "--frames", "5", "--record",
                             (tmp.path() / "no" / "such" / "folder.vtr").string()});
    EXPECT_EQ(bad.exit_code, 2) << bad.out;
    EXPECT_NE(bad.out.find("cannot be written"), std::string::npos) << bad.out;
    EXPECT_FALSE(fs::exists(data));

    // Aimed at the data folder's own files, by any spelling of their path.
    ASSERT_EQ(bounded({"--data-dir", data.string(), "store", "set", "Coins", "int", "4321"}).exit_code, 0);
    // Taken after the store was filled, so the comparison below covers real content and not an
    // absent file.
    const std::string before = read_text(data / "progress.db");
    // The folder must exist for the last target: the system resolves ".." only through a real
    // folder. The path then leads back to the same progress.db, though its text differs from the
    // first target's.
    fs::create_directories(tmp.path() / "elsewhere");
    for (const fs::path& target : {data / "progress.db", data / "vantage.log", tmp.path() / "elsewhere" / ".." / "data" / "progress.db"}) {
        SCOPED_TRACE(target.string());
        const RunResult r = bounded({"--data-dir", data.string(), "--headless", "--frames", "5", "--record", target.string()});
        EXPECT_EQ(r.exit_code, 2) << r.out;
        EXPECT_NE(r.out.find("the recording would overwrite it"), std::string::npos) << r.out;
        EXPECT_EQ(lines_of(r.out), 1) << r.out;
    }
    // The bytes show that the file was not touched; reading the coins through the game shows that
    // the store still works.
    EXPECT_EQ(read_text(data / "progress.db"), before);
    EXPECT_EQ(bounded({"--data-dir", data.string(), "store", "get", "Coins"}).out, "4321\n");
}

// Each name gets a folder of its own, so only one pipe is met per run and its line cannot come
// from another. Nobody holds the other end of the pipe, so a blocking open would use up the time
// bound.
TEST(HostileFiles, PipesInTheDataFolderAreSetAsideWithOneLineAndTheGamePlays) {
    for (const char* name : {"progress.db", "vantage.log", "progress.db-wal"}) {
        SCOPED_TRACE(name);
        vt::test::TempDir tmp;
        const fs::path data = tmp.path() / "data";
        fs::create_directories(data);
        ASSERT_EQ(mkfifo((data / name).c_str(), 0600), 0);
        const RunResult r = bounded({"--data-dir", data.string(), "--headless", "--frames", "5"});
        EXPECT_EQ(r.exit_code, 0) << r.out;
        EXPECT_NE(r.out.find("is not a regular file"), std::string::npos) << r.out;
        EXPECT_TRUE(fs::is_fifo(data / name));  // left as it was
    }
}

// A recorded session stopped by a signal writes what it recorded and ends with the signal's code;
// the recording plays back.
TEST(HostileFiles, ARecordedSessionStoppedBySignalWritesItsRecording) {
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        vt::test::TempDir tmp;
        const fs::path rec = tmp.path() / "stopped.vtr";
        const fs::path data = tmp.path() / "data";
        // No frame count is given, so the session does not end by itself after a set number of
        // frames. The strings must outlive argv, which only points into them.
        const std::vector<std::string> args = {VT_VANTAGE_EXE, "--data-dir", data.string(), "--headless", "--record",
                                               rec.string()};
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        // posix_spawn finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string out_file = (tmp.path() / "out.txt").string();
        // The actions run in the order they are added: output is first sent to the file, then
        // errors are made a copy of it. In the other order errors would go to the test's own
        // output and not to the file.
        posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, VT_VANTAGE_EXE, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // Until the session plays (its log says the first scene loaded), then a little more.
        int status = 0;
        // waitpid gives a child's status only once; asked again, it fails. The flag keeps the
        // answer, so that ended can be called any number of times and status stays valid.
        bool exited = false;
        // Checks every 50 ms and returns without a word when the time runs out, so the callers
        // have to ask again whether the condition holds.
        auto wait_for = [&](auto done, double seconds) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
            while (!done() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        };
        auto ended = [&] {
            if (!exited && waitpid(pid, &status, WNOHANG) == pid) exited = true;
            return exited;
        };
        // Also stops when the process ends early, so a failed start is reported at once and not
        // after the whole bound.
        wait_for([&] { return ended() || read_text(data / "vantage.log").find("loaded") != std::string::npos; }, kBound);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // Besides giving the output of a session that ended too soon, this keeps the signal from
        // going to a process already collected, whose number the system could have given to
        // another.
        ASSERT_FALSE(ended()) << read_text(out_file);
        kill(pid, sig);
        wait_for(ended, kBound);
        // SIGKILL cannot be caught, so the wait after it is sure to end, and no process outlives
        // the test.
        if (!ended()) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            FAIL() << "the session did not end on the signal";
        }
        // True only for a process that exited by itself. One killed by the signal's default action
        // has no exit code to compare.
        EXPECT_TRUE(WIFEXITED(status)) << "ended by the signal itself: " << read_text(out_file);
        if (WIFEXITED(status)) {
            // The shell's convention: 130 for SIGINT (2), 143 for SIGTERM (15), 129 for SIGHUP
            // (1).
            EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
        }
        const std::string out = read_text(out_file);
        EXPECT_NE(out.find("frames recorded to"), std::string::npos) << out;
        const RunResult replay = bounded({"--data-dir", (tmp.path() / "again").string(), "--replay", rec.string()});
        EXPECT_EQ(replay.exit_code, 0) << replay.out;
        // The exit code alone does not show that anything was recorded, so an empty recording is
        // ruled out here.
        EXPECT_EQ(replay.out.find(" 0 of 0 frames"), std::string::npos) << replay.out;
    }
}

// A scene's own numbers: sizes past their caps and events that start themselves over and over are
// problems `validate` reports and the game refuses; events that raise each other at once are
// broken off with one line.
TEST(HostileFiles, SceneSizesPastTheirCapsAndSelfFeedingEventsAreRefused) {
    vt::test::TempDir tmp;
    // Wraps the given objects in a scene, writes it under its own name and returns the path. Their
    // order in the text sets the index in the expected problem paths: the first is /objects/0.
    auto scene = [&](const char* name, const std::string& objects) {
        const fs::path p = tmp.path() / name;
        std::ofstream(p) << R"({"name": "Hostile", "objects": [)" + objects + "]}";
        return p.string();
    };
    const std::string shell = R"({"name": "Shell", "components": [{"type": "RigidBody"}, {"type": "BoxCollider"}]})";
    // A parent with 100 children makes 101 objects a copy. 4000 copies are within the 4096 a pool
    // may hold, but come to 404000 objects, past the limit of 250000. So this case meets the
    // object limit and not the pool's own.
    std::string crowd = R"({"name": "Crowd", "children": [)";
    for (int i = 0; i < 100; ++i) crowd += std::string(i ? ", " : "") + R"({"name": "Part"})";
    crowd += "]}";
    // The counts are text pasted into the JSON as they stand. The scenes put the prefab first and
    // the pool second, which is why the pool's problems are reported under /objects/1.
    auto pool = [](const char* prefab, const char* pre_warm, const char* max_count) {
        return std::string(R"({"name": "Pool", "components": [{"type": "ObjectPool", "fields": {"objRegistry": [{"prefab": ")") +
               prefab + R"(", "preWarm": )" + pre_warm + R"(, "maxCount": )" + max_count + "}]}}]}";
    };
    const struct {
        const char* what;
        std::string file;
        // Every problem listed must appear in the one run of validate; the pool case expects two,
        // so checking may not stop at the first.
        std::vector<const char*> problems;
    } cases[] = {
        {"a particle store of 2147483647",
         scene("particles.json", R"({"name": "Smoke", "components": [{"type": "ParticleSystem", "fields": {"max_particles": 2147483647}}]})"),
         {"/objects/0/components/0/fields/max_particles: 2147483647 particles is more than the 100000"}},
        {"a pool of 2147483647 copies", scene("pool.json", shell + ", " + pool("Shell", "2147483647", "2147483647")),
         {"/objects/1/components/0/fields/objRegistry/0/maxCount: 2147483647 copies is more than the 4096",
          "/objects/1/components/0/fields/objRegistry/0/preWarm: 2147483647 copies is more than the 4096"}},
        {"pooled copies past the object limit", scene("crowd.json", crowd + ", " + pool("Crowd", "1", "4000")),
         {"/objects/1/components/0/fields/objRegistry/0/maxCount: the file expands to more than 250000 objects"}},
        {"an event that starts itself twice",
         scene("doubling.json", R"({"name": "Loop", "components": [{"type": "ZU_EventWithDelay", "fields": {"events": [
             {"delay": 0, "onDoEvent": [{"target": "Loop", "call": "DoEvents"}, {"target": "Loop", "call": "DoEvents"}]}]}}]})"),
         {"/objects/0/components/0/fields/events/0/onDoEvent: event 0 starts itself 2 times"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult checked = bounded({"validate", c.file});
        // The same file gives 1 when it is checked and 2 when the game is asked to play it.
        EXPECT_EQ(checked.exit_code, 1) << checked.out;
        for (const char* p : c.problems) EXPECT_NE(checked.out.find(p), std::string::npos) << checked.out;
        const RunResult played = bounded({"--data-dir", (tmp.path() / "data").string(), "--headless", "--frames", "5",
                                          "--scene-file", c.file});
        EXPECT_EQ(played.exit_code, 2) << played.out;
        EXPECT_NE(played.out.find("was refused"), std::string::npos) << played.out;
    }
    // Within their caps the same components load and play.
    const RunResult fine = bounded({"--data-dir", (tmp.path() / "data").string(), "--headless", "--frames", "5",
                                    "--scene-file", scene("fine.json", shell + ", " + pool("Shell", "4", "4096"))});
    // A maxCount of exactly 4096 is accepted, so the cap itself is still allowed. Shell has no
    // children, so the copies stay far below the object limit.
    EXPECT_EQ(fine.exit_code, 0) << fine.out;

    // Two objects whose enable events switch each other off and on: the loop is broken at once.
    const std::string toggles = R"({"name": "A", "components": [{"type": "OnEnableEvent", "fields": {"Enable": [
            {"target": "B", "call": "SetActive", "arg": false}, {"target": "B", "call": "SetActive", "arg": true}]}}]},
        {"name": "B", "components": [{"type": "OnEnableEvent", "fields": {"Enable": [
            {"target": "A", "call": "SetActive", "arg": false}, {"target": "A", "call": "SetActive", "arg": true}]}}]})";
    const RunResult looped = bounded({"--data-dir", (tmp.path() / "data").string(), "--headless", "--frames", "30",
                                      "--scene-file", scene("toggles.json", toggles)});
    // Breaking the loop off is not fatal: the game plays its 30 frames and ends normally.
    EXPECT_EQ(looped.exit_code, 0) << looped.out;
    const std::string log = read_text(tmp.path() / "data" / "vantage.log");
    const std::size_t first = log.find("event lists raise each other more than 32 deep");
    EXPECT_NE(first, std::string::npos) << log;
    // The first and last places agree only when the line is in the log once. They would agree for
    // an absent line too, which is why its presence is checked first.
    EXPECT_EQ(first, log.rfind("event lists raise each other more than 32 deep")) << log;
}
