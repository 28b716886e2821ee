/*
 * Turns named pictures into OpenGL textures and keeps them in a map until the cache goes. get()
 * looks in the map, then among the built-in images, then in the textures folder, and uploads what
 * it finds or the checker in its place. put() replaces an entry where it stands, so references to
 * it stay valid but the old texture id does not. Uploading and deleting need the OpenGL context
 * current, in the destructor too.
 */
#include "engine/window/texture_cache.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/window/gl.h"

namespace vt::window {

TextureCache::TextureCache(std::filesystem::path content_dir)
    : textures_dir_(content_dir.empty() ? std::filesystem::path() : content_dir / "textures") {}

TextureCache::~TextureCache() {
    for (auto& [name, t] : textures_) glDeleteTextures(1, &t.id);
}

GpuTexture TextureCache::upload(const ImageData& image, bool mipmaps, int max_level) const {
    GpuTexture t;
    t.width = image.width;
    t.height = image.height;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows go bottom first, so that v = 0 is the picture's bottom.
    const auto row = static_cast<std::size_t>(image.width) * 4;
    std::vector<std::uint8_t> flipped(image.rgba.size());
    // Row 0 of a picture 4 rows high lands in row 3, and row 3 in row 0.
    for (int y = 0; y < image.height; ++y)
        std::copy_n(image.rgba.data() + static_cast<std::size_t>(y) * row, row,
                    flipped.data() + static_cast<std::size_t>(image.height - 1 - y) * row);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 flipped.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Without mipmaps the filter must not be a mipmap one, which is OpenGL's default, or the
    // texture would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    // Set before the mipmaps are made, since glGenerateMipmap stops at this level.
    if (mipmaps && max_level >= 0) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, max_level);
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    return t;
}

const GpuTexture& TextureCache::put(std::string_view name, const ImageData& image, bool mipmaps, int max_level) {
    auto it = textures_.find(name);
    if (it == textures_.end()) it = textures_.emplace(std::string(name), GpuTexture{}).first;
    if (it->second.id) glDeleteTextures(1, &it->second.id);
    it->second = upload(image, mipmaps, max_level);
    return it->second;
}

const GpuTexture& TextureCache::stand_in() {
    constexpr std::string_view key = "\x01stand-in";
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    const GpuTexture& t = put(key, stand_in_image());
    // put() leaves the flag false, so it is set on the map's entry, which `t` also refers to.
    textures_.find(key)->second.stand_in = true;
    return t;
}

// A name that failed is stored as well, so it is logged once and not tried again.
const GpuTexture& TextureCache::get(std::string_view name) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    std::optional<ImageData> image = builtin_image(name);
    if (!image) {
        std::string error = "there is no content folder";
        if (!textures_dir_.empty()) {
            std::filesystem::path file = textures_dir_ / std::string(name);
            std::error_code ec;
            if (!std::filesystem::is_regular_file(file, ec)) file += ".png";
            image = load_image_file(file, error);
            if (!image) error = file.string() + ": " + error;
        }
        if (!image) logf("texture '{}' cannot be loaded ({}); shown as a magenta checker", std::string(name), error);
    }
    const bool stand_in = !image;
    GpuTexture t = upload(image ? *image : stand_in_image(), true);
    t.stand_in = stand_in;
    return textures_.emplace(std::string(name), t).first->second;
}

}  // namespace vt::window
