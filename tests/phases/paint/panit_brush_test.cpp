// The brush lean: the drag strength (rocker value, gained by 2 and capped at 1) times the
// drag direction, into the animator's "X" and "Y".
#include "phases/paint/panit_brush.h"

#include <gtest/gtest.h>

#include "flow/game_manager.h"
#include "platform/anim/animator.h"
#include "platform/core/node.h"
#include "support/engine_fixture.h"

namespace {

using platform::Node;
using platform::Vec2;
namespace anim = platform::anim;

class PanitBrushTest : public testsupport::EngineTest {};

TEST_F(PanitBrushTest, LeanFollowsTheDragStrengthAndDirection) {
    auto* gm = Node::Create("GameManager")->AddComponent<game::GameManager>();
    Node* model = Node::Create("BrushModel");
    auto controller = std::make_shared<anim::AnimatorController>();
    controller->AddParameter("X", anim::ParameterType::Float);
    controller->AddParameter("Y", anim::ParameterType::Float);
    controller->AddState("Idle", nullptr);
    auto* animator = model->AddComponent<anim::Animator>();
    animator->controller = controller;
    auto* lean = model->AddComponent<game::PanitBrush>();
    lean->brushAnimator = animator;
    struct Case {
        float rocker;
        Vec2 direction;
        float x, y;
    } cases[] = {
        {0, Vec2(0, 0), 0, 0},              // no drag
        {0.25f, Vec2(0.6f, 0.8f), 0.3f, 0.4f},  // half lean
        {0.5f, Vec2(0.6f, 0.8f), 0.6f, 0.8f},   // full strength leans fully
        {1, Vec2(-1, 0), -1, 0},            // capped at 1
    };
    for (const Case& c : cases) {
        gm->m_fRockerValue = c.rocker;
        gm->m_vRockerDirection = c.direction;
        Step();
        EXPECT_NEAR(animator->GetFloat("X"), c.x, 1e-6f) << c.rocker;
        EXPECT_NEAR(animator->GetFloat("Y"), c.y, 1e-6f) << c.rocker;
    }
}

}  // namespace
