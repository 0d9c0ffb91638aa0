// The lathe lab played with injected touches, headless: the chisel is dragged up into
// the wood and along it, cutting the profile and clearing markers on the way.
#include <gtest/gtest.h>

#include "content/labs/lathe_lab.h"
#include "lathe/turning_chisel.h"
#include "lathe/turning_controller.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/input/input.h"
#include "support/engine_fixture.h"

namespace {

using platform::Vec2;
using platform::Vec3;

class LatheLabE2ETest : public testsupport::EngineTest {
protected:
    Vec2 Screen(Vec3 world) const {
        const Vec3 s = platform::Camera::Main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    int ActiveMarkers() const {
        platform::Node* markers = platform::FindNode("Lathe/Markers");
        int n = 0;
        for (size_t i = 0; markers && i < markers->ChildCount(); ++i)
            n += markers->GetChild(i)->ActiveSelf();
        return n;
    }
};

TEST_F(LatheLabE2ETest, DraggingTheChiselCutsTheWoodAndClearsMarkers) {
    content::RegisterLatheLab();
    platform::Engine::Get().LoadSceneNow("LatheLab");
    platform::Input& in = platform::Engine::Get().GetInput();
    platform::Node* chisel = platform::FindNode("Lathe/Chisel");
    auto* wood = platform::FindNode("Lathe/Wood")->GetComponent<game::TurningController>();
    ASSERT_NE(chisel, nullptr);

    Vec3 finger = chisel->Position();
    in.InjectTouchDown(0, Screen(finger));
    Step(2);
    const int markersBefore = ActiveMarkers();
    ASSERT_EQ(markersBefore, 7);
    ASSERT_EQ(wood->Edge().size(), 2u);
    // Up under the left part of the wood, then to the right along the markers.
    const Vec3 path[] = {{-0.9f, -1.3f, 0}, {-0.9f, -0.55f, 0}, {0.9f, -0.55f, 0}};
    for (const Vec3& target : path) {
        for (int i = 0; i < 90; ++i) {
            finger += (target - finger) * 0.15f;
            in.InjectTouchMove(0, Screen(finger));
            Step();
        }
    }
    in.InjectTouchUp(0, Screen(finger));
    Step(2);
    EXPECT_GT(wood->Edge().size(), 4u);
    ASSERT_TRUE(wood->polygon);
    EXPECT_LT(ActiveMarkers(), markersBefore);
    // The chisel never rose above the axis.
    EXPECT_LE(chisel->Position().y, 0.f);
}

}  // namespace
