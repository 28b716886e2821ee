/*
 * Finds the problems in content files by putting each through the loader for its kind, chosen by
 * file name and folder, and keeping only what the loader reports. run_validate turns command-line
 * arguments into a file list and validate_content does the checking; an empty list makes it gather
 * the files of the content folder itself. All loaders append to one problem list, which is
 * stripped of repeats before it is printed.
 */
#include "engine/reflect/validate.h"

#include <algorithm>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <unordered_set>

#include <fmt/format.h>

#include "engine/reflect/build_list.h"
#include "engine/reflect/scene_loader.h"

namespace vt {
namespace {

// Scenes sit directly in scenes/; prefabs may sit in folders below prefabs/.
std::vector<std::filesystem::path> json_files(const std::filesystem::path& dir, bool below) {
    // A folder that is missing or can't be opened sets ec and yields no entries, so the result is
    // empty instead of an exception.
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    auto take = [&](const std::filesystem::directory_entry& e) {
        if (e.is_regular_file(ec) && e.path().extension() == ".json") out.push_back(e.path());
    };
    if (below)
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir, ec)) take(e);
    else
        for (const auto& e : std::filesystem::directory_iterator(dir, ec)) take(e);
    // Directory iteration has no defined order; sorting makes reports come out the same on every
    // run.
    std::sort(out.begin(), out.end());
    return out;
}

// The prefabs/ folder a file sits in, at any depth, or an empty path.
std::filesystem::path prefabs_folder_of(const std::filesystem::path& file) {
    // The innermost match wins. The has_relative_path test ends the walk at a bare root, whose
    // parent is itself, and at an empty path.
    for (std::filesystem::path p = file.parent_path(); p.has_relative_path(); p = p.parent_path())
        if (p.filename() == "prefabs") return p;
    return {};
}

}  // namespace

Problems validate_content(const std::vector<std::filesystem::path>& files, const std::filesystem::path& content_dir,
                          std::size_t* checked) {
    std::vector<std::filesystem::path> todo = files;
    if (todo.empty()) {
        todo.push_back(content_dir / "build_list.json");
        for (auto& f : json_files(content_dir / "scenes", false)) todo.push_back(f);
        for (auto& f : json_files(content_dir / "prefabs", true)) todo.push_back(f);
    }
    std::map<std::filesystem::path, std::shared_ptr<ContentLibrary>> libraries;
    Problems problems;
    for (const auto& file : todo) {
        const std::filesystem::path prefabs = prefabs_folder_of(file);
        const std::string folder = prefabs.empty() ? file.parent_path().filename().string() : "prefabs";
        const bool in_content_sub = folder == "scenes" || folder == "prefabs";
        // For example, content/prefabs/ui/button.json and content/scenes/a.json both give content,
        // while content/build_list.json gives its own folder.
        const std::filesystem::path dir = !prefabs.empty() ? prefabs.parent_path()
                                          : in_content_sub  ? file.parent_path().parent_path()
                                                            : file.parent_path();
        // Files of one content folder share one library; a new key starts as a null pointer and is
        // filled below. Keys compare as spelled, so "content" and "./content" get separate
        // libraries.
        auto& lib = libraries[dir];
        if (!lib) lib = std::make_shared<ContentLibrary>(dir);
        // Only the problems are wanted here, not what the files give.
        if (file.filename() == "build_list.json") {
            (void)load_build_list(dir, problems);
        } else if (folder == "prefabs") {
            (void)lib->check_prefab_file(file, problems);
        } else {
            (void)lib->stage_scene_file(file, problems);
        }
    }
    // A prefab with problems is reported by each file that uses it; say it once, in the order found.
    Problems unique;
    std::unordered_set<std::string> seen;
    seen.reserve(problems.size());
    // The text is taken before the problem is moved from, and the first of several equal texts is
    // the one kept.
    for (auto& p : problems)
        if (seen.insert(p.text()).second) unique.push_back(std::move(p));
    if (checked) *checked = todo.size();
    return unique;
}

int run_validate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::filesystem::path> files;
    for (const auto& a : args) {
        // One unknown option ends the run before any file is checked. A file whose name starts
        // with two dashes can be given as ./--name.
        if (a.starts_with("--")) {
            err << "validate: unknown option '" << a << "' (usage: validate [FILES])\n";
            return 2;
        }
        files.emplace_back(a);
    }
    // Stays empty when files are named, since validate_content reads it only for an empty list.
    std::filesystem::path content;
    if (files.empty()) {
        content = find_content_dir();
        if (content.empty()) {
            err << "validate: no content folder found (set VT_CONTENT_DIR or run inside the project)\n";
            return 2;
        }
    }
    std::size_t checked = 0;
    Problems problems = validate_content(files, content, &checked);
    for (const auto& p : problems) out << p.text() << '\n';
    if (problems.empty())
        out << fmt::format("{} file{} checked, no problems\n", checked, checked == 1 ? "" : "s");
    else
        out << fmt::format("{} problem{} in {} file{} checked\n", problems.size(), problems.size() == 1 ? "" : "s",
                           checked, checked == 1 ? "" : "s");
    return problems.empty() ? 0 : 1;
}

}  // namespace vt
