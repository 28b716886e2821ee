/*
 * Writes a chain of locations as JSON pointer text, and a problem as one line.
 */
#include "engine/reflect/problem.h"

namespace vt {

std::string JsonLoc::pointer() const {
    std::vector<const JsonLoc*> chain;
    // Steps are gathered innermost first and written in reverse; the root is left out because its
    // key_ is a finished prefix, copied without escaping.
    for (const JsonLoc* at = this; at && at->parent_; at = at->parent_) chain.push_back(at);
    const JsonLoc* root = this;
    while (root->parent_) root = root->parent_;
    std::string out(root->key_);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        out += '/';
        if ((*it)->is_index_) {
            out += std::to_string((*it)->index_);
            continue;
        }
        // Escaping keeps a slash inside a key from reading as a step: "a/b~c" becomes "a~1b~0c".
        for (char c : (*it)->key_) {
            if (c == '~')
                out += "~0";
            else if (c == '/')
                out += "~1";
            else
                out += c;
        }
    }
    return out;
}

std::string Problem::text() const {
    std::string out = file;
    out += ": ";
    if (!location.empty()) {
        out += location;
        out += ": ";
    }
    out += message;
    return out;
}

}  // namespace vt
