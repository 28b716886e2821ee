/*
 * Writes live objects as the JSON the scene loader reads, leaving out what equals a default.
 * Writer::object recurses through the children and hands each component to component(), which
 * compares its fields with those of a fresh component of the same type. Fields that refer to
 * objects call back into object_name, which turns the target into a path from the written roots or
 * a prefab name. Prefab instances come out as plain objects, without a "prefab" key.
 */
#include "engine/reflect/scene_writer.h"

#include <map>
#include <memory>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/math.h"
#include "engine/reflect/field_codec.h"
#include "engine/reflect/reflection.h"
#include "engine/reflect/scene_loader.h"

namespace vt {
namespace {

class Writer final : public WriteContext {
public:
    Writer(std::vector<const GameObject*> roots, Problems& problems, const ContentLibrary* library)
        : roots_(std::move(roots)), problems_(problems), library_(library) {}

    // Climbs from the target to the nearest written root, then builds the path downwards: the
    // chain Head, Body, Enemy becomes "Enemy/Body/Head". The template check comes first because a
    // template is named by its prefab, not by a path. When no usable path exists, a problem is
    // added and the result is a JSON null.
    Json object_name(const GameObject& target) override {
        if (library_) {
            std::string t = library_->template_name(target);
            if (!t.empty()) return Json{{"prefab", t}};
        }
        std::vector<const GameObject*> chain;
        const GameObject* top = &target;
        for (;;) {
            chain.push_back(top);
            if (std::find(roots_.begin(), roots_.end(), top) != roots_.end()) break;
            Transform* p = top->transform().parent();
            if (!p) {
                problem(fmt::format("'{}' is outside the written objects; its reference is left out", target.name()));
                return nullptr;
            }
            top = &p->game_object();
        }
        std::string path;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const GameObject* o = *it;
            // The count includes the object itself, so 1 means the name is unique. This mirrors
            // the loader, which refuses a path whose name matches several siblings. A root is
            // compared with the other written roots, since these form the top level of the file.
            int same = 0;
            if (it == chain.rbegin()) {
                for (const GameObject* r : roots_) same += r->name() == o->name();
            } else {
                for (Transform* s : o->transform().parent()->children()) same += s->game_object().name() == o->name();
            }
            if (same != 1 || o->name().find('/') != std::string::npos || o->name().empty()) {
                problem(fmt::format("'{}' cannot be named by a path (its name is shared or has a '/')", o->name()));
                return nullptr;
            }
            if (!path.empty()) path += '/';
            path += o->name();
        }
        return path;
    }

    void problem(std::string message) override { problems_.push_back(Problem{"", "", std::move(message)}); }

    Json object(const GameObject& o) {
        Json j = Json::object();
        j["name"] = o.name();
        if (o.tag() != "Untagged") j["tag"] = o.tag();
        if (o.layer() != 0) j["layer"] = o.layer();
        if (!o.active_self()) j["active"] = false;
        const Transform& t = o.transform();
        if (t.local_position() != glm::vec3(0.f)) j["position"] = field_io::write_floats(&t.local_position()[0], 3);
        if (t.local_rotation() != kIdentity) {
            const glm::quat& q = t.local_rotation();
            // The file has w first, so the components are copied by name instead of relying on how
            // glm lays out a quaternion in memory.
            float wxyz[4] = {q.w, q.x, q.y, q.z};
            j["rotation"] = field_io::write_floats(wxyz, 4);
        }
        if (t.local_scale() != glm::vec3(1.f)) j["scale"] = field_io::write_floats(&t.local_scale()[0], 3);
        Json comps = Json::array();
        // Starts at 1 because component 0 is the transform, whose values are already written as
        // keys of the object.
        for (std::size_t i = 1; i < o.components().size(); ++i) comps.push_back(component(*o.components()[i]));
        if (!comps.empty()) j["components"] = std::move(comps);
        Json children = Json::array();
        for (Transform* c : t.children()) children.push_back(object(c->game_object()));
        if (!children.empty()) j["children"] = std::move(children);
        return j;
    }

private:
    Json component(Component& c) {
        Json j = Json::object();
        j["type"] = c.type_info().name;
        if (c.is_behaviour() && !c.enabled()) j["enabled"] = false;
        const ReflectedType* rt = Reflection::instance().find(c.type_info());
        if (!rt || rt->fields.empty()) return j;
        const std::vector<Json>& defaults = defaults_of(c.type_info(), *rt);
        Json fields = Json::object();
        for (std::size_t i = 0; i < rt->fields.size(); ++i) {
            const FieldInfo& f = rt->fields[i];
            Json v = f.write(c, *this);
            // Without defaults the list is empty, the comparison is skipped and every field is
            // written.
            if (i < defaults.size() && v == defaults[i]) continue;
            fields[std::string(f.name)] = std::move(v);
        }
        if (!fields.empty()) j["fields"] = std::move(fields);
        return j;
    }

    // Returns the field values of a new component, in the order of rt.fields so that component()
    // can compare by index. They are made once per type and kept; the reference stays valid
    // because a std::map does not move its entries. The list stays empty for a type that has no
    // create.
    const std::vector<Json>& defaults_of(const TypeInfo& type, const ReflectedType& rt) {
        auto it = defaults_.find(&type);
        if (it != defaults_.end()) return it->second;
        std::vector<Json>& out = defaults_[&type];
        if (type.create) {
            // On an object of its own: property getters may look at the object.
            auto scratch = std::make_shared<GameObject>("defaults");
            if (Component* fresh = scratch->add_component(type))
                for (const FieldInfo& f : rt.fields) out.push_back(f.write(*fresh, *this));
        }
        return out;
    }

    std::vector<const GameObject*> roots_;
    Problems& problems_;
    const ContentLibrary* library_;
    std::map<const TypeInfo*, std::vector<Json>> defaults_;
};

}  // namespace

Json write_scene(const std::vector<GameObject*>& roots, Problems& problems, const ContentLibrary* library) {
    Writer w(std::vector<const GameObject*>(roots.begin(), roots.end()), problems, library);
    Json objects = Json::array();
    for (GameObject* r : roots) objects.push_back(w.object(*r));
    return Json{{"objects", std::move(objects)}};
}

// Gives the bare object without the "objects" wrapper, which is the form of a prefab file; the
// root is the only top-level name for references.
Json write_object(const GameObject& root, Problems& problems, const ContentLibrary* library) {
    Writer w({&root}, problems, library);
    return w.object(root);
}

}  // namespace vt
