#pragma once
// tinygltf as this project builds it: pictures are kept encoded (the window decodes them) and
// nothing is written, so neither of stb's image libraries is needed here.
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#include <tiny_gltf.h>
