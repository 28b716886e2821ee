#pragma once
// Tweens: a property of a target moving from its value at the start to a final value over a
// duration of game time (frozen at time scale 0, slowed by slow motion), shaped by an ease.
//
// A tween starts from the target's value at the moment it is made and changes nothing until the
// next tween update (after the post-frame callbacks); a tween of duration 0 arrives there. On
// arrival the final value is set exactly and the completion callback runs once. A tween dies
// with its target: once the target is destroyed the tween ends without its callback. Tweens on
// the same property do not stop each other; each writes in turn until it arrives.
//
// Each tween takes the system's default ease at the moment it is made, unless it is given its
// own. Records are pooled: running tweens update without allocating.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/tween/ease.h"

namespace vt {

class Component;
class Transform;
class Graphic;
class Image;
class Text;
class TweenSystem;

// How a text tween shows the characters that have not settled yet.
enum class TextScramble {
    none,  // the start text's characters at those places
    all,   // random upper- and lower-case letters and digits, new every update
};

// A handle to one tween. It goes stale (active() false, the setters do nothing) once the tween
// has arrived, was killed or died with its target. Handles do not outlive their engine.
class Tween {
public:
    Tween() = default;

    bool active() const;
    Tween& set_ease(Ease ease);
    Tween& on_complete(std::function<void()> callback);
    // Ends the tween where it is, without its callback.
    void kill();
    // Ends the tween at its final value now and runs its callback.
    void complete();

private:
    friend class TweenSystem;
    Tween(TweenSystem* system, std::uint32_t index, std::uint32_t generation)
        : system_(system), index_(index), generation_(generation) {}
    TweenSystem* system_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

class TweenSystem : public EngineSystem {
public:
    TweenSystem();

    Ease default_ease() const { return default_ease_; }
    void set_default_ease(Ease ease) { default_ease_ = ease; }
    // The random characters of scrambled texts come from their own generator, so that they do
    // not disturb the game's random sequence.
    void seed_scramble(std::uint32_t seed) { scramble_random_.seed(seed); }

    Tween position(Transform& target, const Vec3& to, float duration);     // world position
    Tween local_scale(Transform& target, const Vec3& to, float duration);
    Tween color(Graphic& target, const Color& to, float duration);
    Tween fill(Image& target, float to, float duration);
    // Settles the final text character by character from the front. With rich text, tags of the
    // final text are kept whole and never scrambled or counted.
    Tween text(Text& target, std::string_view to, float duration, TextScramble scramble = TextScramble::none,
               bool rich_text = true);

    // Ends every tween of a target (a component, or a Transform for position and scale), with or
    // without arriving. Returns how many there were.
    int kill_tweens_of(const Component& target, bool complete = false);
    int running() const;

    void post_update() override;

private:
    friend class Tween;
    enum class Kind : std::uint8_t { position, local_scale, color, fill, text };
    struct Record {
        Ref<Component> target;
        std::function<void()> on_complete;
        std::string text_from, text_to, text_buffer;
        Vec4 from{0.f}, to{0.f};
        double elapsed = 0;
        float duration = 0;
        std::uint64_t created_pass = 0;
        std::uint32_t generation = 0;
        std::uint32_t text_length = 0;  // visible characters of text_to
        Kind kind = Kind::position;
        Ease ease = Ease::linear;
        TextScramble scramble = TextScramble::none;
        bool rich = true;
        bool live = false;
    };
    struct Slot {
        std::uint32_t index;
        std::uint32_t generation;
    };

    Tween start(Kind kind, Component& target, const Vec4& from, const Vec4& to, float duration);
    Record* find(const Tween& handle);
    // Writes the value at eased progress e.
    void apply(Record& r, Component& target, float e);
    void build_text(Record& r, float e);
    void release(std::uint32_t index);
    void finish(std::uint32_t index);  // final value, release, callback

    std::vector<Record> records_;
    std::vector<std::uint32_t> free_;
    std::vector<Slot> active_;  // in the order the tweens were made
    std::uint64_t pass_ = 0;
    Ease default_ease_ = Ease::out_quad;
    Random scramble_random_{0x5C4A3B1Eu};
};

// The current engine's tween system, added when missing.
TweenSystem& tweens();

inline Tween tween_position(Transform& t, const Vec3& to, float duration) { return tweens().position(t, to, duration); }
inline Tween tween_local_scale(Transform& t, const Vec3& to, float duration) {
    return tweens().local_scale(t, to, duration);
}
inline Tween tween_color(Graphic& g, const Color& to, float duration) { return tweens().color(g, to, duration); }
inline Tween tween_fill(Image& i, float to, float duration) { return tweens().fill(i, to, duration); }
inline Tween tween_text(Text& t, std::string_view to, float duration, TextScramble scramble = TextScramble::none,
                        bool rich_text = true) {
    return tweens().text(t, to, duration, scramble, rich_text);
}

}  // namespace vt
