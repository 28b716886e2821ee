// `vantage validate` over the bad-file corpus in bad/: every file states the problems it must
// produce in "// expect: FILE LOCATION | MESSAGE" comments (FILE "." is the file itself, relative
// to bad/ otherwise; LOCATION "-" is the document as a whole).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/reflect/scene_loader.h"
#include "engine/reflect/validate.h"
#include "test_components.h"

using namespace vt;

namespace {

// The same root builds both the paths given to the validator and the paths in the expectations,
// because the tests compare file names as exact text. With VT_SOURCE_DIR unset it is relative, so
// the tests must then run from the source root.
std::filesystem::path corpus() {
    const char* src = std::getenv("VT_SOURCE_DIR");
    return std::filesystem::path(src ? src : ".") / "tests" / "engine" / "reflect" / "bad";
}

// An empty location stands for the document as a whole; file holds a full corpus path, and message
// may be just a part of the reported text.
struct Expected {
    std::string file, location, message;
};

// Gives the expectations in file order; a file without tagged lines, or one that cannot be opened,
// gives an empty list, which means no problems are expected.
std::vector<Expected> expectations(const std::filesystem::path& file) {
    std::vector<Expected> out;
    std::ifstream in(file);
    std::string line;
    const std::string tag = "// expect: ";
    while (std::getline(in, line)) {
        // The tag must begin in the first column; an indented one is ignored.
        if (!line.starts_with(tag)) continue;
        std::string rest = line.substr(tag.size());
        // The first space ends FILE, so a corpus file name must not contain one. For ". /objects/1
        // | bad" the space is at 1 and the bar at 12: the location is the 10 characters from 2,
        // the message starts at 15.
        auto space = rest.find(' ');
        auto bar = rest.find(" | ");
        Expected e;
        std::string f = rest.substr(0, space);
        e.file = f == "." ? file.string() : (corpus() / f).string();
        e.location = rest.substr(space + 1, bar - space - 1);
        if (e.location == "-") e.location.clear();
        e.message = rest.substr(bar + 3);
        out.push_back(e);
    }
    return out;
}

std::vector<std::filesystem::path> corpus_files() {
    std::vector<std::filesystem::path> files{corpus() / "build_list.json"};
    for (const char* sub : {"scenes", "prefabs"})
        for (const auto& e : std::filesystem::directory_iterator(corpus() / sub)) files.push_back(e.path());
    // Directory iteration has no defined order; sorting keeps the order of traces and arguments
    // the same between runs.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

TEST(ValidateTest, EveryBadFileReportsItsSeededProblemsWithFileAndLocation) {
    auto files = corpus_files();
    // Guards against a corpus that has shrunk or was not found in full, where the loop below would
    // pass while checking little.
    ASSERT_GE(files.size(), 15u);
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        std::vector<Expected> want = expectations(file);
        // One file per call, so the count below belongs to that file alone.
        Problems got = validate_content({file}, {});
        std::string all;
        for (const auto& p : got) all += p.text() + "\n";
        // The count catches problems nobody seeded; the search below catches seeded ones that are
        // missing or reported at another place. Neither check is enough alone.
        EXPECT_EQ(got.size(), want.size()) << all;
        for (const auto& w : want) {
            bool found = std::any_of(got.begin(), got.end(), [&](const Problem& p) {
                return p.file == w.file && p.location == w.location && p.message.find(w.message) != std::string::npos;
            });
            EXPECT_TRUE(found) << "missing: " << w.file << ": " << w.location << ": " << w.message << "\ngot:\n" << all;
        }
    }
}

TEST(ValidateTest, TheCommandPrintsEveryProblemOnceAndFailsWhenThereIsOne) {
    std::vector<std::string> args;
    std::size_t expected = 0;
    std::set<std::string> lines;
    for (const auto& f : corpus_files()) {
        args.push_back(f.string());
        for (const auto& e : expectations(f)) {
            // With an empty message, text() gives what depends on file and location alone. The set
            // then counts a place once, even when several corpus files expect the same problem
            // there, as with a prefab that two scenes use.
            Problem p{e.file, e.location, ""};
            if (lines.insert(p.text()).second) ++expected;
        }
    }
    std::ostringstream out, err;
    EXPECT_EQ(run_validate(args, out, err), 1);
    for (const auto& prefix : lines) EXPECT_NE(out.str().find(prefix), std::string::npos) << prefix;
    EXPECT_NE(out.str().find(std::to_string(expected) + " problems in " + std::to_string(args.size()) + " files checked"),
              std::string::npos)
        << out.str();

    std::ostringstream ok_out, ok_err;
    // Crate.json is the corpus file that must stay free of problems. The whole output is compared,
    // including the singular "1 file".
    EXPECT_EQ(run_validate({(corpus() / "prefabs" / "Crate.json").string()}, ok_out, ok_err), 0);
    EXPECT_EQ(ok_out.str(), "1 file checked, no problems\n");

    std::ostringstream bad_out, bad_err;
    // Exit code 2 is for a wrong command line and is explained on the error stream; code 1 is for
    // problems found, printed on the output stream. An absent file counts as a problem, not as
    // wrong usage.
    EXPECT_EQ(run_validate({"--all"}, bad_out, bad_err), 2);
    EXPECT_NE(bad_err.str().find("unknown option '--all'"), std::string::npos);

    std::ostringstream none_out, none_err;
    EXPECT_EQ(run_validate({(corpus() / "scenes" / "absent.json").string()}, none_out, none_err), 1);
    EXPECT_NE(none_out.str().find("absent.json: cannot be read"), std::string::npos);
}

namespace {

// A scratch content folder with scenes/ and prefabs/, removed afterwards; the loader's limits are
// put back as they were.
class ScratchContent : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "vt-validate-XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, so it needs the string's own
        // writable buffer, and dir is taken from it only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "prefabs");
        saved = scene_file_limits();
    }
    void TearDown() override {
        // The limits are shared by the whole process; left lowered, they would make later tests
        // fail.
        scene_file_limits() = saved;
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // The folder part of rel must exist already. The temporary stream closes at the end of its
    // statement, so the text is on disk before the path is returned.
    std::filesystem::path write(const std::string& rel, const std::string& text) {
        std::ofstream(dir / rel) << text;
        return dir / rel;
    }
    // Joins both streams in out, replacing what an earlier call left there, so a test can search
    // one string wherever the text was printed.
    int validate(const std::filesystem::path& file, std::string& out) {
        std::ostringstream o, e;
        const int code = run_validate({file.string()}, o, e);
        out = o.str() + e.str();
        return code;
    }

    std::filesystem::path dir;
    SceneFileLimits saved;
};

}  // namespace

TEST_F(ScratchContent, AFewTinyPrefabsStandingForMillionsOfObjectsAreRefusedBeforeTheyAreMade) {
    // P0 holds ten instances of P1, P1 ten of P2 ... P8 is one object: 10^8 objects from 1 KB.
    for (int i = 0; i < 9; ++i) {
        std::string text = R"({"name": "P)" + std::to_string(i) + R"(", "children": [)";
        // P8 gets no children and so ends the chain.
        if (i < 8)
            for (int k = 0; k < 10; ++k) text += (k ? "," : "") + std::string(R"({"prefab": "P)") + std::to_string(i + 1) + "\"}";
        write("prefabs/P" + std::to_string(i) + ".json", text + "]}");
    }
    const auto scene = write("scenes/bomb.json", R"({"name": "Bomb", "objects": [{"name": "Ok"}, {"prefab": "P0"}]})");
    std::string out;
    EXPECT_EQ(validate(scene, out), 1);
    // The problem is placed at the scene's own reference, not inside one of the nested prefabs,
    // and is reported once.
    EXPECT_NE(out.find("bomb.json: /objects/1/prefab: the file expands to more than 250000 objects"), std::string::npos)
        << out;
    EXPECT_NE(out.find("1 problem in 1 file"), std::string::npos) << out;

    // The limit is settable, and a file exactly at it loads: P6 is 1 + 10 + 100 objects.
    scene_file_limits().max_objects = 112;
    const auto fits = write("scenes/fits.json", R"({"name": "Fits", "objects": [{"name": "Ok"}, {"prefab": "P6"}]})");
    EXPECT_EQ(validate(fits, out), 0) << out;
    scene_file_limits().max_objects = 111;
    EXPECT_EQ(validate(fits, out), 1) << out;
    // Plain objects count too, at the object where the limit is passed.
    scene_file_limits().max_objects = 2;
    // A parent counts before its children: the two top objects reach the limit of 2, and the first
    // child is the third.
    const auto plain = write("scenes/plain.json", R"({"name": "Plain", "objects": [{}, {"children": [{}, {}]}]})");
    EXPECT_EQ(validate(plain, out), 1);
    EXPECT_NE(out.find("plain.json: /objects/1/children/0: the file expands to more than 2 objects"), std::string::npos)
        << out;
}

TEST_F(ScratchContent, ComponentsCountAgainstTheirLimitInPrefabsToo) {
    // Colliders by the thousand on one object load no slower than on as many objects, but they
    // count: the limit stops the file at the component that passes it.
    write("prefabs/Crate.json", R"({"name": "Crate", "components": [{"type": "BoxCollider"}, {"type": "BoxCollider"}]})");
    // Two components here and two in each Crate instance make six; a prefab counts again for each
    // use.
    const auto scene = write("scenes/crates.json", R"({"name": "Crates", "objects": [
        {"components": [{"type": "BoxCollider"}, {"type": "BoxCollider"}]}, {"prefab": "Crate"}, {"prefab": "Crate"}]})");
    std::string out;
    scene_file_limits().max_components = 6;
    EXPECT_EQ(validate(scene, out), 0) << out;
    scene_file_limits().max_components = 5;
    EXPECT_EQ(validate(scene, out), 1);
    // The sixth component is the second one of the second Crate, so the location is in the
    // prefab's file, unlike the object limit, which points at the scene's reference.
    EXPECT_NE(out.find("Crate.json: /components/1: the file has more than 5 components"), std::string::npos) << out;
    scene_file_limits().max_components = 1;
    EXPECT_EQ(validate(scene, out), 1);
    EXPECT_NE(out.find("crates.json: /objects/0/components/1: the file has more than 1 components"), std::string::npos)
        << out;
}

TEST_F(ScratchContent, OnlyRegularFilesUpToTheSizeLimitAreRead) {
    // Opening a pipe that has no writer blocks, and /dev/zero never ends, so the kind of file must
    // be checked before any reading or this test would hang.
    const auto fifo = dir / "scenes" / "pipe.json";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    scene_file_limits().max_file_bytes = 64;
    // This text is exactly 77 bytes, a number repeated in the expected message below; change both
    // together. The small file has 17 bytes.
    const auto big = write("scenes/big.json", R"({"name": "Big", "objects": [{"name": "A long enough name to pass 64 bytes"}]})");
    const auto small = write("scenes/small.json", R"({"name": "Small"})");
    const struct {
        std::filesystem::path file;
        int code;
        const char* says;
    } cases[] = {
        {"/dev/zero", 1, "/dev/zero: is not a regular file; only files are read"},
        {fifo, 1, "pipe.json: is not a regular file"},
        {dir / "scenes", 1, "scenes: is not a regular file"},
        {big, 1, "big.json: is 77 bytes, above the limit of 64 bytes for one file"},
        {small, 0, "1 file checked, no problems"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(validate(c.file, out), c.code) << c.file;
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
    }
}
