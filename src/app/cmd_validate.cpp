// `vantage validate [FILES]`: checks scene files, prefabs and the build list (all of content/ by
// default) and prints every problem.
#include <iostream>

#include "app/command.h"
#include "engine/reflect/validate.h"

namespace {

int run_validate(const std::vector<std::string>& args, const vt::app::CommonOptions&) {
    return vt::run_validate(args, std::cout, std::cout);
}

const vt::app::CommandRegistration reg{"validate", "validate [FILES]",
                                       &run_validate};

}  // namespace
