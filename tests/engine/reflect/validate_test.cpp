// `vantage validate` over the bad-file corpus in bad/: every file states the problems it must
// produce in "// expect: FILE LOCATION | MESSAGE" comments (FILE "." is the file itself, relative
// to bad/ otherwise; LOCATION "-" is the document as a whole).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/reflect/validate.h"
#include "test_components.h"

using namespace vt;

namespace {

std::filesystem::path corpus() {
    const char* src = std::getenv("VT_SOURCE_DIR");
    return std::filesystem::path(src ? src : ".") / "tests" / "engine" / "reflect" / "bad";
}

struct Expected {
    std::string file, location, message;
};

std::vector<Expected> expectations(const std::filesystem::path& file) {
    std::vector<Expected> out;
    std::ifstream in(file);
    std::string line;
    const std::string tag = "// expect: ";
    while (std::getline(in, line)) {
        if (!line.starts_with(tag)) continue;
        std::string rest = line.substr(tag.size());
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
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

TEST(ValidateTest, EveryBadFileReportsItsSeededProblemsWithFileAndLocation) {
    auto files = corpus_files();
    ASSERT_GE(files.size(), 15u);
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        std::vector<Expected> want = expectations(file);
        Problems got = validate_content({file}, {});
        std::string all;
        for (const auto& p : got) all += p.text() + "\n";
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
    EXPECT_EQ(run_validate({(corpus() / "prefabs" / "Crate.json").string()}, ok_out, ok_err), 0);
    EXPECT_EQ(ok_out.str(), "1 file checked, no problems\n");

    std::ostringstream bad_out, bad_err;
    EXPECT_EQ(run_validate({"--all"}, bad_out, bad_err), 2);
    EXPECT_NE(bad_err.str().find("unknown option '--all'"), std::string::npos);

    std::ostringstream none_out, none_err;
    EXPECT_EQ(run_validate({(corpus() / "scenes" / "absent.json").string()}, none_out, none_err), 1);
    EXPECT_NE(none_out.str().find("absent.json: cannot be read"), std::string::npos);
}
