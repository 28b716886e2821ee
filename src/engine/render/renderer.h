#pragma once
// Draws a mesh (by name) with a list of materials. The enabled flag is the shown flag.
//
// Materials come in two kinds: the shared ones, which several renderers may use, and private
// copies. material() and materials() make this renderer's own copy of a shared material the
// first time they are asked (so a tint set through them shows on this renderer only);
// shared_material() hands out the shared one itself (a change shows everywhere it is used).
#include <memory>
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/render_list.h"

namespace vt {

class Renderer : public Behaviour {
public:
    // What is drawn, by name: a built-in mesh ("cube", "sphere", ...) or a model file under
    // content/models ("guns/pistol" or "guns/pistol.glb").
    std::string mesh;
    // One node of the model (with the nodes below it), drawn where it sits in the model; empty:
    // the whole model.
    std::string node;
    // Whether it casts the sun's shadow (a ground that shadows nothing need not be drawn into it).
    bool cast_shadows = true;

    Renderer() = default;
    // A copy uses the same materials, all of them as shared ones.
    Renderer(const Renderer& o)
        : Behaviour(o), mesh(o.mesh), node(o.node), cast_shadows(o.cast_shadows), materials_(o.materials_),
          own_(o.materials_.size(), false) {}

    bool shown() const { return enabled(); }
    void set_shown(bool on) { set_enabled(on); }
    // Shown and on an active object.
    bool visible() const { return is_active_and_enabled(); }

    // The first material slot.
    std::shared_ptr<Material> shared_material() const;
    void set_shared_material(std::shared_ptr<Material> m);
    Material* material();  // nullptr when the renderer has no material
    void set_material(std::shared_ptr<Material> m);  // becomes this renderer's own

    const std::vector<std::shared_ptr<Material>>& shared_materials() const { return materials_; }
    void set_shared_materials(std::vector<std::shared_ptr<Material>> list);
    // Every slot as this renderer's own copy.
    const std::vector<std::shared_ptr<Material>>& materials();

    void on_enable() override;
    void on_disable() override;

    BOOST_DESCRIBE_CLASS(Renderer, (), (mesh, node, cast_shadows, set_shown), (), ())

private:
    friend class RenderList<Renderer>;
    RenderSlot render_slot_;
    void make_own(std::size_t slot);
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> own_;  // per slot: the material is this renderer's copy
};

}  // namespace vt
