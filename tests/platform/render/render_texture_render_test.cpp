// Render textures on the GPU: clears, copies, immediate draws and sampling them back.
#include <gtest/gtest.h>

#include "gl_fixture.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/primitives.h"
#include "platform/render/render_texture.h"

namespace {

using namespace platform;

// Checks GPU render textures by clearing, copying or drawing into them and reading the texels back
// as a CPU Texture. The active target and the current pass are global Graphics state, so a test
// binds its target, draws, then unbinds it again. ExpectAll steps through the pixel bytes four at
// a time, as RGBA, and stops at the first texel that differs. Its ASSERT returns only from the
// helper, so the calling test still runs on to its next check.
void ExpectAll(const Texture& t, uint8_t r, uint8_t g, uint8_t b, uint8_t a, const char* what) {
    const auto& px = t.Pixels();
    for (size_t i = 0; i < px.size(); i += 4) {
        ASSERT_TRUE(px[i] == r && px[i + 1] == g && px[i + 2] == b && px[i + 3] == a)
            << what << ": texel " << i / 4 << " is " << int(px[i]) << "," << int(px[i + 1]) << ","
            << int(px[i + 2]) << "," << int(px[i + 3]);
    }
}

class RenderTextureTest : public testsupport::GlTest {};

TEST_F(RenderTextureTest, ClearAndCopyGiveExactTexels) {
    auto a = std::make_shared<RenderTexture>(16, 8);
    ASSERT_TRUE(a->Create());
    // Create alone must give zeroed texels; nothing has been drawn or cleared yet.
    ExpectAll(a->ReadPixels(), 0, 0, 0, 0, "fresh");

    Graphics::SetRenderTarget(a.get());
    Graphics::ClearRenderTarget(true, true, Color(1, 1, 1, 0));  // the empty paint
    Graphics::SetRenderTarget(nullptr);
    ExpectAll(a->ReadPixels(), 255, 255, 255, 0, "cleared");

    Graphics::SetRenderTarget(a.get());
    // Hex splits into the bytes 0x33, 0x66 and 0x99, and alpha 0.8 * 255 gives the 204 expected
    // below.
    Graphics::ClearRenderTarget(false, true, Color::Hex(0x336699, 0.8f));
    Graphics::SetRenderTarget(nullptr);
    RenderTexture b(16, 8);  // created by the copy
    Graphics::CopyTexture(*a, b);
    ASSERT_TRUE(b.IsCreated());
    ExpectAll(b.ReadPixels(), 0x33, 0x66, 0x99, 204, "copied");
    ExpectAll(a->ReadPixels(), 0x33, 0x66, 0x99, 204, "source unchanged");
}

TEST_F(RenderTextureTest, DrawMeshNowFillsWhatTheMatrixCovers) {
    RenderTexture target(32, 32);
    target.Create();
    Graphics::SetRenderTarget(&target);
    Graphics::ClearRenderTarget(true, true, Color(0, 0, 0, 1));
    // A quad over the left half of clip space: x in [-1, 0].
    auto quad = primitives::CreateQuad(1, 2);
    // The 1 by 2 quad spans x -0.5..0.5 and y -1..1, so the shift by -0.5 puts it at x -1..0 over
    // the full height. On a target 32 texels wide that covers columns 0 to 15.
    Mat4 mvp = glm::translate(Mat4(1), Vec3(-0.5f, 0, 0.5f));
    Material unlit(Shader::Find("Atelier/Unlit"));
    unlit.SetColor(Color(1, 0, 0, 1));
    // This DrawMeshNow overload takes no material; it draws with whichever pass SetPass made
    // active, so this call has to come first.
    ASSERT_TRUE(unlit.SetPass(0));
    Graphics::DrawMeshNow(*quad, mvp);
    Graphics::SetRenderTarget(nullptr);
    Texture t = target.ReadPixels();
    EXPECT_EQ(t.GetPixel(3, 16), Color(1, 0, 0, 1));
    // Columns 15 and 16 bracket the edge at x = 0: their centres lie at 15.5 / 32 * 2 - 1 = -0.03
    // and 16.5 / 32 * 2 - 1 = +0.03.
    EXPECT_EQ(t.GetPixel(15, 2), Color(1, 0, 0, 1));
    EXPECT_EQ(t.GetPixel(16, 16), Color(0, 0, 0, 1));
    EXPECT_EQ(t.GetPixel(30, 30), Color(0, 0, 0, 1));
}

TEST_F(RenderTextureTest, RenderTextureServesAsAMaterialTexture) {
    auto paint = std::make_shared<RenderTexture>(8, 8);
    paint->Create();
    paint->filter = FilterMode::Point;
    Graphics::SetRenderTarget(paint.get());
    Graphics::ClearRenderTarget(false, true, Color::Hex(0x20c040));
    // The paint texture stays bound here, so the check after the draw can tell whether the
    // explicit target was put back.
    RenderTexture out(8, 8);
    out.Create();
    Material m(Shader::Find("Atelier/Unlit"));
    m.SetTexture("_MainTex", paint);
    auto quad = primitives::CreateQuad(2, 2);
    Graphics::DrawMeshNow(*quad, glm::translate(Mat4(1), Vec3(0, 0, 0.5f)), m, 0, &out);
    EXPECT_EQ(Graphics::ActiveRenderTarget(), paint.get());  // the explicit target did not stick
    Graphics::SetRenderTarget(nullptr);
    ExpectAll(out.ReadPixels(), 0x20, 0xc0, 0x40, 255, "sampled");
}

// Texture-space painting as the workshop does it: a custom brush pass places each vertex at
// its texture coordinate, projects it with matrices from the material and paints where the
// projected point falls inside the brush's clamp rectangle.
constexpr const char* kUvBrush = R"glsl(
#ifdef VERTEX
uniform mat4 _PMatrix;
uniform mat4 _MVMatrix;
out vec2 v_UV;
out vec4 v_Screen;
void main() {
    v_UV = a_UV0;
    v_Screen = _PMatrix * _MVMatrix * vec4(a_Position, 1.0);
    gl_Position = vec4(a_UV0 * 2.0 - 1.0, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform vec4 _BrushColor;
uniform vec4 _BrushUVClamp;
in vec2 v_UV;
in vec4 v_Screen;
out vec4 fragColor;
void main() {
    vec2 p = v_Screen.xy / v_Screen.w * 0.5 + 0.5;
    bool inside = all(greaterThanEqual(p, _BrushUVClamp.xy)) && all(lessThan(p, _BrushUVClamp.zw));
    fragColor = inside ? _BrushColor : texture(_MainTex, v_UV);
}
#endif
)glsl";

TEST_F(RenderTextureTest, UvSpaceBrushPassPaintsOnlyUnderTheBrush) {
    auto paint = std::make_shared<RenderTexture>(32, 32);
    paint->wrap = WrapMode::Repeat;
    // The brush pass samples the old paint while it draws, and GL leaves reading and writing one
    // texture in the same draw undefined. The result therefore goes to a second target and is
    // copied back afterwards.
    RenderTexture target(32, 32);
    Graphics::SetRenderTarget(paint.get());
    Graphics::ClearRenderTarget(true, true, Color(1, 1, 1, 0));
    Graphics::SetRenderTarget(nullptr);

    ShaderPass pass;
    pass.source = kUvBrush;
    // Positions come from texture coordinates, so the winding on the target follows the UV layout
    // and not the mesh. With culling and the depth test off, neither can drop a texel.
    pass.cull = CullMode::Off;
    pass.zTest = false;
    Material brush(Shader::Create("Test/UvBrush", pass));
    brush.SetTexture("_MainTex", paint);
    brush.SetMatrix("_PMatrix", Mat4(1));
    brush.SetMatrix("_MVMatrix", Mat4(1));  // the quad spans -0.5..0.5 on screen
    brush.SetColor("_BrushColor", Color(1, 0, 0, 1));
    // With identity matrices a point at u sits at x = u - 0.5, so p.x = 0.25 + 0.5 * u, and p.x <
    // 0.5 holds exactly when u < 0.5. Column 2 has u = 0.078 and p.x = 0.29, inside; column 29 has
    // u = 0.92 and p.x = 0.71, outside.
    brush.SetVector("_BrushUVClamp", Vec4(0, 0, 0.5f, 1));  // the left half of the screen
    auto quad = primitives::CreateQuad(1, 1);
    ASSERT_TRUE(brush.SetPass(0));
    Graphics::SetRenderTarget(&target);
    // The brush shader places vertices by UV and never reads this matrix, so the quad fills the
    // whole target.
    Graphics::DrawMeshNow(*quad, Mat4(1));
    Graphics::SetRenderTarget(nullptr);
    Graphics::CopyTexture(target, *paint);

    Texture t = paint->ReadPixels();
    EXPECT_EQ(t.GetPixel(2, 16), Color(1, 0, 0, 1));   // u < 0.5: under the brush
    EXPECT_EQ(t.GetPixel(29, 16), Color(1, 1, 1, 0));  // u > 0.5: the old paint
}

TEST_F(RenderTextureTest, ReleaseFreesAndResetsTheActiveTarget) {
    RenderTexture rt(4, 4);
    Graphics::SetRenderTarget(&rt);  // creates on demand
    EXPECT_TRUE(rt.IsCreated());
    rt.Release();
    EXPECT_FALSE(rt.IsCreated());
    // Releasing the bound texture must also unbind it, or Graphics would keep pointing at a target
    // that is gone.
    EXPECT_EQ(Graphics::ActiveRenderTarget(), nullptr);
    // Reading a released texture yields a 1 texel wide result, not the 4 it was built with, so
    // callers can't rely on the size.
    EXPECT_EQ(rt.ReadPixels().Width(), 1);
    EXPECT_TRUE(rt.Create());
}

}  // namespace
