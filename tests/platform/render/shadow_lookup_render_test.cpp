// The shadow lookup (kCommon's ShadowVisibility) against a depth map stored as fixed-point
// and as float depth: the answer must not depend on how the driver keeps the map. ANGLE on
// SwiftShader (the browser test's WebGL 2) keeps DEPTH_COMPONENT24 as a float depth, where
// GL does not clamp the compared depth to 0..1 by itself.
#include <gtest/gtest.h>

#include <ostream>

#include "gl_fixture.h"
#include "platform/render/gl_device.h"
#include "platform/render/material.h"
#include "platform/render/primitives.h"
#include "platform/render/screenshot.h"
#include "platform/render/shader.h"

namespace {

using namespace platform;

// Each pair has to be a combination that GL accepts together with GL_DEPTH_COMPONENT, since both
// go straight to glTexImage2D.
struct DepthFormat {
    const char* name;
    GLenum internalFormat, type;
    // gtest finds this by argument-dependent lookup, so a failing parameter prints as its name and
    // not as raw bytes.
    friend void PrintTo(const DepthFormat& f, std::ostream* os) { *os << f.name; }
};

struct LookupCase {
    const char* what;
    float mapDepth;  // the whole map, as the caster pass leaves it
    float compared;  // the receiver's depth in the map
    float visible;
};

class ShadowLookupTest : public testsupport::GlTest,
                         public ::testing::WithParamInterface<DepthFormat> {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // A fatal failure in the base only returns from the base's SetUp, so without this check
        // the GL calls below would still run.
        if (HasFatalFailure()) return;
        shader = Shader::Create("Test/ShadowLookup", ShaderPass{kSource, BlendMode::Opaque, false,
                                                                false, CullMode::Off});
        material = Material(shader);
        // The vertex shader passes positions on as clip coordinates, which run from -1 to 1, so a
        // quad of 2 by 2 has the size of the whole screen and no camera enters the result.
        quad = primitives::CreateQuad(2, 2);
        MakeMap(GetParam());
    }

    void TearDown() override {
        // Both names stay 0 until they are made, so this also holds after a SetUp that stopped
        // early. They go before the base tears down what it set up.
        if (fbo) gl::glDeleteFramebuffers(1, &fbo);
        if (map) gl::glDeleteTextures(1, &map);
        GlTest::TearDown();
    }

    void MakeMap(const DepthFormat& format) {
        gl::glGenTextures(1, &map);
        gl::glBindTexture(GL_TEXTURE_2D, map);
        gl::glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format.internalFormat), kMap, kMap, 0,
                         GL_DEPTH_COMPONENT, format.type, nullptr);
        // Takes no texture argument, so it has to come while the new map is still bound.
        gldev::SetShadowSampling();
        gl::glGenFramebuffers(1, &fbo);
        gl::glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        gl::glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map, 0);
        // The framebuffer has depth and no colour attachment, so colour drawing and reading are
        // both switched off.
        GLenum none = GL_NONE;
        gl::glDrawBuffers(1, &none);
        gl::glReadBuffer(GL_NONE);
        ASSERT_EQ(gl::glCheckFramebufferStatus(GL_FRAMEBUFFER),
                  static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        gl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // The lookup's answer over the whole screen, read in the middle.
    float Visibility(float mapDepth, float compared) {
        // A clear stands in for the caster pass: it leaves mapDepth in every texel, so the answer
        // cannot depend on where the map is sampled.
        gl::glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        gl::glViewport(0, 0, kMap, kMap);
        // glClear leaves depth untouched while the depth mask is off, and an earlier draw may have
        // turned it off.
        gl::glDepthMask(GL_TRUE);
        gl::glClearDepth(mapDepth);
        gl::glClear(GL_DEPTH_BUFFER_BIT);
        // Back to GL's default, so that later depth clears do not pick up this case's value.
        gl::glClearDepth(1);

        gldev::DrawState ds;
        ds.shadowTexture = map;
        // The second value is the width of one texel in map coordinates, 1/8 = 0.125.
        ds.shadowParams = Vec4(1, 1.f / kMap, 1, 0);
        material.SetFloat("_Compared", compared);
        // The map's framebuffer has to be unbound before the draw samples the map, as GL leaves
        // reading a texture from its own bound framebuffer undefined.
        gldev::BindTarget(nullptr);
        gldev::ApplyPassState(shader->Pass(0));
        auto* program = gldev::PrepareProgram(*shader, 0);
        // No case expects -1, so a program that could not be prepared fails the comparison and
        // cannot pass for full shadow.
        if (!program) return -1;
        gldev::BindMaterial(*program, *shader, material, ds, Mat4(1));
        gldev::DrawMesh(*gldev::PrepareMesh(*quad));
        return ReadScreenPixels().GetPixel(kWidth / 2, kHeight / 2).r;
    }

    static constexpr int kMap = 8;
    static constexpr const char* kSource = R"glsl(
#ifdef VERTEX
void main() { gl_Position = vec4(a_Position.xy, 0.0, 1.0); }
#endif
#ifdef FRAGMENT
out vec4 fragColor;
uniform float _Compared;
void main() { fragColor = vec4(vec3(ShadowVisibility(vec4(0.5, 0.5, _Compared, 1.0))), 1.0); }
#endif
)glsl";
    GLuint map = 0, fbo = 0;
    ShaderPtr shader;
    Material material;
    MeshPtr quad;
};

TEST_P(ShadowLookupTest, ReceiversPastTheMapsDepthRangeCompareAtItsEdge) {
    // With an empty map at 1, a compared depth of 1.5 taken as it is would lie behind the map and
    // read as shadow; held to 1 it is equal and stays lit. Over a caster at 0.5 the same 1.5 is
    // still deeper, so it stays dark.
    const LookupCase cases[] = {
        {"no caster", 1, 0.5f, 1},
        {"no caster, receiver past the farthest caster", 1, 1.5f, 1},
        {"no caster, receiver nearer than the nearest", 1, -0.5f, 1},
        {"behind a caster", 0.5f, 0.75f, 0},
        {"behind a caster, past the farthest caster", 0.5f, 1.5f, 0},
        {"in front of a caster", 0.5f, 0.25f, 1},
        {"in front of a caster, nearer than the nearest", 0.5f, -0.5f, 1},
    };
    for (const LookupCase& c : cases)
        EXPECT_NEAR(Visibility(c.mapDepth, c.compared), c.visible, 1.5f / 255) << c.what;
}

// The whole table runs once for each format. gtest allows only letters, digits and underscores in
// these names, so DepthFormat names must keep to them.
INSTANTIATE_TEST_SUITE_P(Formats, ShadowLookupTest,
                         ::testing::Values(DepthFormat{"FixedPoint24", GL_DEPTH_COMPONENT24,
                                                       GL_UNSIGNED_INT},
                                           DepthFormat{"Float32", GL_DEPTH_COMPONENT32F, GL_FLOAT}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
