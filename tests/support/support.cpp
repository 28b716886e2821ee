/*
 * Filters journal lines by callback suffix, keeping their order, and resolves slash-separated
 * object paths in two lookups.
 */
#include "support/engine_fixture.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace vt::test {

std::vector<std::string> only(const std::vector<std::string>& journal, const std::string& callback) {
    std::vector<std::string> out;
    // The dot makes the whole callback name match: "date" does not pick up "A.update".
    for (const auto& l : journal)
        if (l.size() > callback.size() && l.ends_with("." + callback)) out.push_back(l);
    return out;
}

std::vector<std::string> without(const std::vector<std::string>& journal, const std::string& callback) {
    std::vector<std::string> out;
    for (const auto& l : journal)
        if (!l.ends_with("." + callback)) out.push_back(l);
    return out;
}

GameObject* object_at(const Engine& engine, std::string_view path) {
    const auto slash = path.find('/');
    // "Mission/UI/HUD" looks up "Mission" here and "UI/HUD" below; without a slash, npos makes
    // substr take the whole path.
    GameObject* root = engine.find(path.substr(0, slash), true);
    if (!root || slash == std::string_view::npos) return root;
    Transform* t = root->transform().find(path.substr(slash + 1));
    return t ? &t->game_object() : nullptr;
}

}  // namespace vt::test
