// `vantage store ...`: the developer's view of the progress store in the data folder.
#include <iostream>

#include "app/command.h"
#include "engine/storage/store_tool.h"

namespace {

int run_store(const std::vector<std::string>& args, const vt::app::CommonOptions& common) {
    return vt::run_store_tool(args, common.data_dir, std::cout, std::cerr);
}

const vt::app::CommandRegistration reg{
    "store", "store dump | get KEY | set KEY int|float|string VALUE | delete KEY | clear",
    &run_store};

}  // namespace
