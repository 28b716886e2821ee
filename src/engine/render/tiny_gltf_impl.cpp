// tinygltf's implementation, compiled once for every build (the browser's too) from Debian's
// header, its warnings left to the library.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#define TINYGLTF_IMPLEMENTATION
#include "engine/render/tiny_gltf.h"
#pragma GCC diagnostic pop
