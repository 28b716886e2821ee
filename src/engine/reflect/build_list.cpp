/*
 * Finds the content folder and turns its build_list.json into scene definitions, in file order.
 * Loading is all or nothing: each problem is recorded with its place in the JSON, and a single
 * one, even an unknown key, empties the result. scene_build_list runs the same loader with a
 * problem list of its own and logs what it collected.
 */
#include "engine/reflect/build_list.h"

#include <cstdlib>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/reflect/scene_loader.h"

namespace vt {

std::vector<SceneDefinition> load_build_list(const std::filesystem::path& content_dir, Problems& problems) {
    const std::filesystem::path file = content_dir / "build_list.json";
    const std::string label = file.string();
    // The caller's list may already hold problems, so only growth past this count fails the load.
    const std::size_t before = problems.size();
    nlohmann::json doc;
    if (!read_json_file(file, doc, problems)) return {};
    auto bad = [&](std::string location, std::string message) {
        problems.push_back(Problem{label, std::move(location), std::move(message)});
    };
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        bad("", "expected {\"scenes\": [{\"name\": ..., \"file\": ...}, ...]}");
        return {};
    }
    for (const auto& [k, v] : doc.items())
        if (k != "scenes") bad("/" + k, fmt::format("unknown key '{}' (expected scenes)", k));
    auto library = std::make_shared<ContentLibrary>(content_dir);
    std::vector<SceneDefinition> out;
    const auto& scenes = doc["scenes"];
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        const std::string at = fmt::format("/scenes/{}", i);
        const auto& e = scenes[i];
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("file") ||
            !e["file"].is_string()) {
            bad(at, "expected {\"name\": string, \"file\": string}");
            continue;
        }
        for (const auto& [k, v] : e.items())
            if (k != "name" && k != "file") bad(at + "/" + k, fmt::format("unknown key '{}' (expected name, file)", k));
        const std::filesystem::path rel = e["file"].get<std::string>();
        // Judged on the path's text alone: "scenes/../a.json" is refused although it would stay
        // inside, as are empty and absolute paths.
        bool inside = !rel.empty() && rel.is_relative();
        for (const auto& part : rel) inside = inside && part != "..";
        if (!inside) {
            bad(at + "/file", fmt::format("'{}' is not a path inside the content folder", rel.string()));
            continue;
        }
        std::error_code ec;
        if (!std::filesystem::is_regular_file(content_dir / rel, ec)) {
            bad(at + "/file", fmt::format("'{}' does not exist", (content_dir / rel).string()));
            continue;
        }
        out.push_back(library->definition(e["name"].get<std::string>(), content_dir / rel));
    }
    // Dropping only the bad entries would shift the build indices of those after them. The loop
    // still runs to its end, so one load reports the problems of all entries.
    if (problems.size() != before) return {};
    return out;
}

std::vector<SceneDefinition> scene_build_list(const std::filesystem::path& content_dir) {
    Problems problems;
    auto list = load_build_list(content_dir, problems);
    if (!problems.empty()) log(refusal_line("build list " + (content_dir / "build_list.json").string(), problems));
    return list;
}

namespace {

std::filesystem::path search_up(std::filesystem::path from) {
    std::error_code ec;
    // The starting folder is the first of at most eight tried. From /a/b the search tries /a/b, /a
    // and /, then stops because the root is its own parent.
    for (int i = 0; i < 8 && !from.empty(); ++i) {
        if (std::filesystem::is_regular_file(from / "content" / "build_list.json", ec)) return from / "content";
        if (!from.has_parent_path() || from.parent_path() == from) break;
        from = from.parent_path();
    }
    return {};
}

}  // namespace

std::filesystem::path find_content_dir() {
    // A non-empty variable wins without a look for build_list.json; an empty one counts as unset.
    if (const char* env = std::getenv("VT_CONTENT_DIR"); env && *env) return env;
    std::error_code ec;
    if (auto p = search_up(std::filesystem::current_path(ec)); !p.empty()) return p;
    // Where this link cannot be read, the second search is skipped and the result is empty.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec)
        if (auto p = search_up(exe.parent_path()); !p.empty()) return p;
    return {};
}

}  // namespace vt
