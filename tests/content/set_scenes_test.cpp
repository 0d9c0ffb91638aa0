// The third shoe's heel backdrop stands inside the end stage's hall: showing the stage
// hides it, and hiding the stage gives it back.
#include "content/models/set_scenes.h"

#include <gtest/gtest.h>

#include "platform/core/node.h"
#include "support/engine_fixture.h"

namespace {

using platform::Node;
namespace sets = content::sets;

class SetScenesTest : public testsupport::EngineTest {};

TEST_F(SetScenesTest, ShowingTheEndStageHidesTheHeelBackdrop) {
    Node *stage = nullptr, *backdrop = nullptr, *other = nullptr;
    {
        platform::BuildScope scope;
        stage = Node::Create("EndStage");
        backdrop = Node::Create("Bg2");
        other = Node::Create("Bg1");
        sets::HideWhileShown(stage, backdrop);
        stage->SetActive(false);
    }
    Step();
    EXPECT_TRUE(backdrop->ActiveSelf());
    stage->SetActive(true);
    EXPECT_FALSE(backdrop->ActiveSelf());
    EXPECT_TRUE(other->ActiveSelf());
    stage->SetActive(false);
    EXPECT_TRUE(backdrop->ActiveSelf());
    // A backdrop already hidden when the stage shows stays hidden after it.
    backdrop->SetActive(false);
    stage->SetActive(true);
    stage->SetActive(false);
    EXPECT_FALSE(backdrop->ActiveSelf());
}

}  // namespace
