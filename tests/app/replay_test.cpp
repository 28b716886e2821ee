// Recording a session and playing it back: the bot's failing mission and the monkey's soak each
// replay to the same store, the same log and the same world at the end, twice; recordings that cannot be played are refused
// with one line before anything is written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/input_recording.h"
#include "engine/storage/temp_dir.h"
#include "run_vantage.h"

using vt::test::run_vantage;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, which the window test relies on when no
// log was made. Binary mode keeps the bytes as they are, so logs compare exactly.
std::string read_text(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> read_bytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& p, const std::vector<std::uint8_t>& b) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// The log without the lines of the players that made the recording (the bot, the runner).
std::string game_lines(const std::string& log) {
    // Lines are compared without regard to how the last one ends: getline drops the newline and
    // each kept line gets one back.
    std::istringstream in(log);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (!line.starts_with("autoplay: ") && !line.starts_with("no display")) out += line + "\n";
    return out;
}

// The world's fingerprint a recorded session or a replay prints at its end.
std::string world_at_end(const std::string& out) {
    // The marker is 8 characters long, so the fingerprint is the 8 characters right after it.
    // Output without a marker gives "none", and two such outputs would compare equal, so a test
    // that relies on this must also rule out "none" once.
    const std::size_t at = out.find("; world ");
    return at == std::string::npos ? "none" : out.substr(at + 8, 8);
}

// What one session leaves to compare: its exit code and output, a dump of its store, and its log
// file.
struct Played {
    vt::test::Run run;
    std::string store;
    std::string log;
};

// Runs one session in the given data folder and collects its traces. The dump is a second process
// started after the session has exited, so it shows what was really saved and not what the game
// held in memory. The arguments are taken by value because the folder option is put in front of
// them.
Played play(const fs::path& dir, std::vector<std::string> args) {
    args.insert(args.begin(), {"--data-dir", dir.string()});
    Played p;
    p.run = run_vantage(args);
    p.store = run_vantage({"--data-dir", dir.string(), "store", "dump"}).out;
    p.log = read_text(dir / "vantage.log");
    return p;
}

}  // namespace

TEST(Replay, ABotsFailedMissionReplaysTwiceToTheSameStoreLogAndFailure) {
    vt::test::TempDir tmp;
    const fs::path rec = tmp.path() / "campaign4.vtr";
    const fs::path made = tmp.path() / "made";
    // Campaign level 4 unlocked, played offline: the bot loses it quickly.
    for (const char* key : {"Level2", "Level3", "Level4"})
        ASSERT_EQ(run_vantage({"--data-dir", made.string(), "store", "set", key, "string", "Done"}).exit_code, 0);
    // The levels were unlocked by separate commands before this session, so they are part of the
    // store it starts from and not something it earns.
    const Played original =
        play(made, {"--autoplay", "--mission", "campaign:4", "--offline", "--record", rec.string()});
    // The bot's lost mission ends with exit code 1. The replays below exit with 0 for the same
    // loss, because there the code tells whether the playback worked.
    ASSERT_EQ(original.run.exit_code, 1) << original.run.out;
    ASSERT_NE(original.run.out.find("mission campaign:4 failed"), std::string::npos) << original.run.out;
    // Makes the store comparison below mean something: the replays start in empty folders, so they
    // can only match if the recording brings the starting store with it.
    ASSERT_NE(original.store.find("Level4\tstring\tDone"), std::string::npos) << original.store;

    const Played first = play(tmp.path() / "first", {"--replay", rec.string()});
    const Played second = play(tmp.path() / "second", {"--replay", rec.string()});
    for (const Played* p : {&first, &second}) {
        EXPECT_EQ(p->run.exit_code, 0) << p->run.out;
        EXPECT_NE(p->run.out.find("the mission failed"), std::string::npos) << p->run.out;
        EXPECT_EQ(p->store, original.store);
        // The bot does not run in a replay, so its own lines are taken out of the original log
        // first. The replay's log is compared unfiltered.
        EXPECT_EQ(p->log, game_lines(original.log));
        EXPECT_EQ(world_at_end(p->run.out), world_at_end(original.run.out)) << p->run.out << original.run.out;
    }
    EXPECT_EQ(first.log, second.log);
    // Guards the fingerprint comparisons above, which would also hold if no run had printed one.
    EXPECT_NE(world_at_end(original.run.out), "none") << original.run.out;
    EXPECT_NE(first.log.find("scene 4 \"Map 4\" loaded"), std::string::npos) << first.log;
}

TEST(Replay, AMonkeySoakWithSceneChangesPausesAndLongFramesReplaysToTheSameStoreAndLog) {
    vt::test::TempDir tmp;
    const fs::path rec = tmp.path() / "monkey.vtr";
    // This soak taps the menu's quit button early and plays on past it, as the replay must.
    const Played original = play(tmp.path() / "made", {"--monkey", "20", "--seed", "21", "--record", rec.string()});
    // A soak that ended in a fault would make the comparisons below say little about replaying, so
    // the test stops here in that case.
    ASSERT_EQ(original.run.exit_code, 0) << original.run.out;
    ASSERT_NE(original.run.out.find("0 faults"), std::string::npos) << original.run.out;
    const Played first = play(tmp.path() / "first", {"--replay", rec.string()});
    const Played second = play(tmp.path() / "second", {"--replay", rec.string()});
    for (const Played* p : {&first, &second}) {
        EXPECT_EQ(p->run.exit_code, 0) << p->run.out;
        EXPECT_EQ(p->store, original.store);
        // Unlike the bot's test, the whole log is compared, with no lines filtered out.
        EXPECT_EQ(p->log, original.log);
        EXPECT_EQ(world_at_end(p->run.out), world_at_end(original.run.out)) << p->run.out << original.run.out;
    }
    // The soak went through the menu and into the maps, and earned something there.
    EXPECT_NE(original.log.find("\"Menu\" loaded"), std::string::npos) << original.log;
    EXPECT_NE(original.store.find("Coins"), std::string::npos) << original.store;

    // Played into a store that holds other progress, it is refused and the store kept.
    const fs::path other = tmp.path() / "other";
    // One stored value is enough to make the folder count as holding progress. Reading 77 back
    // after the refusal shows that the replay neither cleared nor replaced it.
    ASSERT_EQ(run_vantage({"--data-dir", other.string(), "store", "set", "Coins", "int", "77"}).exit_code, 0);
    const vt::test::Run refused = run_vantage({"--data-dir", other.string(), "--replay", rec.string()});
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_NE(refused.out.find("replay into an empty --data-dir"), std::string::npos) << refused.out;
    EXPECT_EQ(run_vantage({"--data-dir", other.string(), "store", "get", "Coins"}).out, "77\n");
}

TEST(Replay, RecordingsThatCannotBePlayedAreRefusedWithOneLineBeforeAnythingIsWritten) {
    vt::test::TempDir tmp;
    const fs::path good = tmp.path() / "good.vtr";
    // Thirty headless frames make a short valid recording. The damaged files are derived from it,
    // and the number comes back in the last check as "30 of 30 frames".
    ASSERT_EQ(run_vantage({"--data-dir", (tmp.path() / "made").string(), "--headless", "--frames", "30", "--record",
                           good.string()})
                  .exit_code,
              0);
    const std::vector<std::uint8_t> bytes = read_bytes(good);
    // Keeps the cases below honest: a cut at 40 bytes must really shorten the file.
    ASSERT_GT(bytes.size(), 60u);

    // Writes the bytes under the given name in the test's folder and returns the path as an
    // argument. It runs while the table of cases is being built, so the files exist before the
    // first run.
    auto file = [&](const char* name, std::vector<std::uint8_t> b) {
        write_bytes(tmp.path() / name, b);
        return (tmp.path() / name).string();
    };
    std::vector<std::uint8_t> flipped = bytes;
    // One bit changes and the length stays the same, so the file can be told from the good one by
    // its checksum but not by its size.
    flipped[bytes.size() / 2] ^= 0x01;
    // This file is written by the real writer, with only the version in its header made up. It is
    // therefore well formed, and the version has to be the reason for the refusal.
    vt::RecordingWriter writer(1.0 / 60.0);
    vt::RecordingHeader other;
    other.game_version = "0.0.0-other";
    other.context = {{"memory_mb", "4096"}, {"offline", "0"}, {"screen", "1280x720"}, {"day", "1"}};
    const std::string text = "Coins int 5\n";

    // Each reason is a part of the expected message, looked up anywhere in the output, so the path
    // in front of it need not be spelled out. The --seed case names its option before --replay,
    // while the other two clashes name theirs after it.
    const struct {
        const char* what;
        std::vector<std::string> args;
        const char* reason;
    } cases[] = {
        {"another version", {"--replay", file("other.vtr", writer.file_bytes(other))},
         "was recorded by vantage 0.0.0-other; this is vantage "},
        {"a flipped byte", {"--replay", file("flipped.vtr", flipped)}, "is damaged: its checksum does not match"},
        {"cut short", {"--replay", file("cut.vtr", {bytes.begin(), bytes.begin() + 40})}, "is truncated: 40 of "},
        {"not a recording", {"--replay", file("text.vtr", {text.begin(), text.end()})}, "is not an input recording"},
        {"no such file", {"--replay", (tmp.path() / "none.vtr").string()}, "cannot be opened"},
        {"with --record", {"--replay", good.string(), "--record", (tmp.path() / "again.vtr").string()},
         "cannot go with --record"},
        {"with --autoplay", {"--replay", good.string(), "--autoplay"}, "cannot go with --autoplay"},
        {"with --seed", {"--seed", "4", "--replay", good.string()}, "cannot go with --seed"},
    };
    // All the cases share this folder, and none may create it. A case that did would fail its own
    // check and those of the cases after it.
    const fs::path dir = tmp.path() / "data";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), {"--data-dir", dir.string()});
        const vt::test::Run r = run_vantage(args);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_NE(r.out.find(c.reason), std::string::npos) << r.out;
        // Exactly one newline means one line of explanation, with no usage text or log output
        // around it.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
        EXPECT_FALSE(fs::exists(dir));
        // Only the --record case names this file. It must not appear even though both the
        // recording and the output path are usable by themselves.
        EXPECT_FALSE(fs::exists(tmp.path() / "again.vtr"));
    }
    // The good one plays.
    const vt::test::Run r = run_vantage({"--data-dir", dir.string(), "--replay", good.string()});
    // The folder still does not exist here, so it counts as empty and the replay is accepted.
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_NE(r.out.find("30 of 30 frames"), std::string::npos) << r.out;
}

// The bot in a small window, its frames stepped faster than real time: the window's screen size
// and the sound card's own clock (the fire cycle reads it) must come back in the replay.
TEST(Replay, AWindowSessionOfTheBotReplaysHeadlessToTheSameWorld) {
    const char* source = std::getenv("VT_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const fs::path with_display = fs::path(source) / "tests" / "engine" / "window" / "with_display";
    vt::test::TempDir tmp;
    const fs::path rec = tmp.path() / "window.vtr";
    const fs::path made = tmp.path() / "made";
    // run_vantage can only start the game itself, so the command is put together by hand to run it
    // under the display script. The paths are quoted for the shell, and error output is merged in
    // as run_vantage does. 700 frames of 0.0166666 s are about 11.7 s of game time.
    const std::string command = vt::test::shell_quoted(with_display.string()) + " " +
                                vt::test::shell_quoted(VT_VANTAGE_EXE) + " --data-dir " +
                                vt::test::shell_quoted(made.string()) +
                                " --autoplay --mission campaign:1 --frames 700 --dt 0.0166666 --window 320x180 --record " +
                                vt::test::shell_quoted(rec.string()) + " 2>&1";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        pclose(p);
    }
    const std::string log = read_text(made / "vantage.log");
    // Whether a window opened is read from the game's log, not from an exit code. With no log at
    // all the text is empty, and the test is skipped as well.
    if (log.find("window: 320x180") == std::string::npos) GTEST_SKIP() << "no window could be opened: " << out;

    const Played replay = play(tmp.path() / "replay", {"--replay", rec.string()});
    EXPECT_EQ(replay.run.exit_code, 0) << replay.run.out;
    EXPECT_EQ(world_at_end(replay.run.out), world_at_end(out)) << replay.run.out << out;
    EXPECT_EQ(replay.store, run_vantage({"--data-dir", made.string(), "store", "dump"}).out);
    // The window and sound lines describe the machine the session ran on, and the replay is
    // expected to log none of them. They are dropped from the original here, on top of the bot's
    // lines that game_lines removes.
    std::string game_log;
    std::istringstream in(game_lines(log));
    for (std::string line; std::getline(in, line);)
        if (!line.starts_with("window: ") && !line.starts_with("sound: ") && !line.starts_with("no sound")) game_log += line + "\n";
    EXPECT_EQ(replay.log, game_log);
    EXPECT_NE(game_log.find("\"Map 2\" loaded"), std::string::npos) << game_log;
}

// The pixel density lays the menu out (it keeps a least size in points), so a recording carries it:
// a headless session writes its own, a replay at three pixels a point ends in another world than at
// one, a recording without a density (made before densities were kept) plays at one, and a density
// no screen has is refused.
TEST(Replay, TheRecordedPixelDensityLaysTheReplayOutAndOldRecordingsPlayAtOne) {
    vt::test::TempDir tmp;
    const fs::path made = tmp.path() / "made.vtr";
    ASSERT_EQ(run_vantage({"--data-dir", (tmp.path() / "made").string(), "--headless", "--scene", "1", "--frames",
                           "20", "--record", made.string()})
                  .exit_code,
              0);
    vt::RecordingReader reader;
    std::string error;
    ASSERT_TRUE(reader.open(made, error)) << error;
    const std::string* recorded = reader.header().find("density");
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(*recorded, "1");
    // The same frames under another screen and density.
    vt::RecordingWriter writer(reader.header().dt);
    for (vt::RecordedFrame frame; reader.next(frame);) writer.add_frame(reader.snapshot(), frame.dt, frame.events);
    auto with_density = [&](const char* name, const char* density) {
        vt::RecordingHeader h = reader.header();
        std::erase_if(h.context, [](const auto& e) { return e.first == "density"; });
        for (auto& [key, value] : h.context)
            if (key == "screen") value = "2532x1170";
        if (density) h.context.emplace_back("density", density);
        const fs::path p = tmp.path() / name;
        write_bytes(p, writer.file_bytes(h));
        return play(tmp.path() / (std::string(name) + ".data"), {"--replay", p.string()});
    };
    const Played phone = with_density("phone", "3"), one = with_density("one", "1"), old = with_density("old", nullptr);
    for (const Played* p : {&phone, &one, &old}) ASSERT_EQ(p->run.exit_code, 0) << p->run.out;
    EXPECT_NE(world_at_end(phone.run.out), world_at_end(one.run.out));
    EXPECT_EQ(world_at_end(old.run.out), world_at_end(one.run.out));
    for (const char* bad : {"40", "three"}) {
        SCOPED_TRACE(bad);
        const Played refused = with_density("bad", bad);
        EXPECT_EQ(refused.run.exit_code, 2);
        EXPECT_NE(refused.run.out.find("its pixel density does not read"), std::string::npos) << refused.run.out;
        fs::remove_all(tmp.path() / "bad.data");
    }
}
