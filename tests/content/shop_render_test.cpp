// The boutique and the end stage drawn offscreen from the play scene's own views: each
// piece shows where the camera math puts it, and the picture is more than a flat wash.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "content/art/palette.h"
#include "content/models/models.h"
#include "content/models/set_scenes.h"
#include "content/shop/shop_models.h"
#include "platform/camera/camera.h"
#include "platform/core/node.h"
#include "platform/render/gl_fixture.h"
#include "platform/render/light.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"

namespace {

using namespace platform;
namespace sets = content::sets;

class ShopRenderTest : public testsupport::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        content::RegisterModels();
        BuildScope scope;
        Node* camNode = Node::Create("Main Camera");
        camera = camNode->AddComponent<Camera>();
        camera->fieldOfView = 60;
        camera->backgroundColor = Color::Hex(0x202020);
        camera->nearClipPlane = 0.02f;  // as the play scene's: its views come close
        content::palette::ApplyLook(GetRenderSettings());
        key = content::palette::AddKeyLight();
    }
    void Pose(Vec3 position, Vec3 euler) {
        camera->GetNode()->SetPosition(position);
        camera->GetNode()->SetEulerAngles(euler);
    }
    Texture Render() {
        Step();
        Engine::Get().GetSystem<RenderSystem>().RenderFrame();
        return ReadScreenPixels();
    }
    Color At(const Texture& t, Vec3 world) const {
        const Vec3 s = camera->WorldToScreenPoint(world);
        EXPECT_GT(s.z, 0) << "behind the camera";
        return t.GetPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    }
    static float Diff(Color a, Color b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }
    static size_t Shades(const Texture& t) {
        std::set<uint32_t> colours;
        for (int y = 0; y < t.Height(); ++y)
            for (int x = 0; x < t.Width(); ++x) {
                Color c = t.GetPixel(x, y);
                colours.insert(uint32_t(c.r * 63) << 12 | uint32_t(c.g * 63) << 6 |
                               uint32_t(c.b * 63));
            }
        return colours.size();
    }
    Node* Set(const char* name, const std::function<void(Node*)>& build) {
        BuildScope scope;
        Node* n = Node::Create(name);
        build(n);
        return n;
    }

    Camera* camera = nullptr;
    Light* key = nullptr;
};

TEST_F(ShopRenderTest, BoutiqueFromTheStartView) {
    Node* room = Set("Room", sets::BuildBoutique);
    Node* floor = Set("Floor", sets::BuildShopFloor);
    Pose({0, 1.35f, -3.6f}, {10, 0, 0});
    const Texture shown = Render();
    EXPECT_GT(Shades(shown), 60u) << "a flat wash";
    room->SetActive(false);
    floor->SetActive(false);
    const Texture hidden = Render();
    const float z = sets::kShopWallZ;
    const struct {
        const char* what;
        Vec3 at;
    } on[] = {{"window", {-1.45f, 2.1f, z - 0.01f}},  {"shelf", {1.55f, 1.9f, z - 0.05f}},
              {"counter", {-1.55f, 0.5f, z - 1.26f}}, {"floor", {0, 0, 0}},
              {"wall's foot", {0, 0.25f, z - 0.07f}}, {"wall", {0, 3, z}}};
    for (const auto& p : on)
        EXPECT_GT(Diff(At(shown, p.at), At(hidden, p.at)), 0.5f) << p.what << " does not show";
    // The window's sky is bluer than the wall beside it, the counter minty.
    const Color sky = At(shown, {-1.45f, 2.1f, z}), wall = At(shown, {-0.6f, 2.1f, z});
    EXPECT_GT(sky.b - sky.r, wall.b - wall.r + 0.05f);
    const Color counter = At(shown, {-1.55f, 0.5f, z - 1.26f});
    EXPECT_GT(counter.g, counter.r - 0.02f);
}

TEST_F(ShopRenderTest, FloorMeetsTheWallWithoutALine) {
    Set("Room", sets::BuildBoutique);
    Set("Floor", sets::BuildShopFloor);
    // The painting view: from just above the floor, the foot of the wall mid-screen.
    // Without shadows, so the props' shadows on the floor do not count as a line.
    key->shadows = LightShadows::None;
    Pose({0.01f, 0.066f, -0.487f}, {0, 0, 0});
    const Texture t = Render();
    // Down a column through the curve (clear of the bush and the counter), neighbouring
    // rows never jump.
    const float z = sets::kShopWallZ;
    const Vec3 a = camera->WorldToScreenPoint({-0.15f, 0, sets::kShopFloorEndZ - 0.6f});
    const Vec3 b = camera->WorldToScreenPoint({-0.15f, 0.9f, z});
    ASSERT_LT(a.y, b.y);
    const int x = static_cast<int>(a.x);
    float worst = 0;
    for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y)
        worst = std::max(worst, Diff(t.GetPixel(x, y), t.GetPixel(x, y + 1)));
    // A curve that starts in the wall's colour jumps by about 0.055 here; the eased one
    // stays under half of that.
    EXPECT_LT(worst, 0.04f);
}

TEST_F(ShopRenderTest, EndStageFromTheEndShowsFinalView) {
    Node* stage = Set("EndStage", sets::BuildEndStageSet);
    Pose({0.03f, 0.96f, -2.23f}, {7.118f, 1.273f, 0.469f});
    const Texture shown = Render();
    EXPECT_GT(Shades(shown), 40u);
    stage->SetActive(false);
    const Texture hidden = Render();
    const struct {
        const char* what;
        Vec3 at;
    } on[] = {{"platform", {0, -0.01f, -0.7f}},
              {"backdrop", {0, 1.1f, 2.29f}},
              {"arch", {1.075f, 0.6f, 2.19f}},
              {"floor", {-1.5f, -0.24f, -0.6f}}};
    for (const auto& p : on)
        EXPECT_GT(Diff(At(shown, p.at), At(hidden, p.at)), 0.5f) << p.what << " does not show";
}

TEST_F(ShopRenderTest, HeelBackdropFillsTheThirdDiamondView) {
    Set("Floor", sets::BuildShopFloor);
    Node* backdrop = Set("Bg2", sets::BuildHeelBackdrop);
    Pose({0.2439f, 0.0426f, -0.0393f}, {-8.402f, 270, 0});
    const Texture shown = Render();
    backdrop->SetActive(false);
    const Texture hidden = Render();
    // Above the floor the whole view is the pale blue card.
    int covered = 0, total = 0;
    for (int y = shown.Height() * 3 / 5; y < shown.Height(); ++y)
        for (int x = 0; x < shown.Width(); ++x, ++total) {
            const Color c = shown.GetPixel(x, y);
            covered += Diff(c, hidden.GetPixel(x, y)) > 0.3f && c.b > c.r;
        }
    EXPECT_GT(covered, total * 9 / 10);
}

TEST_F(ShopRenderTest, WorkshopRoomFromTheWorkshopView) {
    Node* room = Set("Room", content::shop::BuildWorkshopInterior);
    Node* lathe = Set("Lathe", content::shop::BuildLatheSet);
    camera->fieldOfView = 45;
    camera->nearClipPlane = 1;
    camera->farClipPlane = 200;
    Pose({0, -4.5f, -58}, {0, 0, 0});
    const Texture shown = Render();
    EXPECT_GT(Shades(shown), 40u);
    room->SetActive(false);
    lathe->SetActive(false);
    const Texture hidden = Render();
    const struct {
        const char* what;
        Vec3 at;
    } on[] = {{"bench", {0, -10.5f, -1.6f}},     {"window", {-13.5f, 17, 20.6f}},
              {"tool board", {9.5f, 10.5f, 21}}, {"tailstock", {14, -4, -1.2f}},
              {"headstock", {-14, -4, -1.7f}},   {"paint pots", {10.1f, 7, 19}}};
    for (const auto& p : on)
        EXPECT_GT(Diff(At(shown, p.at), At(hidden, p.at)), 0.3f) << p.what << " does not show";
    // The chisel's room in front of the work, below the axis, stays open.
    EXPECT_LT(Diff(At(shown, {0, -3, -1.3f}), At(hidden, {0, -3, -1.3f})), 0.06f);
}

}  // namespace
