// Ball joints: a part hangs from another by the joined point, and the joint goes safely
// with either body.
#include "platform/physics3d/joint.h"

#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/core/node.h"
#include "platform/physics3d/physics3d.h"
#include "platform/physics3d/rigidbody.h"
#include "platform/physics3d/sphere_collider.h"

namespace {

using namespace platform;

class JointTest : public testsupport::EngineTest {
protected:
    // A fixed hook at (0, 2, 0) and a ball hung from it, held at the hook, sideways by 0.5.
    void SetUp() override {
        EngineTest::SetUp();
        hook = Node::Create("Hook");
        hook->SetPosition(Vec3(0, 2, 0));
        hook->AddComponent<SphereCollider>()->radius = 0.05f;
        hookBody = hook->AddComponent<Rigidbody>();
        hookBody->isKinematic = true;
        ball = Node::Create("Ball");
        ball->SetPosition(Vec3(0.5f, 2, 0));
        ball->AddComponent<SphereCollider>()->radius = 0.1f;
        ballBody = ball->AddComponent<Rigidbody>();
        joint = ball->AddComponent<Joint>();
        joint->connectedBody = hookBody;
        joint->anchor = Vec3(-0.5f, 0, 0);  // the hook's point, in the ball's axes
    }
    Node* hook = nullptr;
    Node* ball = nullptr;
    Rigidbody* hookBody = nullptr;
    Rigidbody* ballBody = nullptr;
    Joint* joint = nullptr;
};

TEST_F(JointTest, BallSwingsOnTheHookAtItsLength) {
    Step();
    EXPECT_TRUE(joint->IsMade());
    float lowest = 2;
    for (int i = 0; i < 120; ++i) {
        Step();
        const float length = glm::length(ball->Position() - hook->Position());
        ASSERT_NEAR(length, 0.5f, 0.03f) << i;  // held at the joined point, not falling away
        lowest = std::min(lowest, ball->Position().y);
    }
    EXPECT_LT(lowest, 1.6f);  // it swung down
}

TEST_F(JointTest, JointGoesWithEitherBody) {
    Step();
    ASSERT_TRUE(joint->IsMade());
    hookBody->SetEnabled(false);  // the body leaves the world: the joint lets go
    EXPECT_FALSE(joint->IsMade());
    Step(30);
    EXPECT_LT(ball->Position().y, 1.5f);  // falls freely
    hookBody->SetEnabled(true);
    Step();
    EXPECT_TRUE(joint->IsMade());  // made again where both stand now
    Destroy(hook);
    Step(2);
    EXPECT_FALSE(joint->IsMade());
    Destroy(ball);
    Step(2);  // nothing left dangling
}

}  // namespace
