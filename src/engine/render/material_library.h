#pragma once
// Named materials described in scene data: each entry sets the colour, main texture, tiling,
// offset and shader of the shared material of its name when the component is created, so every
// renderer and image naming that material draws with it. Scenes share one library through a
// prefab; a later library overrides the entries of an earlier one by name.
#include <memory>
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace vt {

class MaterialLibrary : public Component {
public:
    struct Entry {
        std::string name;
        Color color{1.f, 1.f, 1.f, 1.f};
        std::shared_ptr<Texture> texture;  // none: untextured
        Vec2 tiling{1.f, 1.f};
        Vec2 offset{0.f, 0.f};
        std::string shader = "Standard";  // "Transparent" draws after the opaque surfaces

        BOOST_DESCRIBE_CLASS(Entry, (), (name, color, texture, tiling, offset, shader), (), ())
    };

    std::vector<Entry> materials;

    // Writes every entry into the shared material of its name (an entry without a name is logged
    // and skipped).
    void apply() const;

    void awake() override { apply(); }

    BOOST_DESCRIBE_CLASS(MaterialLibrary, (), (materials), (), ())
};

}  // namespace vt
