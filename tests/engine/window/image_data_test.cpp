/*
 * Checks built-in pictures, PNG files and UI colour text without opening a window. Pictures are
 * looked up by name, files make a round trip through a scratch folder, and colour strings run
 * through a table of accepted and refused forms. Pixels are compared as one 32-bit number with red
 * in the top byte and alpha in the lowest.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/window/image_data.h"
#include "engine/window/ui_renderer.h"

namespace vt::window {
namespace {

TEST(BuiltinImages, KnownNamesAndTheirLook) {
    auto white = builtin_image("White");
    ASSERT_TRUE(white);
    EXPECT_EQ(white->pixel(0, 0), 0xFFFFFFFFu);
    auto checker = builtin_image("checker");
    ASSERT_TRUE(checker);
    // An eighth of the width along must already be the other shade, so this depends on the size of
    // the squares.
    EXPECT_NE(checker->pixel(0, 0), checker->pixel(checker->width / 8, 0));
    auto particle = builtin_image("particle");
    ASSERT_TRUE(particle);
    EXPECT_EQ(particle->pixel(0, 0) & 0xFFu, 0u) << "transparent at the corner";
    EXPECT_GT(particle->pixel(particle->width / 2, particle->height / 2) & 0xFFu, 200u);
    auto noise_a = builtin_image("noise"), noise_b = builtin_image("noise");
    ASSERT_TRUE(noise_a && noise_b);
    EXPECT_EQ(noise_a->rgba, noise_b->rgba) << "seeded: the same every run";
    EXPECT_FALSE(builtin_image("sunset"));
    EXPECT_EQ(stand_in_image().pixel(0, 0), 0xFF00FFFFu);
}

TEST(ImageFiles, PngRoundTripAndUnreadableFilesSayWhy) {
    const auto dir = std::filesystem::temp_directory_path() / "vt_image_test";
    std::filesystem::create_directories(dir);
    // Opaque red, then green at alpha 128: the second pixel would read back with a green below 255
    // if colour were multiplied by alpha on the way.
    const std::uint8_t px[] = {255, 0, 0, 255, 0, 255, 0, 128};
    ASSERT_TRUE(write_png(dir / "two.png", 2, 1, px));
    std::string error;
    auto img = load_image_file(dir / "two.png", error);
    ASSERT_TRUE(img) << error;
    EXPECT_EQ(img->width, 2);
    EXPECT_EQ(img->pixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(img->pixel(1, 0), 0x00FF0080u);

    EXPECT_FALSE(load_image_file(dir / "missing.png", error));
    EXPECT_EQ(error, "no such file");
    std::ofstream(dir / "junk.png") << "not a picture";
    EXPECT_FALSE(load_image_file(dir / "junk.png", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(write_png(dir / "no_folder" / "x.png", 2, 1, px));
    std::filesystem::remove_all(dir);
}

TEST(RichTextColours, HexAndNamedForms) {
    struct Case {
        const char* text;
        bool ok;
        Color c;
    };
    // Eight digits carry alpha, so 80 hex gives 128/255, about 0.502; surrounding quotes are
    // accepted, but four digits are refused.
    const Case cases[] = {
        {"#ff0000", true, {1, 0, 0, 1}},
        {"#00FF0080", true, {0, 1, 0, 128.f / 255.f}},
        {"#fff", true, {1, 1, 1, 1}},
        {"\"#0000ff\"", true, {0, 0, 1, 1}},
        {"yellow", true, {1, 1, 0, 1}},
        {"#ff00", false, {}},
        {"#gg0000", false, {}},
        {"chartreuse", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        // No accepted case has a red of 0.5, so a parse that succeeds without writing the colour
        // fails below.
        Color out{0.5f};
        EXPECT_EQ(parse_ui_color(c.text, out), c.ok) << c.text;
        if (!c.ok) continue;
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(out[k], c.c[k], 1e-3f) << c.text;
    }
}

}  // namespace
}  // namespace vt::window
