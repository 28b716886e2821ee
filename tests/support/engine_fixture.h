#pragma once
// A fresh engine per test, stepped with a fixed frame time, and a component that records every
// callback it receives.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace vt::test {

class EngineTest : public ::testing::Test {
protected:
    // Declared before the engine so that callbacks during the engine's teardown can still write.
    std::vector<std::string> journal;
    Engine engine;
    double dt = 1.0 / 60.0;

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step(dt);
    }
    // Makes build index 0 run `build`, and loads it.
    void load(std::function<void(Scene&, Engine&)> build, std::string name = "Test") {
        engine.set_build_list({SceneDefinition{std::move(name), std::move(build)}});
        engine.load_scene_now(0);
    }
};

// Appends "<name>.<callback>" to a shared journal for every callback.
class Recorder : public Behaviour {
public:
    Recorder() = default;
    Recorder(std::vector<std::string>* journal, std::string name) : journal_(journal), name_(std::move(name)) {}

    void awake() override { note("awake"); }
    void on_enable() override { note("enable"); }
    void on_disable() override { note("disable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void late_update() override { note("late"); }
    void fixed_update() override { note("fixed"); }
    void on_destroy() override { note("destroy"); }

    std::function<void(const std::string&)> on_note;

private:
    void note(const char* what) {
        std::string line = name_ + "." + what;
        if (journal_) journal_->push_back(line);
        if (on_note) on_note(what);
    }
    std::vector<std::string>* journal_ = nullptr;
    std::string name_;
};

// Keeps only the journal lines of one callback kind, or drops them.
std::vector<std::string> only(const std::vector<std::string>& journal, const std::string& callback);
std::vector<std::string> without(const std::vector<std::string>& journal, const std::string& callback);

// An object by its path from a root object of the loaded scenes ("Mission/HUD"), inactive ones
// included; nullptr when there is none.
GameObject* object_at(const Engine& engine, std::string_view path);

}  // namespace vt::test
