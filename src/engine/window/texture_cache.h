#pragma once
// Textures on the GPU by name, made on first use: a built-in texture (image_data.h), else the file
// content/textures/<name> (as named, or with .png added). A name that finds nothing, or a file that
// is not a picture, logs one line naming it and shows the magenta checker. Textures repeat and
// are filtered linearly with mipmaps. Texture coordinates have v = 0 at the picture's bottom row.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "engine/window/image_data.h"

namespace vt::window {

struct GpuTexture {
    unsigned id = 0;
    int width = 0, height = 0;
    bool stand_in = false;
};

class TextureCache {
public:
    explicit TextureCache(std::filesystem::path content_dir);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    const GpuTexture& get(std::string_view name);
    const GpuTexture& white() { return get("white"); }
    // The magenta checker, for a mesh that stands in for one that could not be had.
    const GpuTexture& stand_in();
    // A texture made by code under a name of its own (replaces one of the same name). `max_level`
    // (when not negative) is the smallest mipmap sampled.
    const GpuTexture& put(std::string_view name, const ImageData& image, bool mipmaps = true, int max_level = -1);

private:
    GpuTexture upload(const ImageData& image, bool mipmaps, int max_level = -1) const;

    std::filesystem::path textures_dir_;
    std::map<std::string, GpuTexture, std::less<>> textures_;
};

}  // namespace vt::window
