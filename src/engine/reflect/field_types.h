#pragma once
// Designer field types that are more than a plain number: layer masks and references to assets by
// name. Scene files write a mask as a list of layers ([0, 13]) or as its 32-bit value, and an asset
// by its name.
#include <cstdint>
#include <string>

namespace vt {

struct LayerMask {
    std::uint32_t bits = 0;

    constexpr LayerMask() = default;
    constexpr explicit LayerMask(std::uint32_t b) : bits(b) {}
    static constexpr LayerMask of_layer(int layer) {
        return layer >= 0 && layer <= 31 ? LayerMask(1u << layer) : LayerMask();
    }
    constexpr bool contains(int layer) const { return layer >= 0 && layer <= 31 && (bits >> layer & 1u) != 0; }
    constexpr bool operator==(const LayerMask&) const = default;
};

// A reference to an asset of one kind (a clip, a sprite, ...) by its name; empty means none. The
// module that owns the kind of asset looks the name up.
template <class Kind>
struct AssetRef {
    std::string name;

    bool empty() const { return name.empty(); }
    bool operator==(const AssetRef&) const = default;
};

struct ClipAsset {
    static constexpr const char* kind = "clip";
};
struct SpriteAsset {
    static constexpr const char* kind = "sprite";
};
struct TextureAsset {
    static constexpr const char* kind = "texture";
};
struct MaterialAsset {
    static constexpr const char* kind = "material";
};

using ClipRef = AssetRef<ClipAsset>;
using SpriteRef = AssetRef<SpriteAsset>;
using TextureRef = AssetRef<TextureAsset>;
using MaterialRef = AssetRef<MaterialAsset>;

}  // namespace vt
