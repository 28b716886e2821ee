#include "engine/reflect/scene_loader.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <span>
#include <sstream>
#include <unordered_map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/reflect/field_codec.h"
#include "engine/reflect/reflection.h"

namespace vt {
namespace {

// Deep enough for any real hierarchy, shallow enough that the staging's recursion is safe.
constexpr int kMaxDepth = 200;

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

struct ContentLibrary::PrefabDoc {
    bool ok = false;
    bool missing = false;
    std::string file;
    Json json;
    Problems problems;
};

// Builds standalone object trees from scene data: first the structure of a file (objects,
// components, prefab instances with their overrides), then the fields of its components, so
// that references may point forwards.
class SceneStager final : public ReadContext {
public:
    SceneStager(ContentLibrary& lib, Problems& problems, std::vector<std::shared_ptr<GameObject>>& world)
        : lib_(lib), problems_(problems), world_(world) {}

    void stage_scene(const Json& doc, const std::string& file, StagedScene& out) {
        File f{file, {}, {}, {}, false};
        file_ = &f;
        JsonLoc root;
        if (!doc.is_object()) {
            problem(root, "expected a scene {\"name\": ..., \"objects\": [...]}, got " + field_io::kind_of(doc));
            return;
        }
        static constexpr std::string_view scene_keys[] = {"name", "objects"};
        check_keys(doc, root, scene_keys);
        if (doc.contains("name")) field_io::read_string(doc["name"], JsonLoc(root, "name"), *this, out.name);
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

    // One prefab document as a tree under `parent`; `before_fields` sees the root once the
    // structure stands (templates register themselves there, so that they may refer to themselves).
    GameObject* stage_prefab(const std::string& name, const Json& doc, const std::string& file, GameObject* parent,
                             int depth, const std::function<void(GameObject*)>& before_fields = {}) {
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

    void problem(const JsonLoc& at, std::string message) override {
        problems_.push_back(Problem{file_ ? file_->name : std::string(), at.pointer(), std::move(message)});
    }

    GameObject* find_path(const JsonLoc& at, std::string_view path) override {
        return walk(nullptr, path, path, at);
    }

    GameObject* prefab_template(const JsonLoc& at, std::string_view name) override {
        const ContentLibrary::PrefabDoc* doc = usable_doc(at, name);
        if (!doc) return nullptr;
        return lib_.template_for(std::string(name), problems_);
    }

private:
    struct Job {
        Component* component;
        const Json* fields;
        std::string where;
    };
    // Objects by name below one parent (or at a file's top level): the first and how many.
    using NameIndex = std::unordered_map<std::string_view, std::pair<GameObject*, int>>;
    struct File {
        std::string name;
        std::vector<GameObject*> roots;
        std::vector<Job> jobs;
        NameIndex root_index;
        bool root_indexed = false;
    };
    static constexpr std::size_t kIndexFrom = 8;  // fewer siblings are searched in place

    ContentLibrary& lib_;
    Problems& problems_;
    std::vector<std::shared_ptr<GameObject>>& world_;
    File* file_ = nullptr;
    std::vector<std::string> stack_;  // prefabs being instanced, for cycles
    std::size_t made_ = 0;            // objects made so far, against the file's limit
    bool over_limit_ = false;
    // Names do not change while fields are read, so paths may use indices then.
    bool indexing_ = false;
    std::unordered_map<const GameObject*, NameIndex> child_index_;

    const NameIndex* index_of(const GameObject* parent) {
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

    bool check_keys(const Json& j, const JsonLoc& at, Keys keys) {
        bool ok = true;
        for (const auto& [k, v] : j.items()) {
            if (std::find(keys.begin(), keys.end(), k) != keys.end()) continue;
            problem(JsonLoc(at, k), fmt::format("unknown key '{}' (expected {})", k, key_list(keys)));
            ok = false;
        }
        return ok;
    }

    // The prefab's document, after checking its name; nullptr after a reported problem.
    const ContentLibrary::PrefabDoc* usable_doc(const JsonLoc& at, std::string_view name) {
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

    // Follows a path of names from the file's top level (from == nullptr) or from an object.
    GameObject* walk(GameObject* from, std::string_view path, std::string_view full, const JsonLoc& at) {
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

    // Whether `more` objects still fit in the file's limit; past it, one problem here and the
    // staging stops making objects.
    bool room_for(std::size_t more, const JsonLoc& at) {
        const std::size_t limit = scene_file_limits().max_objects;
        if (!over_limit_ && made_ + more <= limit) return true;
        if (!over_limit_)
            problem(at, fmt::format("the file expands to more than {} objects (with its prefabs' instances); "
                                    "it is refused before they are made",
                                    limit));
        over_limit_ = true;
        return false;
    }

    GameObject* make(GameObject* parent) {
        ++made_;
        auto o = std::make_shared<GameObject>("GameObject");
        if (parent) o->transform().set_parent(&parent->transform(), false);
        world_.push_back(o);
        return o.get();
    }

    GameObject* stage_node(const Json& j, const JsonLoc& at, GameObject* parent, int depth) {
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

    GameObject* stage_instance(const Json& j, const JsonLoc& at, GameObject* parent, int depth) {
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

    void stage_children(GameObject& o, const Json& j, const JsonLoc& at, int depth) {
        if (!j.is_array()) {
            problem(at, "expected a list of objects, got " + field_io::kind_of(j));
            return;
        }
        for (std::size_t i = 0; i < j.size(); ++i) stage_node(j[i], JsonLoc(at, i), &o, depth + 1);
    }

    void apply_props(GameObject& o, const Json& j, const JsonLoc& at) {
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

    void stage_components(GameObject& o, const Json& j, const JsonLoc& at, bool overriding) {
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

    void run_jobs(File& f) {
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
        }
        indexing_ = false;
        child_index_.clear();
    }
};

// ----- the staged tree into the engine ---------------------------------------------------------

void StagedScene::build(Engine& engine, Transform* parent) const {
    if (!engine.loading()) {
        // Outside a load every added component would be created before its fields are copied.
        log("a staged scene is built only while the engine builds a scene (from a build-list entry)");
        return;
    }
    std::unordered_map<const void*, GameObject*> object_map;
    std::unordered_map<const void*, Component*> component_map;
    std::vector<Component*> made;
    object_map.reserve(objects.size());
    component_map.reserve(objects.size() * 2);

    std::function<void(const GameObject&, Transform*)> copy = [&](const GameObject& src, Transform* into) {
        GameObject& o = engine.create_object(src.name(), into);
        o.set_tag(src.tag());
        o.set_layer(src.layer());
        o.set_active(src.active_self());
        Transform& t = o.transform();
        t.set_local_position(src.transform().local_position());
        t.set_local_rotation(src.transform().local_rotation());
        t.set_local_scale(src.transform().local_scale());
        object_map[&src] = &o;
        component_map[&src.transform()] = &t;
        const auto& comps = src.components();
        for (std::size_t i = 1; i < comps.size(); ++i) {
            const Component& from = *comps[i];
            Component* c = o.add_component(from.type_info());
            if (!c) continue;
            if (const ReflectedType* rt = Reflection::instance().find(from.type_info())) {
                if (rt->assign) rt->assign(*c, from);
                if (rt->has_properties())
                    for (const FieldInfo& f : rt->fields)
                        if (f.property) f.property->copy(*c, from);
            }
            if (c->is_behaviour() && !from.enabled()) static_cast<Behaviour*>(c)->set_enabled(false);
            component_map[&from] = c;
            made.push_back(c);
        }
        for (Transform* child : src.transform().children()) copy(child->game_object(), &t);
    };
    for (GameObject* r : roots) copy(*r, parent);

    RefVisitor remap = [&](RefBase& r) {
        if (GameObject* go = r.object_base()) {
            if (auto it = object_map.find(go); it != object_map.end()) r.rebind(it->second);
        } else if (Component* c = r.component_base()) {
            if (auto it = component_map.find(c); it != component_map.end()) r.rebind(it->second);
        }
    };
    for (Component* c : made)
        if (c->type_info().visit_refs) c->type_info().visit_refs(*c, remap);
}

// ----- files -------------------------------------------------------------------------------------

bool parse_json_text(std::string_view text, const std::string& file, Json& out, Problems& problems) {
    try {
        out = Json::parse(text.begin(), text.end(), nullptr, true, true);
        return true;
    } catch (const Json::exception& e) {
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at line 3, column 5: syntax error ..."
        if (auto close = what.find("] "); close != std::string::npos) what = what.substr(close + 2);
        std::string location;
        if (auto at = what.find(" at line "); at != std::string::npos) {
            auto colon = what.find(": ", at);
            if (colon != std::string::npos) {
                location = what.substr(at + 4, colon - at - 4);
                what = what.substr(0, at) + what.substr(colon);
                if (what.starts_with("parse error: ")) what = what.substr(13);
            }
        }
        problems.push_back(Problem{file, location, "not valid JSON: " + what});
        return false;
    }
}

SceneFileLimits& scene_file_limits() {
    static SceneFileLimits limits;
    return limits;
}

bool read_content_file(const std::filesystem::path& file, std::string& out, Problems& problems) {
    auto refuse = [&](std::string why) {
        problems.push_back(Problem{file.string(), "", std::move(why)});
        return false;
    };
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status)) return refuse("cannot be read (no such file?)");
    // A device, a pipe or a folder may never end or never answer: only regular files are read.
    if (!std::filesystem::is_regular_file(status)) return refuse("is not a regular file; only files are read");
    const std::uintmax_t limit = scene_file_limits().max_file_bytes;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) return refuse("cannot be read (" + ec.message() + ")");
    if (size > limit) return refuse(fmt::format("is {} bytes, above the limit of {} bytes for one file", size, limit));
    std::ifstream in(file, std::ios::binary);
    if (!in) return refuse("cannot be read (no such file?)");
    // Read no more than the limit even if the file grows meanwhile.
    out.assign(static_cast<std::size_t>(size), '\0');
    in.read(out.data(), static_cast<std::streamsize>(size));
    out.resize(static_cast<std::size_t>(in.gcount()));
    if (in.peek() != std::char_traits<char>::eof() && out.size() == limit)
        return refuse(fmt::format("grew above the limit of {} bytes for one file while being read", limit));
    return true;
}

bool read_json_file(const std::filesystem::path& file, Json& out, Problems& problems) {
    std::string text;
    if (!read_content_file(file, text, problems)) return false;
    return parse_json_text(text, file.string(), out, problems);
}

std::string refusal_line(const std::string& what, const Problems& problems) {
    if (problems.empty()) return what + " refused";
    std::string line = fmt::format("{} refused, nothing loaded: {}", what, problems.front().text());
    if (problems.size() > 1) line += fmt::format(" (and {} more; see vantage validate)", problems.size() - 1);
    return line;
}

bool valid_prefab_name(std::string_view name) {
    if (name.empty() || name.size() > 128) return false;
    for (std::size_t start = 0; start <= name.size();) {
        std::size_t end = std::min(name.find('/', start), name.size());
        std::string_view part = name.substr(start, end - start);
        if (part.empty() || part.front() == '.' || part.front() == ' ') return false;
        if (!std::all_of(part.begin(), part.end(), [](char c) {
                return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                       c == '_' || c == '-' || c == '.';
            }))
            return false;
        start = end + 1;
    }
    return true;
}

std::string prefab_name_of(const std::filesystem::path& content_dir, const std::filesystem::path& file) {
    std::filesystem::path rel = file.lexically_normal().lexically_relative((content_dir / "prefabs").lexically_normal());
    if (rel.empty() || *rel.begin() == "..") return "";
    rel.replace_extension();
    return rel.generic_string();
}

namespace {

void drop_duplicates(Problems& problems, std::size_t from) {
    std::set<std::string> seen;
    std::size_t w = from;
    for (std::size_t i = from; i < problems.size(); ++i)
        if (seen.insert(problems[i].text()).second) {
            if (w != i) problems[w] = std::move(problems[i]);
            ++w;
        }
    problems.resize(w);
}

}  // namespace

// ----- the library -------------------------------------------------------------------------------

ContentLibrary::ContentLibrary(std::filesystem::path content_dir) : dir_(std::move(content_dir)) {}
ContentLibrary::~ContentLibrary() = default;

std::filesystem::path ContentLibrary::prefab_path(std::string_view name) const {
    return dir_ / "prefabs" / (std::string(name) + ".json");
}

const ContentLibrary::PrefabDoc& ContentLibrary::prefab_doc(const std::string& name) {
    auto it = docs_.find(name);
    if (it != docs_.end()) return *it->second;
    auto doc = std::make_unique<PrefabDoc>();
    std::filesystem::path path = prefab_path(name);
    doc->file = path.string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        doc->missing = true;
    } else {
        doc->ok = read_json_file(path, doc->json, doc->problems);
    }
    return *docs_.emplace(name, std::move(doc)).first->second;
}

std::size_t ContentLibrary::expanded_size(const std::string& name, std::vector<std::string>& open) {
    if (auto it = expanded_sizes_.find(name); it != expanded_sizes_.end()) return it->second;
    // A prefab that contains itself is reported by the staging; it counts nothing here.
    if (std::find(open.begin(), open.end(), name) != open.end()) return 0;
    const PrefabDoc& doc = prefab_doc(name);
    if (!doc.ok) return 0;
    open.push_back(name);
    const std::size_t n = expanded_size(doc.json, open, 0);
    open.pop_back();
    expanded_sizes_.emplace(name, n);
    return n;
}

std::size_t ContentLibrary::expanded_size(const Json& node, std::vector<std::string>& open, int depth) {
    const std::size_t cap = scene_file_limits().max_objects + 1;
    if (!node.is_object() || depth > kMaxDepth) return 0;
    std::size_t n = 1;
    if (auto p = node.find("prefab"); p != node.end()) {
        n = p->is_string() && valid_prefab_name(p->get_ref<const std::string&>())
                ? expanded_size(p->get<std::string>(), open)
                : 0;
        if (auto ov = node.find("overrides"); ov != node.end() && ov->is_object())
            for (const auto& [path, o] : ov->items())
                if (o.is_object())
                    if (auto c = o.find("children"); c != o.end() && c->is_array())
                        for (const Json& child : *c) n = std::min(cap, n + expanded_size(child, open, depth + 1));
    }
    if (auto c = node.find("children"); c != node.end() && c->is_array())
        for (const Json& child : *c) n = std::min(cap, n + expanded_size(child, open, depth + 1));
    return std::min(cap, n);
}

GameObject* ContentLibrary::template_for(const std::string& name, Problems& problems) {
    if (auto it = templates_.find(name); it != templates_.end()) return it->second;
    const PrefabDoc& doc = prefab_doc(name);
    if (!doc.ok) {
        if (doc.missing) problems.push_back(Problem{doc.file, "", "no such prefab file"});
        problems.insert(problems.end(), doc.problems.begin(), doc.problems.end());
        return nullptr;
    }
    std::vector<std::shared_ptr<GameObject>> world;
    Problems local;
    SceneStager stager(*this, local, world);
    GameObject* root = stager.stage_prefab(name, doc.json, doc.file, nullptr, 0,
                                           [&](GameObject* r) { templates_[name] = r; });
    if (!root || !local.empty()) {
        templates_.erase(name);
        problems.insert(problems.end(), local.begin(), local.end());
        return nullptr;
    }
    template_objects_.insert(template_objects_.end(), world.begin(), world.end());
    return root;
}

std::shared_ptr<StagedScene> ContentLibrary::stage_scene_text(std::string_view text, const std::string& file,
                                                              Problems& problems) {
    const std::size_t before = problems.size();
    Json doc;
    if (!parse_json_text(text, file, doc, problems)) return nullptr;
    auto staged = std::make_shared<StagedScene>();
    SceneStager stager(*this, problems, staged->objects);
    stager.stage_scene(doc, file, *staged);
    drop_duplicates(problems, before);
    return problems.size() == before ? staged : nullptr;
}

std::shared_ptr<StagedScene> ContentLibrary::stage_scene_file(const std::filesystem::path& file, Problems& problems) {
    std::string text;
    if (!read_content_file(file, text, problems)) return nullptr;
    return stage_scene_text(text, file.string(), problems);
}

bool ContentLibrary::check_prefab_file(const std::filesystem::path& file, Problems& problems) {
    const std::size_t before = problems.size();
    Json doc;
    if (!read_json_file(file, doc, problems)) return false;
    std::vector<std::shared_ptr<GameObject>> world;
    SceneStager stager(*this, problems, world);
    std::string name = prefab_name_of(dir_, file);
    stager.stage_prefab(name.empty() ? file.stem().string() : name, doc, file.string(), nullptr, 0);
    drop_duplicates(problems, before);
    return problems.size() == before;
}

bool ContentLibrary::build_scene(const std::filesystem::path& file, Engine& engine) {
    Problems problems;
    auto staged = stage_scene_file(file, problems);
    if (!staged) {
        log(refusal_line("scene file " + file.string(), problems));
        return false;
    }
    staged->build(engine);
    return true;
}

SceneDefinition ContentLibrary::definition(std::string name, std::filesystem::path file) {
    return SceneDefinition{std::move(name),
                           [self = shared_from_this(), file](Scene&, Engine& engine) { self->build_scene(file, engine); }};
}

GameObject* ContentLibrary::prefab(std::string_view name) {
    Problems problems;
    GameObject* t = nullptr;
    if (!valid_prefab_name(name))
        problems.push_back(Problem{std::string(name), "", "not a prefab name (letters, digits, space, '_', '-', '.')"});
    else
        t = template_for(std::string(name), problems);
    if (!t) {
        drop_duplicates(problems, 0);
        log(refusal_line(fmt::format("prefab '{}'", name), problems));
    }
    return t;
}

GameObject* ContentLibrary::instantiate(std::string_view prefab_name, const glm::vec3& position, const glm::quat& rotation,
                                        Transform* parent) {
    GameObject* t = prefab(prefab_name);
    return t ? engine().instantiate(*t, position, rotation, parent) : nullptr;
}

std::string ContentLibrary::template_name(const GameObject& root) const {
    for (const auto& [name, t] : templates_)
        if (t == &root) return name;
    return {};
}

}  // namespace vt
