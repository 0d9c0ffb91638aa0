// The lathe set drawn offscreen: its stocks and bed show where the camera puts them (and
// nothing shows where it puts empty space), and the turned wood between the centres is
// lighter where it was cut than where the bark is left.
#include <gtest/gtest.h>

#include "content/art/palette.h"
#include "content/models/lathe_models.h"
#include "content/models/models.h"
#include "lathe/lathe_fixture.h"
#include "platform/camera/camera.h"
#include "platform/core/node.h"
#include "platform/render/gl_fixture.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"

namespace {

using namespace platform;

class LatheSetRenderTest : public testsupport::GlTest {
protected:
    static constexpr float kHalfSpan = 0.5f;

    void SetUp() override {
        GlTest::SetUp();
        content::RegisterModels();
        BuildScope scope;
        Node* camNode = Node::Create("Main Camera");
        camNode->SetPosition(Vec3(0, 0.05f, -4));
        camera = camNode->AddComponent<Camera>();
        camera->fieldOfView = 40;
        camera->backgroundColor = Color::Hex(0x202020);
        content::palette::ApplyLook(GetRenderSettings());
        content::palette::AddKeyLight();
        lathe = content::sets::PlaceLathe(nullptr, kHalfSpan);
    }

    Texture Render() {
        Step();
        Engine::Get().GetSystem<RenderSystem>().RenderFrame();
        return ReadScreenPixels();
    }
    // Mean colour of the 3 x 3 pixels where the camera puts a world point.
    Color At(const Texture& t, Vec3 world) const {
        const Vec3 s = camera->WorldToScreenPoint(world);
        Color sum(0, 0, 0, 0);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                Color c = t.GetPixel(static_cast<int>(s.x) + dx, static_cast<int>(s.y) + dy);
                sum = Color(sum.r + c.r / 9, sum.g + c.g / 9, sum.b + c.b / 9, 1);
            }
        return sum;
    }
    static float Diff(Color a, Color b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }
    static float Luma(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

    Camera* camera = nullptr;
    Node* lathe = nullptr;
};

TEST_F(LatheSetRenderTest, StocksAndBedShowWhereTheCameraPutsThem) {
    ASSERT_NE(lathe, nullptr);
    for (const char* part : {"Bed", "Headstock", "Tailstock", "DrivePlate", "Handwheel", "ToolRest",
                             "HeadCentre", "TailCentre", "Base"})
        EXPECT_NE(lathe->FindChild(part), nullptr) << part;
    // The centres sit on the axis at the span asked for.
    EXPECT_NEAR(lathe->FindChild("HeadCentre")->Position().x, -kHalfSpan, 1e-5f);
    EXPECT_NEAR(lathe->FindChild("TailCentre")->Position().x, kHalfSpan, 1e-5f);

    const Texture shown = Render();
    lathe->SetActive(false);
    const Texture hidden = Render();
    // Points on the front of each piece (world units: the lathe's frame times 0.5).
    const struct {
        const char* what;
        Vec3 at;
    } on[] = {{"headstock", {-0.75f, -0.15f, -0.2f}},
              {"tailstock", {0.76f, -0.2f, -0.2f}},
              {"hood", {-0.76f, 0.19f, -0.2f}},
              {"bed", {0, -0.41f, 0.0f}}};
    for (const auto& p : on)
        EXPECT_GT(Diff(At(shown, p.at), At(hidden, p.at)), 0.3f) << p.what << " does not show";
    // Between the centres, above the bed, the lathe leaves the view open for the work.
    for (Vec3 empty : {Vec3(0, 0, 0), Vec3(0, 0.6f, 0), Vec3(0.2f, -0.2f, 0)})
        EXPECT_LT(Diff(At(shown, empty), At(hidden, empty)), 0.06f)
            << "something stands at " << empty.x << ", " << empty.y;
}

TEST_F(LatheSetRenderTest, CutWoodIsLighterThanTheBark) {
    Node* wood = nullptr;
    game::TurningController* controller = nullptr;
    {
        BuildScope scope;
        wood = Node::Create("Wood");
        controller = wood->AddComponent<game::TurningController>();
        controller->width = 2 * kHalfSpan;
        controller->height = 0.3f;
        wood->AddComponent<MeshFilter>();
        wood->AddComponent<MeshRenderer>()->SetSharedMaterial(
            content::sets::WorkpieceWoodMaterial());
        wood->AddComponent<game::TurningMeshBuilder>();
    }
    Step();
    // A groove in the middle, down to half the depth.
    controller->ClipPolygon(lathetest::Rect(-0.12f, -2, 0.12f, -0.15f));
    const Texture t = Render();
    float cut = 0, bark = 0;
    for (float dx : {-0.06f, 0.f, 0.06f}) {
        cut += Luma(At(t, Vec3(dx, -0.07f, -0.06f)));
        bark += (Luma(At(t, Vec3(-0.3f + dx, -0.07f, -0.06f))) +
                 Luma(At(t, Vec3(0.3f + dx, -0.07f, -0.06f)))) /
                2;
    }
    EXPECT_GT(cut, bark * 1.08f) << "cut " << cut << " bark " << bark;
    // Still wood, not a grey: warm, red above blue.
    const Color c = At(t, Vec3(0, -0.07f, -0.06f));
    EXPECT_GT(c.r, c.b + 0.15f);
}

}  // namespace
