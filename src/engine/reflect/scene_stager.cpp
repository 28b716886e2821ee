#include "engine/reflect/scene_stager.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/reflect/reflection.h"

namespace vt {
namespace {

using Keys = std::span<const std::string_view>;
constexpr std::string_view kNodeKeys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"};
constexpr std::string_view kInstanceKeys[] = {"prefab", "name", "tag", "layer", "active", "position", "rotation", "scale",
                                "components", "children", "overrides"};
constexpr std::string_view kComponentKeys[] = {"type", "enabled", "fields"};
constexpr std::string_view kOverrideComponentKeys[] = {"type", "index", "add", "enabled", "fields"};

std::string key_list(Keys keys) {
    std::string out;
    for (auto k : keys) out += (out.empty() ? "" : ", ") + std::string(k);
    return out;
}

}  // namespace

void SceneStager::stage_scene(const Json& doc, const std::string& file, StagedScene& out) {
    File f{file, {}, {}, {}, false};
    file_ = &f;
    JsonLoc root;
    if (!doc.is_object()) {
        problem(root, "expected a scene {\"name\": ..., \"objects\": [...]}, got " + field_io::kind_of(doc));
        return;
    }
    static constexpr std::string_view scene_keys[] = {"name", "objects"};
    check_keys(doc, root, scene_keys);
    // A name of the wrong kind is recorded as a problem; staging goes on to find the others.
    if (doc.contains("name")) (void)field_io::read_string(doc["name"], JsonLoc(root, "name"), *this, out.name);
    if (doc.contains("objects")) {
        JsonLoc at(root, "objects");
        const Json& objects = doc["objects"];
        if (!objects.is_array()) {
            problem(at, "expected a list of objects, got " + field_io::kind_of(objects));
        } else {
            for (std::size_t i = 0; i < objects.size(); ++i)
                if (GameObject* o = stage_node(objects[i], JsonLoc(at, i), nullptr, 0)) f.roots.push_back(o);
        }
    }
    run_jobs(f);
    out.roots = f.roots;
    file_ = nullptr;
}

GameObject* SceneStager::stage_prefab(const std::string& name, const Json& doc, const std::string& file, GameObject* parent,
                                      int depth, const std::function<void(GameObject*)>& before_fields) {
    File f{file, {}, {}, {}, false};
    File* saved = file_;
    file_ = &f;
    stack_.push_back(name);
    GameObject* root = stage_node(doc, JsonLoc(), parent, depth);
    if (root) {
        f.roots.push_back(root);
        if (before_fields) before_fields(root);
    }
    run_jobs(f);
    stack_.pop_back();
    file_ = saved;
    return root;
}

void SceneStager::problem(const JsonLoc& at, std::string message) {
    problems_.push_back(Problem{file_ ? file_->name : std::string(), at.pointer(), std::move(message)});
}

GameObject* SceneStager::find_path(const JsonLoc& at, std::string_view path) {
    return walk(nullptr, path, path, at);
}

GameObject* SceneStager::prefab_template(const JsonLoc& at, std::string_view name) {
    const ContentLibrary::PrefabDoc* doc = usable_doc(at, name);
    if (!doc) return nullptr;
    return lib_.template_for(std::string(name), problems_);
}

const SceneStager::NameIndex* SceneStager::index_of(const GameObject* parent) {
    if (!indexing_) return nullptr;
    auto add = [](NameIndex& index, GameObject* o) {
        auto [it, fresh] = index.try_emplace(o->name(), o, 0);
        ++it->second.second;
    };
    if (!parent) {
        if (file_->roots.size() < kIndexFrom) return nullptr;
        if (!file_->root_indexed) {
            for (GameObject* r : file_->roots) add(file_->root_index, r);
            file_->root_indexed = true;
        }
        return &file_->root_index;
    }
    if (parent->transform().children().size() < kIndexFrom) return nullptr;
    auto [it, fresh] = child_index_.try_emplace(parent);
    if (fresh)
        for (Transform* c : parent->transform().children()) add(it->second, &c->game_object());
    return &it->second;
}

bool SceneStager::check_keys(const Json& j, const JsonLoc& at, Keys keys) {
    bool ok = true;
    for (const auto& [k, v] : j.items()) {
        if (std::find(keys.begin(), keys.end(), k) != keys.end()) continue;
        problem(JsonLoc(at, k), fmt::format("unknown key '{}' (expected {})", k, key_list(keys)));
        ok = false;
    }
    return ok;
}

const ContentLibrary::PrefabDoc* SceneStager::usable_doc(const JsonLoc& at, std::string_view name) {
    if (!valid_prefab_name(name)) {
        problem(at, fmt::format("'{}' is not a prefab name (letters, digits, space, '_', '-', '.')", name));
        return nullptr;
    }
    const ContentLibrary::PrefabDoc& doc = lib_.prefab_doc(std::string(name));
    if (doc.missing) {
        problem(at, fmt::format("no prefab '{}' ({} does not exist)", name, doc.file));
        return nullptr;
    }
    if (!doc.ok) {
        problems_.insert(problems_.end(), doc.problems.begin(), doc.problems.end());
        return nullptr;
    }
    return &doc;
}

GameObject* SceneStager::walk(GameObject* from, std::string_view path, std::string_view full, const JsonLoc& at) {
    GameObject* here = from;
    std::string done;
    while (true) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (part.empty()) {
            problem(at, fmt::format("path '{}' has an empty name", full));
            return nullptr;
        }
        GameObject* found = nullptr;
        int count = 0;
        if (const NameIndex* index = index_of(here)) {
            if (auto it = index->find(part); it != index->end()) {
                found = it->second.first;
                count = it->second.second;
            }
        } else {
            auto consider = [&](GameObject* o) {
                if (o->name() != part) return;
                if (!found) found = o;
                ++count;
            };
            if (here) {
                for (Transform* c : here->transform().children()) consider(&c->game_object());
            } else {
                for (GameObject* r : file_->roots) consider(r);
            }
        }
        std::string where = here ? fmt::format("'{}'", here->name()) : std::string("the top level");
        if (count == 0) {
            problem(at, fmt::format("reference '{}' leads nowhere: {} has no object '{}'", full, where, part));
            return nullptr;
        }
        if (count > 1) {
            problem(at, fmt::format("ambiguous path '{}': {} has {} objects named '{}'", full, where, count, part));
            return nullptr;
        }
        here = found;
        if (slash == std::string_view::npos) return here;
        path.remove_prefix(slash + 1);
    }
}

bool SceneStager::room_for(std::size_t more, const JsonLoc& at) {
    const std::size_t limit = scene_file_limits().max_objects;
    if (!over_limit_ && made_ + more <= limit) return true;
    if (!over_limit_)
        problem(at, fmt::format("the file expands to more than {} objects (with its prefabs' instances); "
                                "it is refused before they are made",
                                limit));
    over_limit_ = true;
    return false;
}

bool SceneStager::room_for_component(const JsonLoc& at) {
    const std::size_t limit = scene_file_limits().max_components;
    if (!over_limit_ && components_made_ < limit) {
        ++components_made_;
        return true;
    }
    if (!over_limit_)
        problem(at, fmt::format("the file has more than {} components (with its prefabs' instances); it is refused", limit));
    over_limit_ = true;
    return false;
}

GameObject* SceneStager::make(GameObject* parent) {
    ++made_;
    auto o = std::make_shared<GameObject>("GameObject");
    if (parent) o->transform().set_parent(&parent->transform(), false);
    world_.push_back(o);
    return o.get();
}

GameObject* SceneStager::stage_node(const Json& j, const JsonLoc& at, GameObject* parent, int depth) {
    if (over_limit_) return nullptr;
    if (depth > kMaxDepth) {
        problem(at, fmt::format("objects are nested deeper than {} levels", kMaxDepth));
        return nullptr;
    }
    if (!j.is_object()) {
        problem(at, "expected an object, got " + field_io::kind_of(j));
        return nullptr;
    }
    if (j.contains("prefab")) return stage_instance(j, at, parent, depth);
    check_keys(j, at, kNodeKeys);
    if (!room_for(1, at)) return nullptr;
    GameObject* o = make(parent);
    apply_props(*o, j, at);
    if (j.contains("components")) stage_components(*o, j["components"], JsonLoc(at, "components"), false);
    if (j.contains("children")) stage_children(*o, j["children"], JsonLoc(at, "children"), depth);
    return o;
}

GameObject* SceneStager::stage_instance(const Json& j, const JsonLoc& at, GameObject* parent, int depth) {
    check_keys(j, at, kInstanceKeys);
    JsonLoc prefab_at(at, "prefab");
    std::string name;
    if (!field_io::read_string(j["prefab"], prefab_at, *this, name)) return nullptr;
    if (std::find(stack_.begin(), stack_.end(), name) != stack_.end()) {
        problem(prefab_at, fmt::format("prefab '{}' contains itself", name));
        return nullptr;
    }
    const ContentLibrary::PrefabDoc* doc = usable_doc(prefab_at, name);
    if (!doc) return nullptr;
    std::vector<std::string> open = stack_;
    if (!room_for(lib_.expanded_size(name, open), prefab_at)) return nullptr;
    GameObject* root = stage_prefab(name, doc->json, doc->file, parent, depth);
    if (!root) return nullptr;
    apply_props(*root, j, at);
    if (j.contains("components")) stage_components(*root, j["components"], JsonLoc(at, "components"), true);
    if (j.contains("children")) stage_children(*root, j["children"], JsonLoc(at, "children"), depth);
    if (j.contains("overrides")) {
        JsonLoc ov_at(at, "overrides");
        const Json& ov = j["overrides"];
        if (!ov.is_object()) {
            problem(ov_at, "expected {\"path/below/the/root\": {...}}, got " + field_io::kind_of(ov));
            return root;
        }
        for (const auto& [path, node] : ov.items()) {
            JsonLoc here(ov_at, path);
            GameObject* target = walk(root, path, path, here);
            if (!target) continue;
            if (!node.is_object()) {
                problem(here, "expected an object of overrides, got " + field_io::kind_of(node));
                continue;
            }
            check_keys(node, here, kNodeKeys);
            apply_props(*target, node, here);
            if (node.contains("components"))
                stage_components(*target, node["components"], JsonLoc(here, "components"), true);
            if (node.contains("children")) stage_children(*target, node["children"], JsonLoc(here, "children"), depth + 1);
        }
    }
    return root;
}

void SceneStager::stage_children(GameObject& o, const Json& j, const JsonLoc& at, int depth) {
    if (!j.is_array()) {
        problem(at, "expected a list of objects, got " + field_io::kind_of(j));
        return;
    }
    for (std::size_t i = 0; i < j.size(); ++i) stage_node(j[i], JsonLoc(at, i), &o, depth + 1);
}

void SceneStager::apply_props(GameObject& o, const Json& j, const JsonLoc& at) {
    std::string s;
    if (j.contains("name") && field_io::read_string(j["name"], JsonLoc(at, "name"), *this, s)) o.set_name(s);
    if (j.contains("tag") && field_io::read_string(j["tag"], JsonLoc(at, "tag"), *this, s)) o.set_tag(s);
    std::int64_t layer = 0;
    if (j.contains("layer") && field_io::read_integer(j["layer"], JsonLoc(at, "layer"), *this, 0, 31, "layer", layer))
        o.set_layer(static_cast<int>(layer));
    bool active = true;
    if (j.contains("active") && field_io::read_bool(j["active"], JsonLoc(at, "active"), *this, active)) o.set_active(active);
    glm::vec3 v{};
    if (j.contains("position") && field_io::read_floats(j["position"], JsonLoc(at, "position"), *this, &v[0], 3, false))
        o.transform().set_local_position(v);
    if (j.contains("scale") && field_io::read_floats(j["scale"], JsonLoc(at, "scale"), *this, &v[0], 3, false))
        o.transform().set_local_scale(v);
    if (j.contains("rotation")) {
        const Json& r = j["rotation"];
        JsonLoc here(at, "rotation");
        glm::quat q = kIdentity;
        if (r.is_array() && r.size() == 3) {
            if (field_io::read_floats(r, here, *this, &v[0], 3, false)) o.transform().set_local_rotation(vt::euler(v));
        } else if (field_io::read_quat(r, here, *this, q)) {
            o.transform().set_local_rotation(q);
        }
    }
}

void SceneStager::stage_components(GameObject& o, const Json& j, const JsonLoc& at, bool overriding) {
    if (!j.is_array()) {
        problem(at, "expected a list of components, got " + field_io::kind_of(j));
        return;
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        const Json& e = j[i];
        JsonLoc here(at, i);
        if (!e.is_object()) {
            problem(here, "expected a component {\"type\": ..., \"fields\": {...}}, got " + field_io::kind_of(e));
            continue;
        }
        check_keys(e, here, overriding ? Keys(kOverrideComponentKeys) : Keys(kComponentKeys));
        JsonLoc type_at(here, "type");
        if (!e.contains("type")) {
            problem(here, "a component needs \"type\"");
            continue;
        }
        std::string type_name;
        if (!field_io::read_string(e["type"], type_at, *this, type_name)) continue;
        const TypeInfo* type = TypeRegistry::instance().find(type_name);
        if (!type) {
            problem(type_at, fmt::format("unknown component type '{}'", type_name));
            continue;
        }
        bool add = !overriding;
        if (overriding && e.contains("add") && !field_io::read_bool(e["add"], JsonLoc(here, "add"), *this, add)) continue;
        Component* c = nullptr;
        if (add) {
            if (overriding && e.contains("index")) {
                problem(JsonLoc(here, "index"), "\"index\" picks a component to override; an added one has none");
                continue;
            }
            if (type->type == std::type_index(typeid(Transform))) {
                problem(type_at, "every object has its transform: set \"position\", \"rotation\" and \"scale\" on the object");
                continue;
            }
            if (!type->create) {
                problem(type_at, fmt::format("a {} cannot be created from scene data (it has no default form)", type_name));
                continue;
            }
            if (!room_for_component(here)) return;
            c = o.add_component(*type);
        } else {
            std::vector<Component*> found;
            for (const auto& comp : o.components())
                if (comp->type_info().is_a(*type)) found.push_back(comp.get());
            std::int64_t index = 0;
            if (e.contains("index") &&
                !field_io::read_integer(e["index"], JsonLoc(here, "index"), *this, 0, 1u << 20, "index", index))
                continue;
            if (static_cast<std::size_t>(index) >= found.size()) {
                problem(found.empty() ? type_at : JsonLoc(here, "index"),
                        found.empty() ? fmt::format("'{}' has no {} to override (add one with \"add\": true)", o.name(), type_name)
                                      : fmt::format("'{}' has {} {}; index {} is out of range", o.name(), found.size(), type_name, index));
                continue;
            }
            c = found[static_cast<std::size_t>(index)];
        }
        if (!c) continue;
        if (e.contains("enabled")) {
            bool enabled = true;
            if (field_io::read_bool(e["enabled"], JsonLoc(here, "enabled"), *this, enabled)) {
                if (c->is_behaviour())
                    static_cast<Behaviour*>(c)->set_enabled(enabled);
                else if (!enabled)
                    problem(JsonLoc(here, "enabled"), fmt::format("a {} is not a behaviour and cannot be disabled", type_name));
            }
        }
        if (e.contains("fields")) {
            JsonLoc fields_at(here, "fields");
            if (!e["fields"].is_object())
                problem(fields_at, "expected an object of field values, got " + field_io::kind_of(e["fields"]));
            else
                file_->jobs.push_back(Job{c, &e["fields"], fields_at.pointer()});
        }
    }
}

void SceneStager::run_jobs(File& f) {
    // Indices of one file's pass hold until its end: later files may add children.
    child_index_.clear();
    indexing_ = true;
    for (const Job& job : f.jobs) {
        Component& c = *job.component;
        const ReflectedType* rt = Reflection::instance().find(c.type_info());
        JsonLoc root(job.where);
        for (const auto& [key, value] : job.fields->items()) {
            JsonLoc here(root, key);
            const FieldInfo* fi = rt ? rt->field(key) : nullptr;
            if (!fi) {
                problem(here, fmt::format("{} has no field '{}'", c.type_info().name, key));
                continue;
            }
            fi->read(c, value, here, *this);
        }
        if (rt && rt->check) {
            // The component's own rules for its values, at its place in the file.
            struct Check final : StagedCheck {
                SceneStager& stager;
                const std::string& where;
                Check(SceneStager& s, const std::string& w) : stager(s), where(w) {}
                void problem(std::string_view field, std::string message) override {
                    const std::string at = fmt::format("{}/{}", where, field);
                    stager.problem(JsonLoc(at), std::move(message));
                }
                void will_make(std::string_view field, std::size_t objects) override {
                    const std::string at = fmt::format("{}/{}", where, field);
                    if (stager.room_for(objects, JsonLoc(at))) stager.made_ += objects;
                }
            } check(*this, job.where);
            rt->check(c, check);
        }
    }
    indexing_ = false;
    child_index_.clear();
}

}  // namespace vt
