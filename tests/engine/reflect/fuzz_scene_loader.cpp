// libFuzzer target for the scene loader: any bytes given as a scene file must either be refused
// with problems or load into an engine, and a loaded scene must survive a frame, its events and a
// write-back. Built and run by run_fuzz.sh.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <boost/describe.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/reflect/component_registration.h"
#include "engine/reflect/scene_loader.h"
#include "engine/reflect/scene_writer.h"

namespace fuzz {

struct Row {
    std::string name;
    int value = 0;
    vt::Ref<vt::GameObject> link;
};
BOOST_DESCRIBE_STRUCT(Row, (), (name, value, link))

enum class Kind { A, B };
BOOST_DESCRIBE_ENUM(Kind, A, B)

class Target : public vt::Behaviour {
public:
    int hits = 0;
    void Hit() { ++hits; }
    void Add(int n) { hits += n; }
    void Take(Target* t) { hits += t ? 1 : 0; }
    void Say(const std::string& s) { hits += static_cast<int>(s.size()); }
    BOOST_DESCRIBE_CLASS(Target, (), (hits, Hit, Add, Take, Say), (), ())
};

class Source : public vt::Behaviour {
public:
    float speed = 1;
    Kind kind = Kind::A;
    glm::quat turn{1, 0, 0, 0};
    vt::Color colour{1.f};
    vt::LayerMask mask;
    vt::Ref<vt::GameObject> object;
    vt::Ref<Target> target;
    std::vector<Row> rows;
    std::vector<vt::Ref<vt::Transform>> points;
    vt::SceneEvent fired;
    vt::SceneEvent1<Target> touched;
    void update() override {
        fired.invoke();
        if (Target* t = target.get()) touched.invoke(*t);
    }
    BOOST_DESCRIBE_CLASS(Source, (), (speed, kind, turn, colour, mask, object, target, rows, points, fired, touched), (), ())
};

VT_COMPONENT(Target, "Target");
VT_COMPONENT(Source, "Source");

std::shared_ptr<vt::ContentLibrary> library;

}  // namespace fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vt::set_log_to_stderr(false);
    const char* work = std::getenv("FUZZ_WORK");
    std::filesystem::path dir = std::filesystem::path(work ? work : "/tmp/vt-fuzz") / "content";
    std::filesystem::create_directories(dir / "prefabs");
    std::ofstream(dir / "prefabs" / "Crate.json")
        << R"({"name": "Crate", "components": [{"type": "Target"}], "children": [{"name": "Lid"}]})";
    std::ofstream(dir / "prefabs" / "Spawner.json")
        << R"({"name": "Spawner", "components": [{"type": "Source", "fields": {"object": {"prefab": "Spawner"}}}]})";
    // Built with every component of the game (run_fuzz.sh --all), it reads the shipped content.
    const char* shipped = std::getenv("FUZZ_CONTENT");
    fuzz::library = std::make_shared<vt::ContentLibrary>(shipped && *shipped ? std::filesystem::path(shipped) : dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    vt::Problems problems;
    auto staged = fuzz::library->stage_scene_text(text, "fuzz.json", problems);
    if (!staged) {
        if (problems.empty()) std::abort();  // refused without saying why
        return 0;
    }
    if (!problems.empty()) std::abort();  // loaded with problems
    vt::Engine engine;
    engine.set_build_list({vt::SceneDefinition{"fuzz", [&](vt::Scene&, vt::Engine& e) { staged->build(e); }}});
    engine.load_scene_now(0);
    engine.step(1.0 / 60);
    std::vector<vt::GameObject*> roots;
    engine.active_scene()->root_objects(roots);
    vt::Problems written_problems;
    (void)vt::write_scene(roots, written_problems, fuzz::library.get());
    return 0;
}
