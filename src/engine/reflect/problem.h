#pragma once
// Places in a JSON document and the problems found there. A location is a chain of steps kept on
// the reader's stack, so it costs nothing until a problem is reported; then it is written as a
// JSON pointer such as /objects/3/components/1/fields/speed.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

class JsonLoc {
public:
    JsonLoc() = default;  // the document's root
    // A root that stands for a place found earlier (a JSON pointer kept as text).
    explicit JsonLoc(std::string_view prefix) : key_(prefix) {}
    JsonLoc(const JsonLoc& parent, std::string_view key) : parent_(&parent), key_(key) {}
    JsonLoc(const JsonLoc& parent, std::size_t index) : parent_(&parent), index_(index), is_index_(true) {}

    std::string pointer() const;  // "" for the root

private:
    const JsonLoc* parent_ = nullptr;
    std::string_view key_;
    std::size_t index_ = 0;
    bool is_index_ = false;
};

// One problem of a content file: the file, where in it (a JSON pointer, or "line L, column C" for
// text that is not JSON) and what is wrong.
struct Problem {
    std::string file;
    std::string location;
    std::string message;

    // "file: location: message" (the location left out when it is the document's root).
    std::string text() const;
};

using Problems = std::vector<Problem>;

}  // namespace vt
