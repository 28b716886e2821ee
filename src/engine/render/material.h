#pragma once
// How a surface is drawn: a shader by name, named colour properties ("_Color", "_TintColor", ...),
// a main texture with its tiling and offset. Materials are shared between renderers and images;
// a change to a shared material shows on everything that uses it (see Renderer::material for a
// private copy).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace vt {

class Material {
public:
    static constexpr std::string_view main_color_property = "_Color";

    explicit Material(std::string name = "Material", std::string shader = "Standard");

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& shader() const { return shader_; }
    void set_shader(std::string shader) { shader_ = std::move(shader); }

    // Colour properties. A property that was never set reads as opaque white, the neutral tint.
    // Setting an existing property does not allocate.
    bool has_color(std::string_view property) const;
    Color color(std::string_view property) const;
    void set_color(std::string_view property, const Color& c);
    Color color() const { return color(main_color_property); }
    void set_color(const Color& c) { set_color(main_color_property, c); }
    struct ColorProperty {
        std::string name;
        Color value;
    };
    const std::vector<ColorProperty>& color_properties() const { return colors_; }

    // The main texture and its placement: uv = uv * tiling + offset.
    const std::shared_ptr<Texture>& main_texture() const { return main_texture_; }
    void set_main_texture(std::shared_ptr<Texture> t) { main_texture_ = std::move(t); }
    Vec2 main_texture_offset() const { return offset_; }
    void set_main_texture_offset(Vec2 o) { offset_ = o; }
    Vec2 main_texture_scale() const { return tiling_; }
    void set_main_texture_scale(Vec2 s) { tiling_ = s; }

private:
    std::string name_;
    std::string shader_;
    std::vector<ColorProperty> colors_;
    std::shared_ptr<Texture> main_texture_;
    Vec2 offset_{0.f, 0.f};
    Vec2 tiling_{1.f, 1.f};
};

}  // namespace vt
