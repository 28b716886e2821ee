#pragma once
// Checking content files without running the game: scene files, prefab files and the build list.
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/reflect/problem.h"

namespace vt {

// Every problem of these files; no files: every file of the content folder (build_list.json,
// scenes/*.json, prefabs/*.json). A file in a folder named "prefabs" is a prefab, build_list.json
// a build list, anything else a scene; its content folder is the folder above "scenes" or
// "prefabs" (prefab instances are looked up there).
Problems validate_content(const std::vector<std::filesystem::path>& files, const std::filesystem::path& content_dir,
                          std::size_t* checked = nullptr);

// `vantage validate [FILES]`: prints every problem, then a summary. Exit 0 when there is none, 1
// when there are problems, 2 when there is nothing to check.
int run_validate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vt
