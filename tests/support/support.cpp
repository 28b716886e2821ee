#include "support/engine_fixture.h"

namespace vt::test {

std::vector<std::string> only(const std::vector<std::string>& journal, const std::string& callback) {
    std::vector<std::string> out;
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

}  // namespace vt::test
