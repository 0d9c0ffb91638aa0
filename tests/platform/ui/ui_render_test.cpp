// The UI drawn by the GL renderer on an offscreen context: placement, fills, blending.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/window/sdl_backend.h"
#include "support/engine_fixture.h"
#include "support/offscreen_window.h"

namespace {

using namespace platform;
using namespace platform::ui;

// A 360 x 640 window: a third of the reference resolution, so 3 units = 1 pixel.
class UIRenderTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        backend = testsupport::OpenOffscreenWindow(360, 640);
        ASSERT_TRUE(backend->IsOpen())
            << "no offscreen GL context (SDL offscreen driver + Mesa EGL)";
        ASSERT_EQ(backend->DrawableSize(), Vec2(360, 640));
        canvasNode = Node::Create("Canvas");
        canvasNode->AddComponent<Canvas>();
    }
    void TearDown() override {
        EngineTest::TearDown();  // GPU objects go while the context lives
        backend.reset();
    }

    Image* AddImage(Node* parent, Vec2 anchor, Vec2 pivot, Vec2 size, Vec2 pos, Color color) {
        RectTransform* rt = CreateUINode("Image", parent ? parent : canvasNode);
        rt->Set(anchor, anchor, pivot, size, pos);
        Image* img = rt->GetNode()->AddComponent<Image>();
        img->color = color;
        return img;
    }

    Texture Render() {
        Step();
        Engine::Get().GetSystem<RenderSystem>().RenderFrame();
        return ReadScreenPixels();
    }

    static bool Near(Color a, Color b, float tol = 3.f / 255) {
        return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol &&
               std::abs(a.b - b.b) <= tol;
    }
    // Pixels of the colour inside [min, max) (window pixels).
    static int Count(const Texture& t, Rect r, Color c) {
        int n = 0;
        for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max.y); ++y)
            for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); ++x)
                n += Near(t.GetPixel(x, y), c);
        return n;
    }

    std::unique_ptr<SdlBackend> backend;
    Node* canvasNode = nullptr;
};

const Color kRed(1, 0, 0, 1);
const Color kGreen(0, 1, 0, 1);
const Color kBlack(0, 0, 0, 1);

TEST_F(UIRenderTest, ImagesLandWhereTheCanvasMathSays) {
    // Bottom-left anchored: (300, 600) units, 450 x 300 -> pixels (100, 200) to (250, 300).
    AddImage(nullptr, {0, 0}, {0, 0}, {450, 300}, {300, 600}, kRed);
    // Top-right anchored, 30 units in: pixels (290, 560) to (350, 630).
    AddImage(nullptr, {1, 1}, {1, 1}, {180, 210}, {-30, -30}, kGreen);
    Texture px = Render();
    struct Probe {
        Vec2 at;
        Color want;
    };
    const Probe probes[] = {
        {{101, 201}, kRed},   {{248, 298}, kRed},   {{175, 250}, kRed},   {{98, 250}, kBlack},
        {{252, 250}, kBlack}, {{175, 198}, kBlack}, {{175, 302}, kBlack}, {{291, 561}, kGreen},
        {{348, 628}, kGreen}, {{288, 600}, kBlack}, {{320, 632}, kBlack}, {{352, 600}, kBlack},
    };
    for (const auto& p : probes) {
        Color got = px.GetPixel(static_cast<int>(p.at.x), static_cast<int>(p.at.y));
        EXPECT_TRUE(Near(got, p.want))
            << p.at.x << ", " << p.at.y << ": got " << got.r << " " << got.g << " " << got.b;
    }
    EXPECT_EQ(Count(px, {{0, 0}, {360, 640}}, kRed), 150 * 100);
}

TEST_F(UIRenderTest, HalfFilledImagesCoverHalfTheirRect) {
    // 600 x 600 units = 200 x 200 pixels at (80, 220).
    Image* img = AddImage(nullptr, {0, 0}, {0, 0}, {600, 600}, {240, 660}, kRed);
    img->type = ImageType::Filled;
    img->fillAmount = 0.5f;
    const Rect rect{{80, 220}, {280, 420}};
    for (FillMethod method :
         {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial360}) {
        img->fillMethod = method;
        img->fillOrigin = method == FillMethod::Radial360 ? FillOrigin::Top : FillOrigin::Left;
        Texture px = Render();
        int covered = Count(px, rect, kRed);
        EXPECT_NEAR(covered, 200 * 200 / 2, 200 * 2) << static_cast<int>(method);
        EXPECT_EQ(Count(px, {{0, 0}, {360, 640}}, kRed), covered) << "nothing outside its rect";
    }
    // Radial from the top, clockwise: the right half.
    EXPECT_TRUE(Near(Render().GetPixel(240, 320), kRed));
    EXPECT_TRUE(Near(Render().GetPixel(120, 320), kBlack));
}

TEST_F(UIRenderTest, StraightAlphaAndCanvasGroupsBlend) {
    Node* group = CreateUINode("Group", canvasNode)->GetNode();
    group->GetComponent<RectTransform>()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    CanvasGroup* cg = group->AddComponent<CanvasGroup>();
    AddImage(group, {0, 0}, {0, 0}, {300, 300}, {0, 0}, Color(1, 1, 1, 1));
    AddImage(nullptr, {0, 0}, {0, 0}, {300, 300}, {600, 0}, Color(1, 1, 1, 0.25f));
    cg->alpha = 0.5f;
    Texture px = Render();
    EXPECT_TRUE(Near(px.GetPixel(50, 50), Color(0.5f, 0.5f, 0.5f), 2.f / 255));
    EXPECT_TRUE(Near(px.GetPixel(250, 50), Color(0.25f, 0.25f, 0.25f), 2.f / 255));
}

TEST_F(UIRenderTest, RoundedPanelsAndTextDraw) {
    Image* panel = AddImage(nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {900, 600}, {0, 0}, kGreen);
    panel->SetRounded(90);  // 30 px corners
    Texture px = Render();
    // 300 x 200 px centred: (30, 220) to (330, 420).
    EXPECT_TRUE(Near(px.GetPixel(180, 320), kGreen));
    EXPECT_TRUE(Near(px.GetPixel(31, 320), kGreen)) << "straight edge";
    EXPECT_TRUE(Near(px.GetPixel(31, 221), kBlack)) << "rounded corner";
    EXPECT_TRUE(Near(px.GetPixel(42, 232), kGreen)) << "inside the curve";

    if (!std::filesystem::exists(Font::kBoldPath))
        GTEST_SKIP() << "DejaVu Sans Bold is not installed";
    RectTransform* rt = CreateUINode("Label", panel->GetNode());
    rt->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Text* label = rt->GetNode()->AddComponent<Text>();
    label->text = "HI";
    label->fontSize = 150;  // 50 px
    label->fontStyle = FontStyle::Bold;
    label->color = kRed;
    px = Render();
    int red = Count(px, {{30, 220}, {330, 420}}, kRed);
    EXPECT_GT(red, 500) << "solid glyph strokes";
    EXPECT_EQ(Count(px, {{0, 0}, {360, 640}}, kRed), red) << "no ink outside the label";
    // The H's left stem sits left of the centre, a gap between the letters.
    EXPECT_GT(Count(px, {{130, 300}, {180, 340}}, kRed), 100);
}

// Sprites of many textures draw from the atlas in one call and look as they do drawn one
// by one; where a texture outside the atlas overlaps them, the order holds.
TEST_F(UIRenderTest, AtlasSpritesDrawInOneCallAndOverlapsKeepTheirOrder) {
    auto& renderer = Engine::Get().GetSystem<RenderSystem>();
    auto uiDraws = [&](Texture& px) {  // of one frame
        Step();
        const uint64_t before = RenderSystem::Stats().uiDrawCalls;
        renderer.RenderFrame();
        px = ReadScreenPixels();
        return RenderSystem::Stats().uiDrawCalls - before;
    };
    // 6 x 8 cells of 60 px: a rounded panel and a circle on it, every one a texture of
    // its own (radii and diameters all differ).
    std::vector<Node*> cells;
    for (int i = 0; i < 48; ++i) {
        const Vec2 at(float(i % 6) * 180 + 90, float(i / 6) * 180 + 360);
        Image* panel = AddImage(nullptr, {0, 0}, {0.5f, 0.5f}, {150, 150}, at,
                                Color(0.3f + 0.01f * float(i), 0.5f, 0.9f, 1));
        panel->SetRounded(10 + float(i));
        Image* dot = AddImage(panel->GetNode(), {0.5f, 0.5f}, {0.5f, 0.5f}, {90, 90}, {0, 0},
                              Color(1, 0.8f, 0.2f, 0.8f));
        dot->sprite = SpriteCache::Circle(40 + float(i));
        cells.push_back(panel->GetNode());
    }
    Texture apart(1, 1), batched(1, 1);
    renderer.batchUI = false;
    EXPECT_EQ(uiDraws(apart), 96u);
    renderer.batchUI = true;
    EXPECT_EQ(uiDraws(batched), 1u);
    // The same picture: atlas coordinates round a little differently from the sprites' own,
    // which may move a bilinear weight by a step, never a colour by more than one level.
    int differing = 0;
    for (int y = 0; y < 640; ++y)
        for (int x = 0; x < 360; ++x) {
            const Color a = apart.GetPixel(x, y), b = batched.GetPixel(x, y);
            const float d =
                std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            differing += d > 0;
            ASSERT_LE(d, 1.5f / 255) << x << ", " << y;
        }
    EXPECT_LT(differing, 360 * 640 / 1000);
    for (Node* n : cells) n->SetActive(false);

    // A rounded red panel, a green picture too large for the atlas over its right half, a
    // blue dot over the picture's right edge, and a red panel far off, which joins the dot's
    // draw (the panel's own would put it under the picture: no matter here, but it is the
    // nearest draw of its texture).
    Image* under = AddImage(nullptr, {0, 0}, {0, 0}, {300, 300}, {60, 60}, kRed);
    under->SetRounded(20);
    Image* picture = AddImage(nullptr, {0, 0}, {0, 0}, {300, 300}, {210, 60}, kGreen);
    auto big = std::make_shared<Texture>(300, 300, Color::White());
    picture->sprite = std::make_shared<Sprite>(Sprite{big});
    Image* dot = AddImage(nullptr, {0, 0}, {0, 0}, {150, 150}, {450, 135}, Color(0, 0, 1, 1));
    dot->sprite = SpriteCache::Circle(150);
    Image* far = AddImage(nullptr, {0, 0}, {0, 0}, {150, 150}, {750, 1500}, kRed);
    far->SetRounded(20);
    Texture px(1, 1);
    EXPECT_EQ(uiDraws(px), 3u) << "the panel, the picture, the dot and the far panel";
    EXPECT_TRUE(Near(px.GetPixel(40, 70), kRed)) << "panel alone";
    EXPECT_TRUE(Near(px.GetPixel(110, 70), kGreen)) << "picture over the panel";
    EXPECT_TRUE(Near(px.GetPixel(160, 70), Color(0, 0, 1, 1))) << "dot over the picture";
    EXPECT_TRUE(Near(px.GetPixel(275, 525), kRed)) << "the far panel";
}

// Textures of all sizes, each one colour, going into the atlas, some going away and others
// taking their places: every one still shows its own colour and nothing of its neighbours.
TEST_F(UIRenderTest, AtlasPlacesNeverOverlap) {
    auto& renderer = Engine::Get().GetSystem<RenderSystem>();
    uint32_t seed = 7;
    auto next = [&](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    std::vector<Node*> images;
    auto add = [&](int i) {
        // Tall and short, wide and narrow, in no order: shelves fill and grow.
        const int w = 1 + int(next(256)), h = i % 3 == 0 ? 1 + int(next(256)) : 1 + int(next(24));
        const Color c(float(next(256)) / 255, float(next(256)) / 255, float(next(256)) / 255, 1);
        Image* img = AddImage(nullptr, {0, 0}, {0, 0}, {33, 33},
                              {float(i % 30) * 36 + 6, float(i / 30) * 36 + 6}, Color::White());
        img->sprite = std::make_shared<Sprite>(Sprite{std::make_shared<Texture>(w, h, c)});
        images.push_back(img->GetNode());
    };
    auto same = [&](const char* what) {
        renderer.batchUI = false;
        const Texture apart = Render();
        renderer.batchUI = true;
        // The page grows over the first frames; what does not fit yet draws on its own.
        for (int frame = 0; frame < 4; ++frame)
            EXPECT_EQ(Render().Pixels(), apart.Pixels()) << what << ", frame " << frame;
    };
    for (int i = 0; i < 150; ++i) add(i);
    same("first placed");
    for (size_t i = 0; i < images.size(); i += 2) Destroy(images[i]);
    Step();
    for (int i = 150; i < 300; ++i) add(i);
    same("after half went and more came");
    // By now the page has grown to hold them all: apart from one another, they draw as one
    // (or two, if the second page took some).
    Step();
    const uint64_t before = RenderSystem::Stats().uiDrawCalls;
    renderer.RenderFrame();
    EXPECT_LE(RenderSystem::Stats().uiDrawCalls - before, 2u);
}

// Sprites that let their texels go once uploaded (painted HUD art): a page that grows
// after they went in copies them over on the GPU, so every one still shows its colour.
TEST_F(UIRenderTest, AtlasPagesGrowWithoutTheSpritesTexels) {
    uint32_t seed = 11;
    auto next = [&](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    struct Cell {
        TexturePtr texture;
        Color color;
        Vec2 at;  // window pixels of its bottom-left corner
    };
    std::vector<Cell> cells;
    auto add = [&](int i) {
        const int w = 1 + int(next(256)), h = i % 3 == 0 ? 1 + int(next(256)) : 1 + int(next(24));
        const Color c(float(next(256)) / 255, float(next(256)) / 255, float(next(256)) / 255, 1);
        const Vec2 at(float(i % 30) * 36 + 6, float(i / 30) * 36 + 6);
        Image* img = AddImage(nullptr, {0, 0}, {0, 0}, {33, 33}, at, Color::White());
        auto texture = std::make_shared<Texture>(w, h, c);
        texture->dropCpuCopyAfterUpload = true;
        img->sprite = std::make_shared<Sprite>(Sprite{texture});
        cells.push_back({texture, c, at / 3.f});
    };
    auto dropped = [&](size_t from, size_t to) {
        size_t n = 0;
        for (size_t i = from; i < to; ++i) n += cells[i].texture->CpuCopyDropped();
        return n;
    };
    auto allShowTheirColour = [&](const Texture& px, const char* what) {
        for (size_t i = 0; i < cells.size(); ++i) {
            // The 11 x 11 pixels of a cell, a pixel in from its rim.
            const Vec2 lo = cells[i].at + Vec2(1, 1);
            ASSERT_EQ(Count(px, {lo, lo + Vec2(9, 9)}, cells[i].color), 81)
                << what << ", cell " << i;
        }
    };
    for (int i = 0; i < 150; ++i) add(i);
    Render();
    // The short first page took some; the rest drew from their own textures and kept
    // their texels until the page grew for them.
    const size_t firstIn = dropped(0, 150);
    ASSERT_GT(firstIn, 0u);
    ASSERT_LT(firstIn, 150u);
    for (int frame = 0; frame < 3; ++frame) allShowTheirColour(Render(), "first 150");
    EXPECT_EQ(dropped(0, 150), 150u);
    // More, so the page grows again over sprites that have no texels left.
    for (int i = 150; i < 300; ++i) add(i);
    for (int frame = 0; frame < 4; ++frame) allShowTheirColour(Render(), "all 300");
    EXPECT_EQ(dropped(0, cells.size()), cells.size());
    Step();
    const uint64_t before = RenderSystem::Stats().uiDrawCalls;
    Engine::Get().GetSystem<RenderSystem>().RenderFrame();
    EXPECT_LE(RenderSystem::Stats().uiDrawCalls - before, 2u) << "all from the pages";
}

}  // namespace
