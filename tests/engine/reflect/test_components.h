#pragma once
// Components of the reflection tests: one with a field of every supported type, a few that
// record the calls they receive, a component whose fields come from two described records, a
// described component base, and components with properties.
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <boost/describe.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/value.h"
#include "engine/reflect/field_types.h"
#include "engine/reflect/scene_event.h"

namespace rt {

// Every call a test component receives, as "Who.Operation(arg)".
std::vector<std::string>& calls();

enum class Mode { Slow, Fast, Frozen = 7 };
BOOST_DESCRIBE_ENUM(Mode, Slow, Fast, Frozen)

enum class Plain : int { A = 0, B = 1 };  // not described: read as its number

struct Data {
    std::string LevelName;
    int BonusReward = 0;
    int Xp = 0;
};
BOOST_DESCRIBE_STRUCT(Data, (), (LevelName, BonusReward, Xp))

struct Spec {
    vt::Ref<vt::GameObject> marker;
    std::vector<Data> rows;
    float weight = 1;
};
BOOST_DESCRIBE_STRUCT(Spec, (), (marker, rows, weight))

class Counter : public vt::Behaviour {
public:
    std::string label = "counter";
    int count = 0;

    void Ping() { record("Ping", ""); }
    void Add(int n) {
        count += n;
        record("Add", std::to_string(n));
    }
    void Scale(float f) { record("Scale", vt_float(f)); }
    void Note(const std::string& s) { record("Note", s); }
    void Flag(bool b) { record("Flag", b ? "true" : "false"); }
    void Aim(glm::vec3 v) { record("Aim", vt_float(v.x) + "," + vt_float(v.y) + "," + vt_float(v.z)); }
    void Take(Counter* other) { record("Take", other ? other->label : "none"); }
    void Hold(vt::GameObject& o) { record("Hold", o.name()); }
    void Pick(Mode m) { record("Pick", std::to_string(static_cast<int>(m))); }

    BOOST_DESCRIBE_CLASS(Counter, (), (label, count, Ping, Add, Scale, Note, Flag, Aim, Take, Hold, Pick), (), ())

private:
    void record(const char* op, const std::string& arg) { calls().push_back(label + "." + op + "(" + arg + ")"); }
    static std::string vt_float(float f);
};

// Another receiver with an operation of the same name as Counter's.
class Echo : public vt::Behaviour {
public:
    void Ping() { calls().push_back("Echo.Ping()"); }
    void Shout(const std::string& s) { calls().push_back("Echo.Shout(" + s + ")"); }
    BOOST_DESCRIBE_CLASS(Echo, (), (Ping, Shout), (), ())
};

// A record the event lists below cannot pass on to a bound call.
struct Contact {
    int strength = 0;
};

class Emitter : public vt::Behaviour {
public:
    vt::SceneEvent fired;
    vt::SceneEvent1<float> valued;
    vt::SceneEvent1<Counter> touched;  // component argument
    vt::SceneEvent1<const Contact> contact;

    BOOST_DESCRIBE_CLASS(Emitter, (), (fired, valued, touched, contact), (), ())
};

// A field of every supported type.
class Everything : public vt::Behaviour {
public:
    bool flag = false;
    int number = 0;
    std::uint8_t small = 0;
    float ratio = 0;
    double precise = 0;
    std::string text;
    Mode mode = Mode::Slow;
    Plain plain = Plain::A;
    glm::vec2 v2{0.f};
    glm::vec3 v3{0.f};
    vt::Color colour{1.f};
    glm::quat turn = vt::kIdentity;
    vt::LayerMask mask;
    vt::Ref<vt::GameObject> object;
    vt::Ref<vt::Transform> where;
    vt::Ref<Counter> counter;
    vt::ClipRef clip;
    vt::SpriteRef sprite;
    vt::TextureRef texture;
    vt::MaterialRef material;
    std::vector<float> floats;
    std::array<int, 3> triple{};
    std::vector<bool> bits;
    std::vector<vt::Ref<vt::GameObject>> objects;
    Data data;
    std::vector<Data> table;
    Spec spec;
    vt::SceneEvent event;
    vt::SceneEvent1<float> event1;
    float far = 0;

    BOOST_DESCRIBE_CLASS(Everything, (),
                         (flag, number, small, ratio, precise, text, mode, plain, v2, v3, colour, turn, mask, object,
                          where, counter, clip, sprite, texture, material, floats, triple, bits, objects, data, table,
                          spec, event, event1, far),
                         (), ())
};

// A large component keeps its fields in described records grouped by purpose.
struct AmmoGroup {
    int clipSize = 30;
    int reserve = 90;
};
BOOST_DESCRIBE_STRUCT(AmmoGroup, (), (clipSize, reserve))

struct TimingGroup {
    float fireRate = 0.1f;
    float reloadTime = 2;
};
BOOST_DESCRIBE_STRUCT(TimingGroup, (), (fireRate, reloadTime))

class Gun : public vt::Behaviour, public AmmoGroup, public TimingGroup {
public:
    std::string gunName = "rifle";
    void Fire() { calls().push_back("Gun.Fire(" + std::to_string(reserve) + ")"); }
    BOOST_DESCRIBE_CLASS(Gun, (AmmoGroup, TimingGroup), (gunName, Fire), (), ())
};

// A described component base: its fields and operations belong to every derived component.
class Base : public vt::Behaviour {
public:
    int selectedToolbar = 0;
    void Hello() { calls().push_back("Base.Hello(" + std::to_string(selectedToolbar) + ")"); }
    BOOST_DESCRIBE_CLASS(Base, (), (selectedToolbar, Hello), (), ())
};

class Door : public Base {
public:
    float speed = 1;
    vt::Ref<vt::GameObject> frame;
    void Open() { calls().push_back("Door.Open(" + vt_speed() + ")"); }
    BOOST_DESCRIBE_CLASS(Door, (Base), (speed, frame, Open), (), ())

private:
    std::string vt_speed() const;
};

// Settings kept behind setters, declared as properties: one clamps, one refuses with a log line,
// and each set is counted. Like the physics components it can be copied but not assigned.
class Dial : public vt::Behaviour {
public:
    Dial() = default;
    Dial(const Dial&) = default;
    Dial& operator=(const Dial&) = delete;

    std::string label = "dial";
    std::shared_ptr<const Data> shared;  // a record shared by copies
    vt::Value argument;
    int sets = 0;  // calls of the setters (not a designer field)

    float level() const { return level_; }
    void set_level(float v) {
        level_ = std::clamp(v, 0.f, 10.f);
        ++sets;
    }
    int steps() const { return steps_; }
    void set_steps(int n);
    const std::string& caption() const { return caption_; }
    void set_caption(std::string_view c) { caption_ = c; }
    Mode mode() const { return mode_; }
    void set_mode(Mode m) { mode_ = m; }
    const Data& data() const { return data_; }
    void set_data(const Data& d) { data_ = d; }

    BOOST_DESCRIBE_CLASS(Dial, (), (label, shared, argument, set_level), (), ())

private:
    float level_ = 1;
    int steps_ = 4;
    std::string caption_ = "none";
    Mode mode_ = Mode::Slow;
    Data data_;
};

// A described derived component: the base's properties are its own too.
class FineDial : public Dial {
public:
    float fine = 0;
    bool locked() const { return locked_; }
    void set_locked(bool on) { locked_ = on; }
    BOOST_DESCRIBE_CLASS(FineDial, (Dial), (fine), (), ())

private:
    bool locked_ = false;
};

// Registered by hand only: known to the core registry, with no described fields.
class Plainly : public vt::Component {
public:
    int hits = 0;
    void hit() { ++hits; }
};

// A scratch content folder (scenes/, prefabs/) removed afterwards.
class ContentDir {
public:
    ContentDir();
    ~ContentDir();
    ContentDir(const ContentDir&) = delete;
    ContentDir& operator=(const ContentDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path scene(const std::string& name, const std::string& text) const;
    std::filesystem::path prefab(const std::string& name, const std::string& text) const;
    std::filesystem::path file(const std::string& rel, const std::string& text) const;

private:
    std::filesystem::path path_;
};

}  // namespace rt
