#pragma once
// A fresh engine with an offscreen SDL window and GL context (SDL_VIDEODRIVER=offscreen
// with Mesa), and helpers that read back what was drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/core/engine.h"
#include "platform/render/gl_api.h"
#include "platform/render/render_system.h"
#include "platform/render/texture.h"
#include "platform/window/sdl_backend.h"
#include "support/engine_fixture.h"
#include "support/offscreen_window.h"

namespace testsupport {

class GlTest : public EngineTest {
protected:
    static constexpr int kWidth = 96;
    static constexpr int kHeight = 128;

    void SetUp() override {
        EngineTest::SetUp();
        backend = OpenOffscreenWindow(kWidth, kHeight);
        ASSERT_TRUE(backend->IsOpen())
            << "no offscreen GL context (SDL offscreen driver + Mesa EGL)";
    }

    void TearDown() override {
        if (backend && backend->IsOpen()) {
            GLenum error = platform::gl::glGetError();
            EXPECT_EQ(error, static_cast<GLenum>(GL_NO_ERROR))
                << "GL error 0x" << std::hex << error;
        }
        // GPU objects go with the engine while the context still lives.
        EngineTest::TearDown();
        backend.reset();
    }

    std::unique_ptr<platform::SdlBackend> backend;
};

inline ::testing::AssertionResult NearColor(platform::Color got, platform::Color want,
                                            float tolerance = 2.5f / 255) {
    float d = std::max({std::abs(got.r - want.r), std::abs(got.g - want.g),
                        std::abs(got.b - want.b), std::abs(got.a - want.a)});
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << got.r << ", " << got.g << ", " << got.b << ", " << got.a << ") want ("
           << want.r << ", " << want.g << ", " << want.b << ", " << want.a << ")";
}

}  // namespace testsupport
