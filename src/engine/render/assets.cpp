/*
 * Keeps one shared instance per name for textures, sprites and materials, making it on first
 * request and holding it for as long as the registry lives.
 */
#include "engine/render/assets.h"

namespace vt {
namespace {

// T can't be deduced and is named by the caller. The tables' transparent comparison lets a
// string_view be looked up without building a string.
template <class T, class Table>
std::shared_ptr<T> find_in(const Table& table, std::string_view name) {
    auto it = table.find(name);
    return it == table.end() ? nullptr : it->second;
}

}  // namespace

std::shared_ptr<Texture> Assets::texture(std::string_view name) {
    if (auto t = find_in<Texture>(textures_, name)) return t;
    auto t = std::make_shared<Texture>();
    t->name = std::string(name);
    textures_.emplace(t->name, t);
    return t;
}

std::shared_ptr<Sprite> Assets::sprite(std::string_view name) {
    if (auto s = find_in<Sprite>(sprites_, name)) return s;
    auto s = std::make_shared<Sprite>();
    s->name = std::string(name);
    // Asking for a sprite therefore also registers a texture of that name if there was none.
    s->texture = texture(name);
    sprites_.emplace(s->name, s);
    return s;
}

std::shared_ptr<Material> Assets::material(std::string_view name) {
    if (auto m = find_in<Material>(materials_, name)) return m;
    auto m = std::make_shared<Material>(std::string(name));
    // The key is a copy of the name, so a later set_name leaves the material filed under its first
    // name.
    materials_.emplace(m->name(), m);
    return m;
}

std::shared_ptr<Texture> Assets::find_texture(std::string_view name) const { return find_in<Texture>(textures_, name); }
std::shared_ptr<Sprite> Assets::find_sprite(std::string_view name) const { return find_in<Sprite>(sprites_, name); }
std::shared_ptr<Material> Assets::find_material(std::string_view name) const {
    return find_in<Material>(materials_, name);
}

const std::shared_ptr<Material>& Assets::default_ui_material() {
    // Held outside the materials_ table, so material() and find_material() don't return this
    // instance.
    if (!default_ui_) default_ui_ = std::make_shared<Material>("Default UI Material", "UI/Default");
    return default_ui_;
}

}  // namespace vt
