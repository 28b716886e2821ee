/*
 * Runs tweens from pooled records that are addressed by index and generation. start() fills a
 * record and lists it in active_; each post_update() pass advances the listed tweens, writes their
 * values to the targets and finishes those whose time is up. Releasing a record raises its
 * generation, which makes old handles and active_ slots stale at once, while the slots themselves
 * are swept out only at the end of a pass. Callbacks may start tweens and so move both vectors, so
 * no reference into them may be used after a callback.
 */
#include "engine/tween/tween_system.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"

namespace vt {
namespace {

constexpr std::string_view kScrambleChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Sums of float frame times land a hair short of a whole duration.
constexpr double kArrivalSlack = 1e-6;

}  // namespace

// ----- handles -------------------------------------------------------------------------------

bool Tween::active() const { return system_ && system_->find(*this); }

// A handle whose tween has ended is ignored, here and in the other handle methods, so callers may
// keep handles as long as the system exists.
Tween& Tween::set_ease(Ease ease) {
    if (system_)
        if (auto* r = system_->find(*this)) r->ease = ease;
    return *this;
}

Tween& Tween::on_complete(std::function<void()> callback) {
    if (system_)
        if (auto* r = system_->find(*this)) r->on_complete = std::move(callback);
    return *this;
}

void Tween::kill() {
    if (system_ && system_->find(*this)) system_->release(index_);
}

void Tween::complete() {
    if (system_ && system_->find(*this)) system_->finish(index_);
}

// ----- system --------------------------------------------------------------------------------

TweenSystem::TweenSystem() {
    records_.reserve(64);
    free_.reserve(64);
    active_.reserve(64);
}

// The generation tells a reused record from the one the handle was made for: after a release the
// same index carries a higher number and the old handle finds nothing. The pointer holds only
// until start() adds a record.
TweenSystem::Record* TweenSystem::find(const Tween& handle) {
    if (handle.index_ >= records_.size()) return nullptr;
    Record& r = records_[handle.index_];
    return r.live && r.generation == handle.generation_ ? &r : nullptr;
}

Tween TweenSystem::start(Kind kind, Component& target, const Vec4& from, const Vec4& to, float duration) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(records_.size());
        records_.emplace_back();
        // Room for every record in the side lists, so that releasing never allocates.
        free_.reserve(records_.capacity());
        active_.reserve(records_.capacity() * 2);
    }
    Record& r = records_[index];
    r.target = &target;
    r.on_complete = nullptr;
    r.from = from;
    r.to = to;
    r.elapsed = 0;
    // A zero, negative or non-finite duration becomes 0, and such a tween jumps to its end in the
    // first pass that handles it.
    r.duration = std::isfinite(duration) && duration > 0 ? duration : 0.f;
    // Lets post_update() skip a tween started by a callback during the current pass. One started
    // between passes carries the previous number and runs in the next pass.
    r.created_pass = pass_;
    r.kind = kind;
    r.ease = default_ease_;
    r.live = true;
    active_.push_back({index, r.generation});
    return Tween(this, index, r.generation);
}

// The starting value is read once, at this call; later changes to the target by other code do not
// alter the path.
Tween TweenSystem::position(Transform& target, const Vec3& to, float duration) {
    return start(Kind::position, target, Vec4(target.position(), 0.f), Vec4(to, 0.f), duration);
}

Tween TweenSystem::local_scale(Transform& target, const Vec3& to, float duration) {
    return start(Kind::local_scale, target, Vec4(target.local_scale(), 0.f), Vec4(to, 0.f), duration);
}

Tween TweenSystem::color(Graphic& target, const Color& to, float duration) {
    return start(Kind::color, target, target.color, to, duration);
}

Tween TweenSystem::fill(Image& target, float to, float duration) {
    return start(Kind::fill, target, Vec4(target.fill_amount(), 0.f, 0.f, 0.f), Vec4(to, 0.f, 0.f, 0.f), duration);
}

Tween TweenSystem::text(Text& target, std::string_view to, float duration, TextScramble scramble, bool rich_text) {
    Tween handle = start(Kind::text, target, Vec4(0.f), Vec4(0.f), duration);
    // Looked up after start(), which may have moved the records.
    Record& r = records_[handle.index_];
    r.text_from.assign(target.text());
    r.text_to.assign(to.data(), to.size());
    r.text_length = static_cast<std::uint32_t>(visible_length(r.text_to, rich_text));
    r.scramble = scramble;
    r.rich = rich_text;
    // The label and the buffer get room for the longest text the tween can write.
    const std::size_t room = r.text_from.size() + r.text_to.size();
    r.text_buffer.reserve(room);
    target.reserve(room);
    return handle;
}

void TweenSystem::build_text(Record& r, float e) {
    // Counts visible characters, not bytes: halfway through a text of 5, floor(2.5) leaves 2
    // settled.
    const auto settled = static_cast<std::size_t>(std::floor(e * static_cast<float>(r.text_length)));
    std::string& out = r.text_buffer;
    out.clear();
    // Writes the target text whole, which also drops whatever is left of a longer old text.
    if (settled >= r.text_length) {
        out.append(r.text_to);
        return;
    }
    if (r.scramble == TextScramble::none) {
        // The new text overwrites the old from the left: halfway from "abcd" to "wxyz" the label
        // reads "wxcd".
        out.append(r.text_to, 0, prefix_bytes(r.text_to, settled, r.rich));
        out.append(r.text_from, prefix_bytes(r.text_from, settled, r.rich));
        return;
    }
    std::string_view rest = r.text_to;
    std::size_t shown = 0;
    while (!rest.empty()) {
        const TextPiece p = next_text_piece(rest, r.rich);
        // Tags are tested first so that they are copied whole and do not advance the count of
        // shown characters.
        if (p.tag || shown++ < settled) {
            out.append(p.bytes);
        } else {
            // Picked anew at each call, so the unsettled characters keep changing while the tween
            // runs.
            const int pick = scramble_random_.range(0, static_cast<int>(kScrambleChars.size()));
            out.push_back(kScrambleChars[static_cast<std::size_t>(pick)]);
        }
    }
}

// The casts are unchecked. They hold because each starting method pairs its kind with the matching
// target type, and a new kind must do the same.
void TweenSystem::apply(Record& r, Component& target, float e) {
    switch (r.kind) {
        case Kind::position:
            static_cast<Transform&>(target).set_position(Vec3(glm::mix(r.from, r.to, e)));
            break;
        case Kind::local_scale:
            static_cast<Transform&>(target).set_local_scale(Vec3(glm::mix(r.from, r.to, e)));
            break;
        case Kind::color:
            static_cast<Graphic&>(target).color = glm::mix(r.from, r.to, e);
            break;
        case Kind::fill:
            static_cast<Image&>(target).set_fill_amount(r.from.x + (r.to.x - r.from.x) * e);
            break;
        case Kind::text:
            build_text(r, e);
            static_cast<Text&>(target).set_text(r.text_buffer);
            break;
    }
}

// Leaves the slot in active_, so a release in the middle of a pass does not shift the entries
// still to be visited.
void TweenSystem::release(std::uint32_t index) {
    Record& r = records_[index];
    r.live = false;
    ++r.generation;
    r.target.reset();
    r.on_complete = nullptr;
    free_.push_back(index);
}

void TweenSystem::finish(std::uint32_t index) {
    Record& r = records_[index];
    // Writes the exact end value whatever the ease, since every curve ends at 1.
    if (Component* target = r.target.get()) apply(r, *target, 1.f);
    // The callback may start tweens (and so move the records): take it out first.
    std::function<void()> callback = std::move(r.on_complete);
    // Read before release() clears the target; the callback is dropped when the target no longer
    // exists.
    const bool alive = r.target.alive();
    // Released before the callback runs, so the callback sees this tween as ended and may reuse
    // its record.
    release(index);
    if (callback && alive) callback();
}

void TweenSystem::post_update() {
    const float dt = vt::time().delta_time();
    // While game time stands still nothing advances, and tweens of zero duration wait too.
    if (dt <= 0) return;
    ++pass_;
    // Index loop: callbacks append tweens, which wait for the next pass.
    for (std::size_t i = 0; i < active_.size(); ++i) {
        // A copy, because a callback run by finish() may make active_ reallocate.
        const Slot slot = active_[i];
        Record& r = records_[slot.index];
        if (!r.live || r.generation != slot.generation || r.created_pass == pass_) continue;
        Component* target = r.target.get();
        if (!target) {
            release(slot.index);
            continue;
        }
        r.elapsed += dt;
        if (r.elapsed >= static_cast<double>(r.duration) - kArrivalSlack) {
            finish(slot.index);
            continue;
        }
        // The duration cannot be 0 here: such a tween has already taken the arrival branch above.
        apply(r, *target, evaluate_ease(r.ease, static_cast<float>(r.elapsed / r.duration)));
    }
    // Sweeping after the loop keeps the indices steady during it. The generation check also drops
    // a stale slot whose record is already in use by a newer tween.
    std::erase_if(active_, [this](const Slot& s) {
        const Record& r = records_[s.index];
        return !r.live || r.generation != s.generation;
    });
}

int TweenSystem::kill_tweens_of(const Component& target, bool complete) {
    int n = 0;
    // Only the tweens there are now: a completion callback may start new ones on the target.
    for (std::size_t i = 0, count = active_.size(); i < count; ++i) {
        // Checked afresh for each slot, as an earlier completion callback may have killed tweens
        // further on; those are not counted.
        const Slot slot = active_[i];
        const Record& r = records_[slot.index];
        if (!r.live || r.generation != slot.generation || r.target.get() != &target) continue;
        ++n;
        if (complete)
            finish(slot.index);
        else
            release(slot.index);
    }
    return n;
}

// Slots of ended tweens can linger until the next sweep, so the size of active_ may be too high.
int TweenSystem::running() const {
    int n = 0;
    for (const Slot& s : active_) {
        const Record& r = records_[s.index];
        if (r.live && r.generation == s.generation) ++n;
    }
    return n;
}

// Adds the system to the engine on first use.
TweenSystem& tweens() {
    Engine& e = engine();
    if (auto* s = e.system<TweenSystem>()) return *s;
    return e.add_system<TweenSystem>();
}

}  // namespace vt
