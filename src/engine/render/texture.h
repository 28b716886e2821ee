#pragma once
// A picture known by name. The window front-end finds its pixels in the content folder by the
// name; the models only carry the name and, once known, the size in pixels.
#include <string>

namespace vt {

struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
};

}  // namespace vt
