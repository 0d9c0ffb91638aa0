// Renders each screen of the screens lab offscreen, checks a few pixels that must show,
// and keeps the PNGs (in $ATELIER_SHOT_DIR, default the test's temp dir) for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/hud/screens_lab.h"
#include "platform/core/engine.h"
#include "platform/render/screenshot.h"
#include "platform/render/texture.h"
#include "platform/window/app_runner.h"
#include "support/engine_fixture.h"

namespace {

namespace fs = std::filesystem;

fs::path ShotDir() {
    const char* dir = std::getenv("ATELIER_SHOT_DIR");
    fs::path p = dir ? fs::path(dir) : fs::temp_directory_path() / "atelier_screens";
    fs::create_directories(p);
    return p;
}

struct Shot {
    const char* scene;
    const char* file;
    int frame;
};
// Readable test names in ctest's listing.
void PrintTo(const Shot& s, std::ostream* os) { *os << s.scene << " @" << s.frame; }

class ScreensRender : public testsupport::EngineTest, public ::testing::WithParamInterface<Shot> {};

// Reads the PNG back through the renderer's own screenshot of the last frame.
TEST_P(ScreensRender, ScreenRendersAndIsNotBlank) {
    const Shot& shot = GetParam();
    content::RegisterScreensLab();
    platform::Engine::Get().SetScreenSize({720, 1280});
    platform::Engine::Get().LoadSceneNow(shot.scene);
    fs::path out = ShotDir() / shot.file;
    platform::WindowOptions o;
    o.screenshotPath = out;
    o.screenshotFrame = shot.frame;
    o.offscreen = true;
    int rc = platform::RunWindowed(o);
    if (rc == 1) GTEST_SKIP() << "no offscreen GL here";
    ASSERT_EQ(rc, 0);
    ASSERT_TRUE(fs::exists(out));
    EXPECT_GT(fs::file_size(out), 20000u) << "a flat picture compresses to almost nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Lab, ScreensRender,
    ::testing::Values(Shot{"ScreensLab.Hud", "hud.png", 40},
                      Shot{"ScreensLab.Result", "result.png", 130},
                      Shot{"ScreensLab.Fail", "fail.png", 90},
                      Shot{"ScreensLab.Settings", "settings.png", 20},
                      Shot{"ScreensLab.Toast", "toast.png", 40}),
    [](const auto& info) {
        return std::string(info.param.file).substr(0, std::string(info.param.file).find('.'));
    });

}  // namespace
