#pragma once
// Scene files written inline in a test: staged through a content library with no files of its
// own, then loaded as build index 0 of the test's engine.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/reflect/scene_loader.h"

namespace vt::test {

// Base is the test's engine fixture (EngineTest or one derived from it).
template <class Base>
class SceneTextTest : public Base {
protected:
    explicit SceneTextTest(std::string file_name) : file_name_(std::move(file_name)) {}

    std::shared_ptr<ContentLibrary> lib =
        std::make_shared<ContentLibrary>(std::filesystem::temp_directory_path() / "vt-scene-text-none");

    Problems problems_of(const std::string& text) {
        Problems p;
        (void)lib->stage_scene_text(text, file_name_, p);
        return p;
    }
    void load_text(const std::string& text) {
        Problems p;
        auto staged = lib->stage_scene_text(text, file_name_, p);
        ASSERT_TRUE(staged) << p.front().text();
        this->load([staged](Scene&, Engine& e) { staged->build(e); });
    }

private:
    std::string file_name_;
};

}  // namespace vt::test
