// The SDL backend offscreen: sizes, keys, closing, and pointer events reaching Input.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/window/sdl_backend.h"
#include "support/engine_fixture.h"

namespace {

using namespace platform;

// Runs a real backend in a 72 x 128 offscreen window. Tests push events into SDL's queue, let
// PollEvents hand them to the fixture's input, and call Poll on that input before reading it.
class SdlBackendTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir = std::filesystem::temp_directory_path() /
              ("atelier_backend_" + std::to_string(::getpid()));
        SdlBackendOptions o;
        o.width = 72;
        o.height = 128;
        o.offscreen = true;
        o.vsync = false;
        o.screenshotDir = dir;
        backend = std::make_unique<SdlBackend>(o);
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with a
        // window that failed to open.
        ASSERT_TRUE(backend->IsOpen());
    }
    void TearDown() override {
        // The backend goes first, while the engine whose screen size it sets is still up and
        // before its screenshot directory is removed.
        backend.reset();
        std::filesystem::remove_all(dir);
        EngineTest::TearDown();
    }
    // SDL copies the event into its queue, so a local one is enough. It returns 1 when the event
    // was added and 0 when a filter dropped it.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
    static SDL_Event Key(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        return e;
    }

    std::filesystem::path dir;
    std::unique_ptr<SdlBackend> backend;
    Input input;
};

TEST_F(SdlBackendTest, OpensAPortraitGlWindowAndSetsTheScreenSize) {
    EXPECT_TRUE(backend->HasGraphics());
    EXPECT_EQ(backend->DrawableSize(), Vec2(72, 128));
    EXPECT_EQ(Engine::Get().ScreenSize(), Vec2(72, 128));
    EXPECT_TRUE(backend->PollEvents(input));
}

TEST_F(SdlBackendTest, F12WritesAScreenshotIntoTheDataDirectoryOnPresent) {
    Push(Key(SDLK_F12));
    EXPECT_TRUE(backend->PollEvents(input));
    // The key press only asks for a picture; Present is what writes it, so nothing may be reported
    // before that call.
    EXPECT_FALSE(backend->LastScreenshotWritten());
    backend->Present();
    EXPECT_TRUE(backend->LastScreenshotWritten());
    int pngs = 0;
    for (auto& f : std::filesystem::directory_iterator(dir)) pngs += f.path().extension() == ".png";
    EXPECT_EQ(pngs, 1);
    // Two calls in a row must give different names, or pictures taken in quick succession would
    // overwrite each other.
    EXPECT_NE(backend->NextScreenshotPath(), backend->NextScreenshotPath());
}

TEST_F(SdlBackendTest, PointerEventsReachInputInPixelsFromTheBottom) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 10;
    down.button.y = 20;
    Push(down);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.touchId = 3;
    finger.tfinger.fingerId = 11;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    Push(finger);
    backend->PollEvents(input);
    input.Poll();
    EXPECT_TRUE(input.GetMouseButton(0));
    // The mouse lands on the centre of its pixel, with y turned over: 128 - 20.5 = 107.5. The
    // finger is a fraction of the window: 0.5 * 72 = 36 and (1 - 0.25) * 128 = 96.
    EXPECT_EQ(input.MousePosition(), Vec2(10.5f, 128 - 20.5f));
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).position, Vec2(36, 96));
}

TEST_F(SdlBackendTest, ClosingTheWindowEndsPollingAndCancelsFingers) {
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.touchId = 3;
    finger.tfinger.fingerId = 1;
    Push(finger);
    backend->PollEvents(input);
    // This Poll makes the finger an active touch before the window closes, so there is something
    // to cancel.
    input.Poll();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_FALSE(backend->PollEvents(input));
    input.Poll();
    // The cancelled finger is still listed for the Poll that reports it, which lets game code see
    // the phase and drop its gesture.
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
}

TEST_F(SdlBackendTest, FullscreenToggles) {
    // Compares with the state found at the start, so the test does not depend on which mode the
    // window opens in.
    bool before = backend->IsFullscreen();
    backend->ToggleFullscreen();
    EXPECT_NE(backend->IsFullscreen(), before);
    backend->ToggleFullscreen();
    EXPECT_EQ(backend->IsFullscreen(), before);
}

}  // namespace
