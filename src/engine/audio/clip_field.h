#pragma once
// A designer field holding a sound clip: scene data names a sound of the library (a file of
// content/sounds or a built-in sound, see sound_library.h), or null for none. Written back, the field gives the clip's
// name. Include this header where a component with such a field is registered.
#include <memory>
#include <string>

#include "engine/audio/sound_clip.h"
#include "engine/audio/sound_library.h"
#include "engine/reflect/field_codec.h"

namespace vt {

template <>
struct FieldTraits<std::shared_ptr<const SoundClip>> {
    static constexpr bool supported = true;
    static constexpr bool has_refs = false;
    static std::string name() { return "sound clip name"; }

    static void read(std::shared_ptr<const SoundClip>& f, const Json& j, const JsonLoc& at, ReadContext& ctx) {
        if (j.is_null()) {
            f.reset();
            return;
        }
        std::string n;
        if (!field_io::read_string(j, at, ctx, n)) return;
        if (audio::sound_exists(n)) {
            f = audio::sound_clip(n);
            return;
        }
        std::string all;
        for (const std::string& known : audio::sound_names()) all += (all.empty() ? "" : ", ") + known;
        ctx.problem(at, "no sound clip '" + n + "' (one of " + all + ")");
    }
    static Json write(const std::shared_ptr<const SoundClip>& f, WriteContext&) {
        return f ? Json(f->name()) : Json(nullptr);
    }
    static void visit(std::shared_ptr<const SoundClip>&, const RefVisitor&) {}
};

}  // namespace vt
