/*
 * Places cameras in a test scene and checks that their conversions between world, screen and
 * viewport agree with each other and with the matrices. MakeCamera poses a node before adding the
 * camera. The expected pixels assume a screen of 720 by 1280, with its centre at (360, 640) and y
 * pointing up.
 */
#include "platform/camera/camera.h"

#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/core/node.h"

using namespace platform;

namespace {

class CameraTest : public testsupport::EngineTest {
protected:
    Camera* MakeCamera(Vec3 pos, Vec3 euler, float fov = 60) {
        Node* n = Node::Create("Main Camera");
        // Camera::Main is expected to find the camera by this tag.
        n->tag = "MainCamera";
        n->SetPosition(pos);
        n->SetEulerAngles(euler);
        auto* c = n->AddComponent<Camera>();
        c->fieldOfView = fov;
        return c;
    }
};

TEST_F(CameraTest, GameCameraPoseLooksAtTheOrigin) {
    Camera* cam = MakeCamera({0, 1.441f, -0.791f}, {63.62f, 0, 0});
    EXPECT_EQ(Camera::Main(), cam);
    Ray ray = cam->ViewportPointToRay({0.5f, 0.5f});
    // Closest point of the view axis to the origin.
    float t = glm::dot(-ray.origin, ray.direction);
    // Here t is about 1.64 and the closest point about (0, -0.03, -0.06), some 0.07 from the
    // origin. The formula for t holds only for a ray direction of unit length.
    Vec3 closest = ray.GetPoint(t);
    EXPECT_LT(glm::length(closest), 0.1f);
    Vec3 s = cam->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(s.x, 360, 1);
    EXPECT_NEAR(s.y, 640, 60);  // near the middle of the screen
}

TEST_F(CameraTest, ScreenWorldScreenRoundTrip) {
    Camera* cam = MakeCamera({0.3f, 1.2f, -2}, {20, 10, 5}, 17);
    // The third value is the depth in front of the camera, which the way back must return too. The
    // first two pixels are opposite corners of the screen.
    const Vec3 pixels[] = {{0, 0, 1}, {719, 1279, 3}, {100.5f, 900.25f, 0.5f}, {360, 640, 10}};
    for (const Vec3& p : pixels) {
        Vec3 w = cam->ScreenToWorldPoint(p);
        Vec3 back = cam->WorldToScreenPoint(w);
        EXPECT_NEAR(back.x, p.x, 1e-2);
        EXPECT_NEAR(back.y, p.y, 1e-2);
        EXPECT_NEAR(back.z, p.z, 1e-4);
    }
}

TEST_F(CameraTest, ProjectionIsLeftHandedAndMatchesTheConversions) {
    Camera* cam = MakeCamera({0, 0, -5}, {0, 0, 0});
    // +x is right on screen, +y up, and points in front have positive depth.
    Vec3 right = cam->WorldToScreenPoint({1, 0, 0});
    Vec3 up = cam->WorldToScreenPoint({0, 1, 0});
    EXPECT_GT(right.x, 360);
    EXPECT_GT(up.y, 640);
    EXPECT_NEAR(right.z, 5, 1e-5);
    // Read from right to left: world to view, then view to clip space. Dividing by w gives -1 to
    // 1, which (v + 1) / 2 maps to the viewport's 0 to 1.
    Vec4 clip = cam->ProjectionMatrix() * cam->ViewMatrix() * Vec4(1, 1, 0, 1);
    Vec3 vp = cam->WorldToViewportPoint({1, 1, 0});
    EXPECT_NEAR((clip.x / clip.w + 1) / 2, vp.x, 1e-5);
    EXPECT_NEAR((clip.y / clip.w + 1) / 2, vp.y, 1e-5);
    EXPECT_GT(clip.z / clip.w, -1);
    EXPECT_LT(clip.z / clip.w, 1);
}

TEST_F(CameraTest, ScreenRayPassesThroughThePixel) {
    Camera* cam = MakeCamera({0, 1, -3}, {10, 0, 0});
    Ray r = cam->ScreenPointToRay({200, 300});
    // The distance of 4 is arbitrary, as points along the ray in front of the camera share one
    // pixel.
    Vec3 s = cam->WorldToScreenPoint(r.GetPoint(4));
    EXPECT_NEAR(s.x, 200, 1e-2);
    EXPECT_NEAR(s.y, 300, 1e-2);
}

}  // namespace
