#pragma once
// Textures, sprites and materials by name, shared by everything that names them. Scene data and
// code ask for an asset by name and get the one shared instance; the window front-end loads the
// pixels behind a name. One registry per engine (reached through render_system().assets()).
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace vt {

class Assets {
public:
    // The asset of that name, made on first request. A new sprite shows the whole texture of
    // the same name.
    std::shared_ptr<Texture> texture(std::string_view name);
    std::shared_ptr<Sprite> sprite(std::string_view name);
    std::shared_ptr<Material> material(std::string_view name);

    // Lookups that never create: nullptr when the name is unknown.
    std::shared_ptr<Texture> find_texture(std::string_view name) const;
    std::shared_ptr<Sprite> find_sprite(std::string_view name) const;
    std::shared_ptr<Material> find_material(std::string_view name) const;

    // The material of every user-interface image that has none of its own.
    const std::shared_ptr<Material>& default_ui_material();

private:
    template <class T>
    using Table = std::map<std::string, std::shared_ptr<T>, std::less<>>;
    Table<Texture> textures_;
    Table<Sprite> sprites_;
    Table<Material> materials_;
    std::shared_ptr<Material> default_ui_;
};

}  // namespace vt
