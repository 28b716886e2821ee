/*
 * Turns scene and prefab JSON into objects in the engine. Text is read under a size limit, parsed,
 * and staged by SceneStager into objects outside the engine; StagedScene::build then copies them
 * in, during a load, if the staging added no problem. ContentLibrary keeps three caches keyed by
 * prefab name (parsed documents, templates, object counts), so a prefab used many times is parsed
 * once. Failures travel as entries appended to a Problems list the caller passes in, and become a
 * single log line in build_scene and prefab.
 */
#include "engine/reflect/scene_loader.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <span>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/object_copy.h"
#include "engine/reflect/field_codec.h"
#include "engine/reflect/reflection.h"
#include "engine/reflect/scene_stager.h"

namespace vt {

// ----- the staged tree into the engine ---------------------------------------------------------

void StagedScene::build(Engine& engine, Transform* parent) const {
    if (!engine.loading()) {
        // Outside a load every added component would be created before its fields are copied.
        log("a staged scene is built only while the engine builds a scene (from a build-list entry)");
        return;
    }
    CopyMap map;
    std::vector<Component*> made;
    map.reserve(objects.size(), objects.size() * 2);
    made.reserve(objects.size());

    // A std::function rather than a plain lambda, because the body calls itself for the children.
    // Each object is created before its children, so the new parent transform exists when they
    // need it.
    std::function<void(const GameObject&, Transform*)> copy = [&](const GameObject& src, Transform* into) {
        GameObject& o = engine.create_object(src.name(), into);
        o.set_tag(src.tag());
        o.set_layer(src.layer());
        o.set_active(src.active_self());
        Transform& t = o.transform();
        t.set_local_position(src.transform().local_position());
        t.set_local_rotation(src.transform().local_rotation());
        t.set_local_scale(src.transform().local_scale());
        map.add(src, o);
        map.add(src.transform(), t);
        const auto& comps = src.components();
        // Starts at 1 because slot 0 is the transform, which the new object already has and whose
        // values were set above.
        for (std::size_t i = 1; i < comps.size(); ++i) {
            const Component& from = *comps[i];
            Component* c = o.add_component(from.type_info());
            // A component that could not be added gets no entry in the map or in `made`, and the
            // rest of the object is still copied.
            if (!c) continue;
            if (const ReflectedType* rt = Reflection::instance().find(from.type_info())) {
                // The type's assign runs first, then the fields that go through a property are
                // copied one by one with the property's own copy.
                if (rt->assign) rt->assign(*c, from);
                if (rt->has_properties())
                    for (const FieldInfo& f : rt->fields)
                        if (f.property) f.property->copy(*c, from);
            }
            // Set after the fields are copied. Only the off state is carried over; an enabled
            // source leaves the component as add_component made it.
            if (c->is_behaviour() && !from.enabled()) static_cast<Behaviour*>(c)->set_enabled(false);
            map.add(from, *c);
            made.push_back(c);
        }
        for (Transform* child : src.transform().children()) copy(child->game_object(), &t);
    };
    for (GameObject* r : roots) copy(*r, parent);

    // Has to wait until the whole tree is copied: a component may refer to an object that comes
    // later in the file, which has no entry in the map before then.
    map.repoint(made);
}

// ----- files -------------------------------------------------------------------------------------

Problem json_text_problem(const std::string& file, std::string what) {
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
    return Problem{file, location, "not valid JSON: " + what};
}

bool parse_json_text(std::string_view text, const std::string& file, Json& out, Problems& problems) {
    try {
        // The arguments after the text are no callback, exceptions on, and comments ignored. When
        // parse throws, the assignment never happens and `out` keeps its old value.
        out = Json::parse(text.begin(), text.end(), nullptr, true, true);
        return true;
    } catch (const Json::exception& e) {
        problems.push_back(json_text_problem(file, e.what()));
        return false;
    }
}

// Hands out the one shared instance by reference. Readers fetch it at each use, so a change
// applies from the next read or count.
SceneFileLimits& scene_file_limits() {
    static SceneFileLimits limits;
    return limits;
}

bool read_content_file(const std::filesystem::path& file, std::string& out, Problems& problems) {
    auto refuse = [&](std::string why) {
        problems.push_back(Problem{file.string(), "", std::move(why)});
        return false;
    };
    // The error_code overloads report a failure through `ec` instead of throwing, so a bad path
    // becomes a problem in the list.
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
    // A file that shrank after its size was taken yields fewer bytes; this cuts off the zero
    // filling that was not overwritten.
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

// Shows only the first problem in full. With three problems the line ends in "and 2 more".
std::string refusal_line(const std::string& what, const Problems& problems) {
    if (problems.empty()) return what + " refused";
    std::string line = fmt::format("{} refused, nothing loaded: {}", what, problems.front().text());
    if (problems.size() > 1) line += fmt::format(" (and {} more; see vantage validate)", problems.size() - 1);
    return line;
}

bool valid_prefab_name(std::string_view name) {
    if (name.empty() || name.size() > 128) return false;
    // Takes one part between slashes per turn. "combat/Arrow" gives "combat" (0 to 6), then
    // "Arrow" (7 to 12), and start becomes 13, which ends the loop. The test is `<=` so that a
    // trailing slash, as in "combat/", still yields a last empty part and is refused. Refusing a
    // leading '.' also rules out "..".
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

// Works on the path text alone and never touches the disk. prefabs/combat/Arrow.json under the
// content folder gives "combat/Arrow"; a path that climbs out starts with ".." and gives "".
std::string prefab_name_of(const std::filesystem::path& content_dir, const std::filesystem::path& file) {
    std::filesystem::path rel = file.lexically_normal().lexically_relative((content_dir / "prefabs").lexically_normal());
    if (rel.empty() || *rel.begin() == "..") return "";
    rel.replace_extension();
    return rel.generic_string();
}

namespace {

// Keeps the first of each problem text from index `from` on, in order, and leaves earlier entries
// alone: A, B, A becomes A, B. Repeats are expected, since template_for appends a broken prefab's
// problems again each time it is asked for.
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
// Defined here because destroying `docs_` needs the complete PrefabDoc, which the header only
// declares.
ContentLibrary::~ContentLibrary() = default;

// Joins the name as it stands, so a name from outside must pass valid_prefab_name first, as prefab
// and expanded_size make sure.
std::filesystem::path ContentLibrary::prefab_path(std::string_view name) const {
    return dir_ / "prefabs" / (std::string(name) + ".json");
}

// Missing and malformed files are cached like good ones, so the disk is not consulted again for
// that name. Each document is boxed, so the returned reference stays valid while further prefabs
// are added.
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

// `open` is the stack of prefabs now being counted. It is pushed before the walk and popped after
// it, so the same prefab used twice side by side counts twice and only true nesting is cut off.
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

// Counts the objects a node expands to. A root with one plain child and one instance of a 4-object
// prefab gives 1 + 1 + 4 = 6. Anything that is not an object, or lies deeper than kMaxDepth,
// counts 0.
std::size_t ContentLibrary::expanded_size(const Json& node, std::vector<std::string>& open, int depth) {
    // One above the limit is enough to tell that a file is too large. Clamping each sum to it
    // keeps nested prefabs, which can multiply quickly, from overflowing the count.
    const std::size_t cap = scene_file_limits().max_objects + 1;
    if (!node.is_object() || depth > kMaxDepth) return 0;
    std::size_t n = 1;
    if (auto p = node.find("prefab"); p != node.end()) {
        // The prefab's count replaces the node's own 1, because the instance's root is the
        // prefab's root. Children added through overrides and directly on the instance are then
        // counted on top.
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
    // Problems are gathered separately so that ones already in the caller's list do not make this
    // prefab look broken.
    Problems local;
    SceneStager stager(*this, local, world);
    // The callback enters the root in `templates_` from within the staging, so a later lookup of
    // the same name gets that root instead of staging it again.
    GameObject* root = stager.stage_prefab(name, doc.json, doc.file, nullptr, 0,
                                           [&](GameObject* r) { templates_[name] = r; });
    if (!root || !local.empty()) {
        // `world` is about to release the staged objects, so the entry made by the callback would
        // be left pointing at a destroyed root.
        templates_.erase(name);
        problems.insert(problems.end(), local.begin(), local.end());
        return nullptr;
    }
    // `templates_` holds plain pointers; these shared pointers keep the objects behind them alive
    // as long as the library.
    template_objects_.insert(template_objects_.end(), world.begin(), world.end());
    return root;
}

std::shared_ptr<StagedScene> ContentLibrary::stage_scene_text(std::string_view text, const std::string& file,
                                                              Problems& problems) {
    const std::size_t before = problems.size();
    auto staged = std::make_shared<StagedScene>();
    SceneStager stager(*this, problems, staged->objects);
    if (!stager.stage_scene_text(text, file, *staged)) return nullptr;
    drop_duplicates(problems, before);
    // Dropping duplicates always keeps one of each new problem, so an unchanged count means the
    // staging added none. Problems the caller already had do not count against this scene.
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
    // The result is not needed: `problems` carries the verdict and the staged objects go away with
    // `world`. A file outside the prefabs folder is named by its stem, so other/Arrow.json is
    // checked as "Arrow".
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

// shared_from_this throws unless a shared_ptr already owns the library. The entry holds copies of
// that pointer and of the path, and reads the scene file anew each time it runs.
SceneDefinition ContentLibrary::definition(std::string name, std::filesystem::path file) {
    return SceneDefinition{std::move(name),
                           [self = shared_from_this(), file](Scene& scene, Engine& engine) {
                               scene.set_source_file(file.string());
                               // A refused file is logged by build_scene and leaves the scene empty.
                               (void)self->build_scene(file, engine);
                           }};
}

// The name is checked before any path is made from it. The returned template belongs to the
// library; a failed one is not remembered as a template, so asking again logs again.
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
    // A refused prefab has already been logged by prefab, so nullptr is passed on without another
    // line.
    return t ? engine().instantiate(*t, position, rotation, parent) : nullptr;
}

// Compares addresses, so a copy of a template, or an object below its root, gives "".
std::string ContentLibrary::template_name(const GameObject& root) const {
    for (const auto& [name, t] : templates_)
        if (t == &root) return name;
    return {};
}

}  // namespace vt
