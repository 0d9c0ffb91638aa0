// Every registered shader also builds as GLSL ES 3.00, the language of WebGL 2, so the
// browser draws what the desktop draws: Mesa gives an OpenGL ES 3.0 context through SDL's
// offscreen driver, and the programs go through the renderer's own build path with the
// ES version header. Shaders added later are checked as soon as they are registered.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/log.h"
#include "platform/render/gl_api.h"
#include "platform/render/gl_device.h"
#include "platform/render/shader.h"
#include "platform/window/sdl_backend.h"
#include "support/engine_fixture.h"

namespace {

using namespace platform;

std::unique_ptr<SdlBackend> OpenContext(bool gles) {
    SdlBackendOptions o;
    o.width = 16;
    o.height = 16;
    o.offscreen = true;
    o.vsync = false;
    o.gles = gles;
    return std::make_unique<SdlBackend>(o);
}

std::string Joined(const ScopedLogCapture& log) {
    std::string text;
    for (const auto& line : log.Lines()) text += line + "\n";
    return text;
}

class GlesShadersTest : public testsupport::EngineTest {
protected:
    void TearDown() override {
        EngineTest::TearDown();  // programs go while their context lives
        backend.reset();
    }
    std::unique_ptr<SdlBackend> backend;
};

TEST_F(GlesShadersTest, EveryRegisteredShaderBuildsAsGlslEs300) {
    backend = OpenContext(true);
    ASSERT_TRUE(backend->IsOpen()) << "no OpenGL ES 3.0 context (SDL offscreen driver + Mesa)";
    ASSERT_TRUE(gl::IsES());
    auto names = Shader::Names();
    ASSERT_FALSE(names.empty());
    for (const auto& name : names) {
        ShaderPtr shader = Shader::Find(name);
        ASSERT_TRUE(shader) << name;
        for (int pass = 0; pass < shader->PassCount(); ++pass) {
            ScopedLogCapture log;
            for (bool shadowLookup : {true, false})
                EXPECT_NE(gldev::PrepareProgram(*shader, pass, false, shadowLookup), nullptr)
                    << name << " pass " << pass << (shadowLookup ? "" : " without shadow")
                    << " as GLSL ES 3.00:\n"
                    << Joined(log);
        }
    }
}

// The check bites: GLSL 330 converts an int to a float by itself, GLSL ES does not, so a
// shader that leans on it builds on the desktop and fails in the browser.
struct ProfileCase {
    bool gles;
    bool builds;
};

class ShaderProfileTest : public GlesShadersTest,
                          public ::testing::WithParamInterface<ProfileCase> {};

TEST_P(ShaderProfileTest, ImplicitIntToFloatBuildsOnlyOnTheDesktop) {
    backend = OpenContext(GetParam().gles);
    ASSERT_TRUE(backend->IsOpen());
    EXPECT_EQ(gl::IsES(), GetParam().gles);
    ShaderPtr shader = Shader::Create("Test/IntToFloat", R"glsl(
#ifdef VERTEX
void main() { gl_Position = _MatrixMVP * vec4(a_Position, 1); }
#endif
#ifdef FRAGMENT
out vec4 fragColor;
void main() { float h = 1 / 2.0; fragColor = vec4(h); }
#endif
)glsl");
    ScopedLogCapture log;
    EXPECT_EQ(gldev::PrepareProgram(*shader, 0) != nullptr, GetParam().builds) << Joined(log);
    EXPECT_EQ(log.Contains("does not compile"), !GetParam().builds);
}

INSTANTIATE_TEST_SUITE_P(Profiles, ShaderProfileTest,
                         ::testing::Values(ProfileCase{false, true}, ProfileCase{true, false}),
                         [](const auto& info) {
                             return info.param.gles ? "GlslEs300" : "Glsl330";
                         });

}  // namespace
