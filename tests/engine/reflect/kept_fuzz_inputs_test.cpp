// The kept fuzz corpus (tests/engine/reflect/fuzz_corpus: inputs worth keeping, and under
// crashes/ every crash the fuzzer ever found) loaded as scene files on the shipped content with
// every component of the game: each is refused with problems or loads and survives a frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/reflect/build_list.h"
#include "engine/reflect/scene_loader.h"

using namespace vt;

TEST(FuzzRegression, EveryKeptInputIsRefusedWithProblemsOrLoadsAndRuns) {
    const char* src = std::getenv("VT_SOURCE_DIR");
    const std::filesystem::path kept = std::filesystem::path(src ? src : ".") / "tests/engine/reflect/fuzz_corpus";
    ASSERT_TRUE(std::filesystem::is_directory(kept)) << kept;
    auto lib = std::make_shared<ContentLibrary>(find_content_dir());
    int inputs = 0;
    set_log_to_stderr(false);
    for (const auto& e : std::filesystem::recursive_directory_iterator(kept)) {
        if (!e.is_regular_file() || e.path().filename().string().starts_with(".")) continue;
        SCOPED_TRACE(e.path().string());
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        Problems problems;
        auto staged = lib->stage_scene_text(text.str(), e.path().string(), problems);
        EXPECT_EQ(staged == nullptr, !problems.empty());
        if (staged) {
            Engine engine;
            engine.set_build_list({SceneDefinition{"kept", [&](Scene&, Engine& en) { staged->build(en); }}});
            engine.load_scene_now(0);
            engine.step(1.0 / 60);
        }
        ++inputs;
    }
    set_log_to_stderr(true);
    EXPECT_GT(inputs, 0);
}
