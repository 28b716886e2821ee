/*
 * Draws a Dear ImGui panel over the running game, with frame times, the scene tree, the selected
 * object's fields, the store and the log. Events come in through handle() and frame times through
 * record_frame(); draw() then builds and renders the whole panel in one go. A click in the tree
 * sets selected_, which object_panel() reads in the same draw. Field edits travel as JSON: a field
 * is written out, changed by a widget and read back into the component, and a failed read leaves
 * its message in last_problem_. Without ImGui the same methods exist but show nothing.
 */
#include "engine/window/inspector.h"

#if __has_include(<imgui.h>)

#include <algorithm>
#include <cstdio>

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_stdlib.h>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/reflect/context_menu.h"
#include "engine/reflect/field_codec.h"
#include "engine/reflect/reflection.h"
#include "engine/storage/store.h"
#include "engine/window/gl_window.h"

namespace vt::window {
namespace {

// Field values are written and read as in scene files; references name objects by their path of
// names from the top level, as a scene file would.
class InspectorContext final : public ReadContext, public WriteContext {
public:
    explicit InspectorContext(Engine& e) : engine_(e) {}
    // Both overloads overwrite the message, so the latest problem is the one shown.
    void problem(const JsonLoc&, std::string message) override { problem_ = std::move(message); }
    void problem(std::string message) override { problem_ = std::move(message); }
    GameObject* find_path(const JsonLoc& at, std::string_view path) override {
        // Searches by what follows the last slash: "Yard/Lamp" asks the engine for "Lamp", and a
        // name without a slash is used whole.
        GameObject* o = engine_.find(path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1), true);
        if (!o) problem(at, "no object named " + std::string(path));
        return o;
    }
    // Reports a problem and yields null for any name, so a prefab field cannot be pointed at a
    // prefab from the panel.
    GameObject* prefab_template(const JsonLoc& at, std::string_view name) override {
        problem(at, "prefab references cannot be set here (" + std::string(name) + ")");
        return nullptr;
    }
    Json object_name(const GameObject& target) override {
        std::string path = target.name();
        // Climbs the parents and puts each name in front: a Lamp under Gate under Yard becomes
        // "Yard/Gate/Lamp".
        for (Transform* p = target.transform().parent(); p; p = p->parent()) path = p->game_object().name() + "/" + path;
        return path;
    }
    const std::string& last_problem() const { return problem_; }

private:
    Engine& engine_;
    std::string problem_;
};

}  // namespace

// The ImGui context has to exist before the two backends attach to it, and the window's GL context
// before the OpenGL backend.
Inspector::Inspector(GlWindow& window) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // A null name stops ImGui from reading and writing its layout file, so the panel starts at its
    // default place in each run.
    io.IniFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(window.sdl(), window.context());
    // The version line has to match the kind of context the window got, or the backend's shaders
    // will not compile.
    ImGui_ImplOpenGL3_Init(window.es() ? "#version 300 es" : "#version 330 core");
}

Inspector::~Inspector() {
    // Undoes the constructor in reverse. The backends must go while the ImGui context still
    // exists, and the window's GL context must still be alive for the OpenGL objects to be
    // deleted.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

// Returns true when the panel wants the event for itself. ImGui is fed even while the panel is
// closed, so its mouse and key state is current when it opens.
bool Inspector::handle(const SDL_Event& e, bool open) {
    ImGui_ImplSDL2_ProcessEvent(&e);
    if (!open) return false;
    const ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
        case SDL_MOUSEMOTION: return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT: return io.WantCaptureKeyboard;
        default: return false;
    }
}

// A ring: frame_at_ is the slot to write next, which once the ring is full is also the oldest one.
void Inspector::record_frame(float ms) {
    frame_ms_[static_cast<std::size_t>(frame_at_)] = ms;
    frame_at_ = (frame_at_ + 1) % kGraphFrames;
}

void Inspector::draw(Engine& engine) {
    // Moves the captured lines into log_, dropping the oldest beyond kLogLines. Without the clear
    // below, the same lines would be added again on the next draw.
    for (const std::string& line : capture_.lines()) {
        log_.push_back(line);
        if (log_.size() > kLogLines) log_.pop_front();
    }
    capture_.clear();

    // The backends go first because they supply the display size, elapsed time and input that
    // ImGui::NewFrame() works from.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    // Applies to the first appearance only, so the user can move and resize the window afterwards.
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(460, 640), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Inspector")) {
        float scale = engine.time().time_scale();
        if (ImGui::SliderFloat("time scale", &scale, 0.f, 4.f)) engine.time().set_time_scale(scale);
        float worst = 0.f, sum = 0.f;
        for (float m : frame_ms_) {
            worst = std::max(worst, m);
            sum += m;
        }
        char label[96];
        std::snprintf(label, sizeof label, "mean %.2f ms, worst %.2f ms", static_cast<double>(sum / kGraphFrames),
                      static_cast<double>(worst));
        // Passing frame_at_ as the offset makes the plot begin at the oldest frame. The scale
        // reaches at least 20 ms, so a worst frame of 8 ms does not fill the graph.
        ImGui::PlotLines("frame ms", frame_ms_.data(), kGraphFrames, frame_at_, label, 0.f, std::max(worst, 20.f),
                         ImVec2(0, 60));
        if (ImGui::CollapsingHeader("Scenes", ImGuiTreeNodeFlags_DefaultOpen)) scene_tree(engine);
        if (ImGui::CollapsingHeader("Selected", ImGuiTreeNodeFlags_DefaultOpen)) object_panel(engine);
        if (ImGui::CollapsingHeader("Store")) store_panel();
        if (ImGui::CollapsingHeader("Log")) log_panel();
    }
    // End() must be called even when Begin() returned false for a collapsed window.
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void Inspector::scene_tree(Engine& engine) {
    std::vector<Scene*> scenes;
    engine.loaded_scenes(scenes);
    for (Scene* s : scenes) {
        // Using the scene's address as ID keeps two scenes of the same name from sharing their
        // open state.
        ImGui::PushID(s);
        if (ImGui::TreeNodeEx(s->name().c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
            std::vector<GameObject*> roots;
            s->root_objects(roots);
            for (GameObject* o : roots) tree_node(o->transform());
            ImGui::TreePop();
        }
        ImGui::PopID();
    }
}

// Draws one object's row and then its children by recursion. The row's ID is the object's address,
// so siblings with equal names stay apart.
void Inspector::tree_node(Transform& t) {
    GameObject& o = t.game_object();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (t.children().empty()) flags |= ImGuiTreeNodeFlags_Leaf;
    if (selected_.get() == &o) flags |= ImGuiTreeNodeFlags_Selected;
    // The push and the pop below test the same condition and must stay paired, or ImGui's style
    // stack goes out of balance.
    if (!o.active_in_hierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.55f, 1.f));
    const bool opened = ImGui::TreeNodeEx(&o, flags, "%s", o.name().c_str());
    if (!o.active_in_hierarchy()) ImGui::PopStyleColor();
    // A click on the arrow folds or unfolds the row without changing the selection.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selected_ = &o;
    // A leaf reports itself open as well, so it passes through here and gets its TreePop().
    if (opened) {
        for (Transform* c : t.children()) tree_node(*c);
        ImGui::TreePop();
    }
}

void Inspector::object_panel(Engine& engine) {
    GameObject* o = selected_.get();
    if (!o) {
        ImGui::TextDisabled("nothing selected: pick an object in the scene tree");
        return;
    }
    bool active = o->active_self();
    if (ImGui::Checkbox(o->name().c_str(), &active)) o->set_active(active);
    ImGui::SameLine();
    ImGui::TextDisabled("tag %s, layer %d", o->tag().c_str(), o->layer());
    Transform& t = o->transform();
    // The widget edits a copy, and the setter runs only when it reports a change. It is given the
    // address of x and reads three floats in a row from there.
    vt::Vec3 p = t.local_position();
    if (ImGui::DragFloat3("position", &p.x, 0.05f)) t.set_local_position(p);
    vt::Vec3 s = t.local_scale();
    if (ImGui::DragFloat3("scale", &s.x, 0.01f)) t.set_local_scale(s);
    int index = 0;
    // The running index becomes the ImGui ID, so two components of the same type do not share
    // widgets.
    for (const auto& c : o->components()) component_fields(engine, *c, index++);
    if (!last_problem_.empty()) ImGui::TextColored(ImVec4(1.f, 0.5f, 0.4f, 1.f), "%s", last_problem_.c_str());
}

// Shows a component's fields as widgets chosen by the kind of JSON value each one writes, then its
// context-menu buttons. Both ways out must pop the pushed ID.
void Inspector::component_fields(Engine& engine, Component& c, int index) {
    const TypeInfo& info = c.type_info();
    ImGui::PushID(index);
    if (!ImGui::TreeNodeEx(&c, ImGuiTreeNodeFlags_DefaultOpen, "%s", info.name.c_str())) {
        ImGui::PopID();
        return;
    }
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        bool on = b->enabled();
        if (ImGui::Checkbox("enabled", &on)) b->set_enabled(on);
    }
    // A type without reflection data still gets its heading and its context-menu buttons.
    const ReflectedType* rt = Reflection::instance().find(info);
    if (!rt || rt->fields.empty()) ImGui::TextDisabled("no designer fields");
    InspectorContext ctx(engine);
    if (rt)
        for (const FieldInfo& f : rt->fields) {
            const std::string name(f.name);
            Json value = f.write(c, ctx);
            Json edited = value;
            bool changed = false;
            if (value.is_boolean()) {
                bool v = value.get<bool>();
                if ((changed = ImGui::Checkbox(name.c_str(), &v))) edited = v;
            } else if (value.is_number_integer()) {
                long long v = value.get<long long>();
                // The widget holds an int, so larger values are clamped for display: 3000000000
                // shows as 2147483647. Nothing is written back unless the user drags.
                int iv = static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
                if ((changed = ImGui::DragInt(name.c_str(), &iv))) edited = iv;
            } else if (value.is_number()) {
                float v = value.get<float>();
                if ((changed = ImGui::DragFloat(name.c_str(), &v, 0.05f))) edited = v;
            } else if (value.is_array() && value.size() >= 2 && value.size() <= 4 &&
                       std::all_of(value.begin(), value.end(), [](const Json& j) { return j.is_number(); })) {
                float v[4] = {};
                for (std::size_t i = 0; i < value.size(); ++i) v[i] = value[i].get<float>();
                const int n = static_cast<int>(value.size());
                // Leaving out the first letter matches both "color" and "Color". Four numbers
                // under another name get plain drag boxes.
                const bool colour = n == 4 && name.find("olor") != std::string::npos;
                changed = colour ? ImGui::ColorEdit4(name.c_str(), v)
                                 : ImGui::DragScalarN(name.c_str(), ImGuiDataType_Float, v, n, 0.05f);
                if (changed) {
                    edited = Json::array();
                    for (int i = 0; i < n; ++i) edited.push_back(v[i]);
                }
            } else if (value.is_string()) {
                std::string v = value.get<std::string>();
                // With this flag the widget reports a change on Enter, so half-typed text does not
                // reach the component.
                if ((changed = ImGui::InputText(name.c_str(), &v, ImGuiInputTextFlags_EnterReturnsTrue))) edited = v;
            } else {
                // Anything else (lists, records, references, event lists) is edited as its JSON.
                const std::string key = std::to_string(reinterpret_cast<std::uintptr_t>(&c)) + "/" + name;
                // `text` is rebuilt on each draw, so unfinished input is kept in editing_ under
                // the component's address and the field's name until Enter removes it.
                auto it = editing_.find(key);
                std::string text = it != editing_.end() ? it->second : value.dump();
                if (ImGui::InputText(name.c_str(), &text, ImGuiInputTextFlags_EnterReturnsTrue)) {
                    editing_.erase(key);
                    // The false turns exceptions off, so bad text comes back as a discarded value,
                    // and the true lets the text contain comments.
                    edited = Json::parse(text, nullptr, false, true);
                    changed = !edited.is_discarded();
                    if (!changed) last_problem_ = name + ": not JSON";
                } else if (ImGui::IsItemActive()) {
                    editing_[key] = text;
                }
            }
            // Comparing with the old value skips the read when the user confirms a text without
            // altering it.
            if (changed && edited != value) {
                // A fresh context holds no earlier problem, so a clean read also clears the
                // message shown under the components.
                InspectorContext read(engine);
                f.read(c, edited, JsonLoc(), read);
                last_problem_ = read.last_problem().empty() ? std::string() : name + ": " + read.last_problem();
            }
        }
    context_menu(c);
    ImGui::TreePop();
    ImGui::PopID();
}

// The component's context-menu entries as buttons, three to a row: its own type's, then its base
// types'. A press calls the entry's operation on the component at once.
void Inspector::context_menu(Component& c) {
    // The count runs on through the base types, so their buttons continue the same row: numbers 0,
    // 3 and 6 begin a new one.
    constexpr int kPerRow = 3;
    int placed = 0;
    for (const TypeInfo* t = &c.type_info(); t; t = t->base)
        for (const ContextMenuEntry& entry : context_menu_of(*t)) {
            if (placed++ % kPerRow != 0) ImGui::SameLine();
            const std::string label(entry.label);
            if (ImGui::Button(label.c_str())) run_context_menu_entry(c, entry);
        }
}

// Lists the entries read-only. The std::get in each case has to match the type() it stands under,
// since std::get throws on another alternative.
void Inspector::store_panel() {
    for (const Store::Entry& e : store().entries()) {
        switch (e.type()) {
            case Store::Type::Int: ImGui::Text("%s  int  %d", e.key.c_str(), std::get<std::int32_t>(e.value)); break;
            case Store::Type::Float:
                ImGui::Text("%s  float  %g", e.key.c_str(), static_cast<double>(std::get<float>(e.value)));
                break;
            case Store::Type::String:
                ImGui::Text("%s  string  %s", e.key.c_str(), std::get<std::string>(e.value).c_str());
                break;
        }
    }
}

void Inspector::log_panel() {
    ImGui::BeginChild("log", ImVec2(0, 160), true);
    // Printed unformatted, so a percent sign in a log line is not taken for a format code.
    for (const std::string& l : log_) ImGui::TextUnformatted(l.c_str());
    // Follows new lines only while the view is at the bottom; a reader who has scrolled up stays
    // where they are.
    if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.f);
    ImGui::EndChild();
}

}  // namespace vt::window

#else  // a build without Dear ImGui (the browser build): F1 shows nothing

#include "engine/window/gl_window.h"

namespace vt::window {

Inspector::Inspector(GlWindow&) {}
Inspector::~Inspector() = default;
// Claims no event, so input is not held back from the game.
bool Inspector::handle(const SDL_Event&, bool) { return false; }
void Inspector::record_frame(float ms) {
    frame_ms_[static_cast<std::size_t>(frame_at_)] = ms;
    frame_at_ = (frame_at_ + 1) % kGraphFrames;
}
void Inspector::draw(Engine&) {
    // Nothing takes the captured lines over in this build, so they are thrown away once they pass
    // the limit, which keeps memory bounded.
    if (capture_.lines().size() > kLogLines) capture_.clear();
}

}  // namespace vt::window

#endif
