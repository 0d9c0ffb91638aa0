// The very first frame the game shows (the start-up scene, before the shop loads) is the
// shop's backdrop, never a black screen.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

TEST(FirstFrameRenderTest, TheFirstFrameIsNotBlack) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("atelier-first-frame-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path png = dir / "first.png";
    const std::string cmd = std::string("SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 ") + ATELIER_BINARY +
                            " --quiet --screenshot " + png.string() + " --at-frame 1 --width 90 --height 160" +
                            " --data-dir " + (dir / "data").string();
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(png.string().c_str(), &w, &h, &n, 3);
    ASSERT_TRUE(px);
    long dark = 0;
    for (int i = 0; i < w * h; ++i) dark += px[3 * i] + px[3 * i + 1] + px[3 * i + 2] < 60;
    stbi_image_free(px);
    EXPECT_LT(dark, w * h / 100) << "dark pixels of the first frame";
    fs::remove_all(dir);
}

}  // namespace
