/*
 * Turns JSON scene and prefab documents into GameObjects and components, recording each problem
 * with its file and place and carrying on with the rest where it can. Work runs in two passes per
 * file: staging makes the objects and queues a job for each component's "fields", then run_jobs
 * fills those fields in, so a reference may name an object that comes later in the file. Scene
 * text goes through SceneStream, which builds and stages one top-level object at a time. A prefab
 * instance is staged as a file of its own, nested in the current one, before the instance's
 * overrides are applied. file_ names the file being worked on, and problem(), walk() and the job
 * queue depend on it.
 */
#include "engine/reflect/scene_stager.h"

#include <algorithm>
#include <iterator>

#include <fmt/format.h>

#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/reflect/reflection.h"

namespace vt {
namespace {

using Keys = std::span<const std::string_view>;
// Unknown keys are checked against these lists. An entry under "overrides" is checked with this
// one as well, so it cannot hold "prefab" or "overrides" of its own.
constexpr std::string_view kNodeKeys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"};
constexpr std::string_view kInstanceKeys[] = {"prefab", "name", "tag", "layer", "active", "position", "rotation", "scale",
                                "components", "children", "overrides"};
// For components of a plain object, which are all new ones; "index" and "add" make sense only
// where a component may already exist.
constexpr std::string_view kComponentKeys[] = {"type", "enabled", "fields"};
constexpr std::string_view kOverrideComponentKeys[] = {"type", "index", "add", "enabled", "fields"};

// Joins the keys for a message: {"name", "objects"} gives "name, objects".
std::string key_list(Keys keys) {
    std::string out;
    for (auto k : keys) out += (out.empty() ? "" : ", ") + std::string(k);
    return out;
}

}  // namespace

// Stages a document that is already parsed. Jobs keep pointers into doc, which is sound because
// run_jobs is called before this returns.
void SceneStager::stage_scene(const Json& doc, const std::string& file, StagedScene& out) {
    File f;
    f.name = file;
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
            // An element that cannot be staged gives null and is left out of the roots, but i
            // still counts it, so reported places match the list in the file.
            for (std::size_t i = 0; i < objects.size(); ++i)
                if (GameObject* o = stage_node(objects[i], JsonLoc(at, i), nullptr, 0)) f.roots.push_back(o);
        }
    }
    // Must come after the loop: paths in fields are looked up among f.roots, which is complete
    // only now.
    run_jobs(f);
    out.roots = f.roots;
    file_ = nullptr;
}

// ----- a scene file read as a stream ----------------------------------------------------------

namespace {

// Walks the text for the parser and keeps where it has read to, so that pieces of it can be cut
// out: the parser reads one character past a value only for numbers and words, never past an
// object's braces.
class TextCursor {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    TextCursor(const char* p, const char** read_to) : p_(p), read_to_(read_to) {}
    reference operator*() const { return *p_; }
    // Copies of a cursor share read_to_, so whichever copy the parser advances, the stream sees
    // how far the text has been read.
    TextCursor& operator++() {
        *read_to_ = ++p_;
        return *this;
    }
    TextCursor operator++(int) {
        TextCursor was = *this;
        ++*this;
        return was;
    }
    bool operator==(const TextCursor& o) const { return p_ == o.p_; }
    bool operator!=(const TextCursor& o) const { return p_ != o.p_; }

private:
    const char* p_;
    const char** read_to_;
};

}  // namespace

// The reader's side of the stream: the top level of a scene is followed key by key; each element
// of "objects" is built into a document of its own (its components' "fields" objects left in the
// text, marked by a binary value naming the piece) and handed to the stager when it closes.
class SceneStream final : public nlohmann::json_sax<Json> {
public:
    SceneStream(SceneStager& stager, std::string_view text) : stager_(stager), begin_(text.data()), read_to_(text.data()) {}

    TextCursor cursor(std::size_t at) { return TextCursor(begin_ + at, &read_to_); }

    // What the top level held, for the stager to report as a whole read would.
    bool whole_read = false;  // the document is not an object: it was read whole into `whole`
    Json whole;
    std::vector<std::string> unknown_keys;
    bool has_name = false;
    Json name;
    bool objects_listed = false;  // "objects" was a list, staged as it was read
    bool has_objects = false;
    Json objects;                 // "objects" when it is not a list
    int objects_keys = 0;
    std::string error;            // why the text is not JSON

    bool null() override { return value(Json()); }
    bool boolean(bool v) override { return value(Json(v)); }
    bool number_integer(number_integer_t v) override { return value(Json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return value(Json(v)); }
    bool number_float(number_float_t v, const string_t&) override { return value(Json(v)); }
    bool string(string_t& v) override { return value(Json(std::move(v))); }
    bool binary(binary_t& v) override { return value(Json::binary(std::vector<std::uint8_t>(v.begin(), v.end()))); }

    // The order of the tests matters. An object inside skipped fields only deepens the count, and
    // a "fields" object is caught before anything is built for it.
    bool start_object(std::size_t) override {
        if (level_ == 0 && !building_) {
            ++level_;  // the scene's own object, followed key by key
            return true;
        }
        if (!begin_value()) return true;
        if (skipping_) {
            ++skipping_;
            return true;
        }
        if (fields_next_) {
            // A component's fields: left in the text; its opening brace was the last character read.
            fields_next_ = false;
            // Counts open containers within the skipped piece: for {"a":[1]} it goes 1, 2, 1, 0,
            // and the piece ends at 0.
            skipping_ = 1;
            // read_to_ is one past the brace. With the brace at offset 5, read_to_ stands at 6 and
            // the piece starts at 5.
            skip_from_ = static_cast<std::size_t>(read_to_ - begin_) - 1;
            return true;
        }
        // An object is a component when it sits directly in a "components" list. Only in such an
        // object does the key "fields" leave its value in the text.
        const bool component = !stack_.empty() && roles_.back() == Role::components;
        stack_.push_back(place(Json(Json::value_t::object)));
        roles_.push_back(component ? Role::component : Role::plain);
        next_role_ = Role::plain;
        return true;
    }
    bool key(string_t& k) override {
        if (!building_) {
            top_key(k);
            return true;
        }
        if (skipping_) return true;
        // operator[] makes a null entry that place() later fills. A repeated key gets the same
        // entry, so its last value wins.
        slot_ = &(*stack_.back())[k];
        fields_next_ = roles_.back() == Role::component && k == "fields";
        next_role_ = k == "components" ? Role::components : Role::plain;
        return true;
    }
    bool end_object() override {
        if (!building_) {
            --level_;
            return true;
        }
        if (skipping_) {
            if (--skipping_ == 0) {
                // The closing brace was the last character read.
                auto& pieces = stager_.file_->pieces;
                // The piece's index travels as the binary subtype; stage_components reads it back
                // from there into a Job. It must be taken before the push_back below, so that it
                // equals the new piece's position.
                place(Json::binary({}, pieces.size()));
                // The end is exclusive, so the piece covers both braces and can be parsed as a
                // document by itself.
                pieces.push_back({skip_from_, static_cast<std::size_t>(read_to_ - begin_)});
                end_value();
            }
            return true;
        }
        return close();
    }
    bool start_array(std::size_t) override {
        if (!building_ && level_ == 1 && target_ == Target::objects) {
            // The scene's objects, staged one by one.
            objects_listed = true;
            has_objects = true;
            ++level_;
            return true;
        }
        if (!begin_value()) return true;
        if (skipping_) {
            ++skipping_;
            return true;
        }
        // A "fields" value that is a list is built like any other, so that stage_components can
        // report its kind. The same holds for plain values, in value().
        fields_next_ = false;
        stack_.push_back(place(Json(Json::value_t::array)));
        roles_.push_back(next_role_ == Role::components ? Role::components : Role::plain);
        next_role_ = Role::plain;
        return true;
    }
    bool end_array() override {
        if (!building_) {
            --level_;  // the end of the objects
            return true;
        }
        // No test for zero is needed here: a skipped piece starts with an object, so its outermost
        // closing is in end_object.
        if (skipping_) {
            --skipping_;
            return true;
        }
        return close();
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        error = e.what();
        // Returning false stops the parser, and stage_scene_text then reports the error kept here.
        return false;
    }

private:
    enum class Role : std::uint8_t { plain, components, component };
    enum class Target : std::uint8_t { whole, name, objects, other };

    void top_key(const std::string& k) {
        if (k == "name") {
            target_ = Target::name;
            has_name = true;
            // Clears what an earlier "name" left, so the last one counts.
            name = Json();
        } else if (k == "objects") {
            target_ = Target::objects;
            // Counted rather than flagged, so that stage_scene_text can report a repeated key; the
            // built document would not show it.
            ++objects_keys;
        } else {
            target_ = Target::other;
            unknown_keys.push_back(k);
        }
    }

    // Starts a value: at the top it opens a document for it. False when the value is dropped.
    bool begin_value() {
        // While a document is being built, nested values change nothing here. Otherwise level_
        // tells what starts: 0 is the whole document, 1 the value of a top-level key, 2 an element
        // of "objects".
        if (!building_) {
            building_ = true;
            if (level_ == 0) {
                target_ = Target::whole;
                whole_read = true;
            }
            if (level_ == 2) element_ = Json();
        }
        return true;
    }
    // Where the root of the document being built is stored. "objects" has two places: at level 2
    // an element, at level 1 a value that is not a list and is kept for the error message.
    Json* target() {
        switch (target_) {
            case Target::whole: return &whole;
            case Target::name: return &name;
            case Target::objects: return level_ == 2 ? &element_ : &objects;
            case Target::other: return &dropped_;
        }
        return &dropped_;
    }
    // Puts a value into the innermost open container and returns its address there, which
    // start_object and start_array push on stack_. The address stays good while that value is
    // open: its parent list grows only after it has closed.
    Json* place(Json&& v) {
        if (stack_.empty()) {
            *target() = std::move(v);
            return target();
        }
        Json& top = *stack_.back();
        if (top.is_array()) {
            top.push_back(std::move(v));
            return &top.back();
        }
        *slot_ = std::move(v);
        return slot_;
    }
    // Handles a scalar, which begins and ends at once. Inside skipped fields it is dropped, since
    // the text keeps it.
    bool value(Json&& v) {
        begin_value();
        if (skipping_) return true;
        fields_next_ = false;
        next_role_ = Role::plain;
        place(std::move(v));
        end_value();
        return true;
    }
    bool close() {
        stack_.pop_back();
        roles_.pop_back();
        end_value();
        return true;
    }
    // A value ended: when it was a whole top-level one, it is done with.
    void end_value() {
        // Only a value that closes with nothing left open completes a document; values nested in
        // it stop here.
        if (!stack_.empty() || skipping_) return;
        building_ = false;
        if (target_ == Target::objects && level_ == 2) {
            // The element can be released right after staging because its components' fields are
            // text pieces, so no job points into element_.
            stager_.stage_top_object(element_, objects_index_++);
            element_ = Json();
        }
        if (target_ == Target::objects && level_ == 1) has_objects = true;
        dropped_ = Json();
    }

    SceneStager& stager_;
    const char* begin_;
    const char* read_to_;
    int level_ = 0;         // containers of the scene's own open (its object, its objects)
    bool building_ = false; // a value below them is being built
    Target target_ = Target::whole;
    Json element_;
    Json dropped_;
    std::size_t objects_index_ = 0;
    // The open containers of the document being built, outermost first. roles_ runs parallel to it
    // and must be pushed and popped together with it.
    std::vector<Json*> stack_;
    std::vector<Role> roles_;
    // Where the next value of the innermost object goes, set by key(). Nested objects overwrite
    // it, which does no harm, as the outer object's next value is preceded by a key of its own.
    Json* slot_ = nullptr;
    Role next_role_ = Role::plain;
    bool fields_next_ = false;
    int skipping_ = 0;
    std::size_t skip_from_ = 0;
};

// Returns false only when the text is not JSON. A true result may still come with problems, for
// example for a document that is a list. The text must stay alive until this returns, because
// run_jobs cuts field pieces out of it.
bool SceneStager::stage_scene_text(std::string_view text, const std::string& file, StagedScene& out) {
    File f;
    f.name = file;
    f.text = text;
    file_ = &f;
    // Everything from this index on was added by this call, so it can be dropped or reordered
    // without touching earlier problems.
    const std::size_t first = problems_.size();
    SceneStream stream(*this, text);
    // The two flags make the parser refuse anything after the document and accept comments in it.
    if (!Json::sax_parse(stream.cursor(0), stream.cursor(text.size()), &stream, Json::input_format_t::json, true, true)) {
        // Not JSON: that one problem, nothing of what was staged before it was found.
        problems_.resize(first);
        problems_.push_back(json_text_problem(file, stream.error));
        file_ = nullptr;
        return false;
    }
    if (stream.whole_read) {
        // stage_scene sets up a File of its own. As the document is not an object here, it only
        // reports the kind it found.
        file_ = nullptr;
        stage_scene(stream.whole, file, out);
        return true;
    }
    // The top level's problems come first, as in a whole read.
    Problems of_objects(std::make_move_iterator(problems_.begin() + static_cast<std::ptrdiff_t>(first)),
                        std::make_move_iterator(problems_.end()));
    problems_.resize(first);
    JsonLoc root;
    // Sorted and without repeats, so that a key given twice is reported once and the order does
    // not depend on the text.
    std::sort(stream.unknown_keys.begin(), stream.unknown_keys.end());
    stream.unknown_keys.erase(std::unique(stream.unknown_keys.begin(), stream.unknown_keys.end()), stream.unknown_keys.end());
    static constexpr std::string_view scene_keys[] = {"name", "objects"};
    for (const std::string& k : stream.unknown_keys)
        problem(JsonLoc(root, k), fmt::format("unknown key '{}' (expected {})", k, key_list(scene_keys)));
    if (stream.has_name) (void)field_io::read_string(stream.name, JsonLoc(root, "name"), *this, out.name);
    if (stream.objects_keys > 1) problem(JsonLoc(root, "objects"), "\"objects\" is given more than once");
    problems_.insert(problems_.end(), std::make_move_iterator(of_objects.begin()), std::make_move_iterator(of_objects.end()));
    if (stream.has_objects && !stream.objects_listed)
        problem(JsonLoc(root, "objects"), "expected a list of objects, got " + field_io::kind_of(stream.objects));
    // Fields wait until the whole text has been read, so paths can lead to any root, also one
    // further down.
    run_jobs(f);
    out.roots = f.roots;
    file_ = nullptr;
    return true;
}

void SceneStager::stage_top_object(const Json& j, std::size_t index) {
    const JsonLoc root;
    const JsonLoc objects(root, "objects");
    if (GameObject* o = stage_node(j, JsonLoc(objects, index), nullptr, 0)) file_->roots.push_back(o);
}

// Stages a prefab under a File of its own, so its problems name its file and its paths start at
// its own root. The caller's file is put back at the end. By the time this returns the prefab's
// fields have been read. before_fields is called between the two passes, and only when there is a
// root.
GameObject* SceneStager::stage_prefab(const std::string& name, const Json& doc, const std::string& file, GameObject* parent,
                                      int depth, const std::function<void(GameObject*)>& before_fields) {
    File f;
    f.name = file;
    File* saved = file_;
    file_ = &f;
    // Marks the prefab as open until its fields are done; stage_instance looks here to refuse a
    // prefab that contains itself.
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

// Looks a path up from the roots of the current file. Inside a prefab the first name is therefore
// that of the prefab's root.
GameObject* SceneStager::find_path(const JsonLoc& at, std::string_view path) {
    return walk(nullptr, path, path, at);
}

GameObject* SceneStager::prefab_template(const JsonLoc& at, std::string_view name) {
    const ContentLibrary::PrefabDoc* doc = usable_doc(at, name);
    if (!doc) return nullptr;
    return lib_.template_for(std::string(name), problems_);
}

// Gives a name lookup for the children of parent, or for the file's roots when parent is null. A
// null result means the caller should scan: either the list is shorter than kIndexFrom, or fields
// are not being read yet and objects may still be added or renamed.
const SceneStager::NameIndex* SceneStager::index_of(const GameObject* parent) {
    if (!indexing_) return nullptr;
    auto add = [](NameIndex& index, GameObject* o) {
        auto [it, fresh] = index.try_emplace(o->name(), o, 0);
        // Keeps the first object of a name and how many share it: children a, b, a give a with
        // count 2, which walk() reports as ambiguous.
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

// Reports each key that is not in the list. The callers here go on regardless, so a misspelt key
// does not hide later problems.
bool SceneStager::check_keys(const Json& j, const JsonLoc& at, Keys keys) {
    bool ok = true;
    for (const auto& [k, v] : j.items()) {
        if (std::find(keys.begin(), keys.end(), k) != keys.end()) continue;
        problem(JsonLoc(at, k), fmt::format("unknown key '{}' (expected {})", k, key_list(keys)));
        ok = false;
    }
    return ok;
}

// Returns the prefab's document, or null after recording why not. The name is checked before the
// library is asked for it.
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
        // The document's own problems are passed on, so they show up for whoever refers to it.
        problems_.insert(problems_.end(), doc.problems.begin(), doc.problems.end());
        return nullptr;
    }
    return &doc;
}

// Follows path one name at a time from the given object, or from the file's roots when that is
// null. For "body/arm" it finds "body", then "arm" among its children. Each name must match
// exactly one object; none or several is a problem and gives null. full is the unshortened path,
// for messages.
GameObject* SceneStager::walk(GameObject* from, std::string_view path, std::string_view full, const JsonLoc& at) {
    GameObject* here = from;
    std::string done;
    while (true) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        // Catches an empty path, a leading or trailing slash and a doubled one: "a/" leaves an
        // empty part after "a".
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

// Says whether more objects fit: with a limit of 100 and 90 made, 10 fit and 11 do not. It counts
// nothing itself; make() and will_make do. Once refused, over_limit_ stays set, so the problem is
// reported once and stage_node makes nothing further.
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

// Unlike room_for, this counts the component as it grants it, so call it once for each one added.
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

// world_ holds the shared ownership; the raw pointers in roots, jobs and indices rely on it.
GameObject* SceneStager::make(GameObject* parent) {
    ++made_;
    auto o = std::make_shared<GameObject>("GameObject");
    if (parent) o->transform().set_parent(&parent->transform(), false);
    world_.push_back(o);
    return o.get();
}

// Makes one object with everything below it, or returns null when nothing could be made. A depth
// equal to kMaxDepth is still accepted.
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
    // Must come before the key check, as an instance allows more keys. A prefab's root may itself
    // be an instance, which comes through here too.
    if (j.contains("prefab")) return stage_instance(j, at, parent, depth);
    check_keys(j, at, kNodeKeys);
    if (!room_for(1, at)) return nullptr;
    GameObject* o = make(parent);
    apply_props(*o, j, at);
    if (j.contains("components")) stage_components(*o, j["components"], JsonLoc(at, "components"), false);
    if (j.contains("children")) stage_children(*o, j["children"], JsonLoc(at, "children"), depth);
    return o;
}

// Stages the prefab, then lays the instance's own settings over it. Problems in those settings do
// not undo the instance; the root is still returned.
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
    // A copy, so that sizing the prefab cannot disturb the stack used to detect cycles.
    std::vector<std::string> open = stack_;
    // Asks for room for the full expansion up front, so an instance that is too large is refused
    // before any of it is made.
    if (!room_for(lib_.expanded_size(name, open), prefab_at)) return nullptr;
    // The prefab's field jobs are finished when this returns. Field overrides below are queued on
    // the enclosing file and run later, which is why they win over the prefab's values.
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
            // Paths here start below the root and leave out its name. Objects are scanned by their
            // current names, so a rename by one entry is seen by the entries after it.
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

// Sets only what is present and reads correctly. This lets an instance or an override keep the
// prefab's values for everything it does not mention.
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
        // Three numbers are taken as Euler angles; anything else goes to the quaternion reader,
        // which also reports a wrong kind.
        if (r.is_array() && r.size() == 3) {
            if (field_io::read_floats(r, here, *this, &v[0], 3, false)) o.transform().set_local_rotation(vt::euler(v));
        } else if (field_io::read_quat(r, here, *this, q)) {
            o.transform().set_local_rotation(q);
        }
    }
}

// Adds components or, when overriding, finds existing ones to change. Either way the fields are
// only queued here. A bad entry is skipped and the next one is still looked at.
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
        // For a plain object each entry is an addition; under an override an entry adds only with
        // "add": true.
        bool add = !overriding;
        if (overriding && e.contains("add") && !field_io::read_bool(e["add"], JsonLoc(here, "add"), *this, add)) continue;
        Component* c = nullptr;
        if (add) {
            if (overriding && e.contains("index")) {
                problem(JsonLoc(here, "index"), "\"index\" picks a component to override; an added one has none");
                continue;
            }
            // The transform comes with the object, so adding another is refused and the message
            // points to the object's own keys.
            if (type->type == std::type_index(typeid(Transform))) {
                problem(type_at, "every object has its transform: set \"position\", \"rotation\" and \"scale\" on the object");
                continue;
            }
            if (!type->create) {
                problem(type_at, fmt::format("a {} cannot be created from scene data (it has no default form)", type_name));
                continue;
            }
            // Leaves the list altogether, since after a refusal no later component would be
            // granted either.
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
            // With two matches, 0 and 1 are valid and 2 is reported. With no match even the
            // default 0 fails, and the problem is placed at the type instead.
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
                // "enabled": true is accepted on any component, as it asks for no change; only
                // false is a problem on one that is not a behaviour.
                if (c->is_behaviour())
                    static_cast<Behaviour*>(c)->set_enabled(enabled);
                else if (!enabled)
                    problem(JsonLoc(here, "enabled"), fmt::format("a {} is not a behaviour and cannot be disabled", type_name));
            }
        }
        if (e.contains("fields")) {
            JsonLoc fields_at(here, "fields");
            const Json& fields = e["fields"];
            // The place is stored as text, because the chain of locations is local to this loop
            // while the job runs later.
            if (fields.is_binary())  // an object left in the streamed file's text
                file_->jobs.push_back(Job{c, nullptr, static_cast<std::size_t>(fields.get_binary().subtype()), fields_at.pointer()});
            else if (!fields.is_object())
                problem(fields_at, "expected an object of field values, got " + field_io::kind_of(fields));
            else
                file_->jobs.push_back(Job{c, &fields, 0, fields_at.pointer()});
        }
    }
}

// Second pass for one file: reads the queued fields into their components, in the order they were
// staged. All of the file's objects must exist by now, as readers may look up paths through
// find_path.
void SceneStager::run_jobs(File& f) {
    // Indices of one file's pass hold until its end: later files may add children.
    child_index_.clear();
    indexing_ = true;
    Json piece;  // one component's fields from the text at a time
    for (const Job& job : f.jobs) {
        Component& c = *job.component;
        const ReflectedType* rt = Reflection::instance().find(c.type_info());
        JsonLoc root(job.where);
        const Json* fields = job.fields;
        if (!fields) {
            // The stream has read this object already, so it parses; a failure is reported all the same.
            const TextPiece& p = f.pieces[job.text_piece];
            if (!parse_json_text(f.text.substr(p.begin, p.end - p.begin), f.name, piece, problems_)) continue;
            fields = &piece;
        }
        for (const auto& [key, value] : fields->items()) {
            JsonLoc here(root, key);
            // A component type without reflection data has no fields, so each key given for it is
            // reported.
            const FieldInfo* fi = rt ? rt->field(key) : nullptr;
            if (!fi) {
                problem(here, fmt::format("{} has no field '{}'", c.type_info().name, key));
                continue;
            }
            fi->read(c, value, here, *this);
        }
        // Runs after all fields of the component have been read, so a rule can compare several of
        // them. It also runs when some failed to read.
        if (rt && rt->check) {
            // The component's own rules for its values, at its place in the file.
            struct Check final : StagedCheck {
                SceneStager& stager;
                const std::string& where;
                Check(SceneStager& s, const std::string& w) : stager(s), where(w) {}
                void problem(std::string_view field, std::string message) override {
                    // Joins the job's place and the field: a place ending in "/fields" with field
                    // "size" ends in "/fields/size".
                    const std::string at = fmt::format("{}/{}", where, field);
                    stager.problem(JsonLoc(at), std::move(message));
                }
                // Charges objects the component says it will make against the same limit as staged
                // ones. If they do not fit, made_ is left alone and over_limit_ stops further
                // staging.
                void will_make(std::string_view field, std::size_t objects) override {
                    const std::string at = fmt::format("{}/{}", where, field);
                    if (stager.room_for(objects, JsonLoc(at))) stager.made_ += objects;
                }
            } check(*this, job.where);
            rt->check(c, check);
        }
    }
    // Staging may go on in the enclosing file after a prefab, so lookups return to scanning and no
    // index outlives the pass.
    indexing_ = false;
    child_index_.clear();
}

}  // namespace vt
