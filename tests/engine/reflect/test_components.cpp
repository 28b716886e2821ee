/*
 * Registers the components of the reflection tests and holds the members their header leaves
 * undefined. The components report by appending strings to the single list behind calls(), which a
 * test reads after driving them. ContentDir gives a test a temporary content folder that lives as
 * long as the object does.
 */
#include "test_components.h"

#include <stdlib.h>

#include <fmt/format.h>

#include "engine/reflect/component_registration.h"

namespace rt {

// Built on the first call, so it is ready even for code that runs during static initialisation.
// Entries pile up across callers until one clears the list.
std::vector<std::string>& calls() {
    static std::vector<std::string> list;
    return list;
}

std::string Counter::vt_float(float f) { return fmt::format("{}", f); }
std::string Door::vt_speed() const { return fmt::format("{}", speed); }

VT_COMPONENT(Counter, "Counter");
VT_COMPONENT(Echo, "Echo");
VT_COMPONENT(Emitter, "Emitter");
VT_COMPONENT(Everything, "Everything");
VT_COMPONENT(Gun, "Gun");
VT_COMPONENT(Base, "Base");
VT_COMPONENT(Door, "Door");

// A refused value leaves both steps_ and sets untouched: after -1 a new dial still reads 4. Zero
// is accepted.
void Dial::set_steps(int n) {
    if (n < 0) {
        vt::logf("dial: {} steps refused", n);
        return;
    }
    steps_ = n;
}

// The derived type first: the order of registrations does not matter.
VT_COMPONENT(FineDial, "FineDial");
VT_PROPERTIES(FineDial, (locked, locked, set_locked));
VT_COMPONENT(Dial, "Dial");
VT_PROPERTIES(Dial, (level, level, set_level), (steps, steps, set_steps), (caption, caption, set_caption),
              (mode, mode, set_mode), (data, data, set_data));

namespace {
// The constant exists for its initialiser, which runs once at static initialisation. Plainly has
// no description to list its operations, so "hit" is named here.
const bool plainly_registered = [] {
    vt::TypeRegistry::instance().ensure<Plainly>();
    vt::register_operation<&Plainly::hit>("hit");
    return true;
}();
}  // namespace

ContentDir::ContentDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vt-reflect-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the string's own writable buffer.
    if (mkdtemp(pattern.data())) path_ = pattern;
    std::filesystem::create_directories(path_ / "scenes");
    std::filesystem::create_directories(path_ / "prefabs");
}

ContentDir::~ContentDir() {
    std::error_code ec;
    // The error_code overload reports failure without a filesystem exception, which must not leave
    // a destructor.
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path ContentDir::file(const std::string& rel, const std::string& text) const {
    auto p = path_ / rel;
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the path is returned.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
    return p;
}

std::filesystem::path ContentDir::scene(const std::string& name, const std::string& text) const {
    return file("scenes/" + name + ".json", text);
}

std::filesystem::path ContentDir::prefab(const std::string& name, const std::string& text) const {
    return file("prefabs/" + name + ".json", text);
}

}  // namespace rt
