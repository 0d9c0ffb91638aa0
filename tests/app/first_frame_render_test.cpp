// The very first frame the game shows (the start-up scene, before the shop loads) is the
// shop's backdrop, never a black screen; --print-first-frame says when it was on the screen.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

double Monotonic() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

TEST(FirstFrameRenderTest, TheFirstFrameIsNotBlack) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("atelier-first-frame-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path png = dir / "first.png";
    const std::string cmd = std::string("SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 ") + ATELIER_BINARY +
                            " --quiet --screenshot " + png.string() + " --at-frame 1 --width 90 --height 160" +
                            " --data-dir " + (dir / "data").string() + " --print-first-frame";
    const double before = Monotonic();
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    std::array<char, 256> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    ASSERT_EQ(pclose(p), 0) << out;
    const double after = Monotonic();
    // One mark, on the clock the benchmark reads, within the run.
    const std::string mark = "first frame: ";
    ASSERT_EQ(out.rfind(mark, 0), 0u) << out;
    EXPECT_EQ(out.find(mark, 1), std::string::npos) << out;
    const double at = std::stod(out.substr(mark.size()));
    EXPECT_GT(at, before);
    EXPECT_LT(at, after);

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
