#include "platform/anim/animator.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "support/engine_fixture.h"

namespace {

using namespace platform;
using namespace platform::anim;

// Idle (empty) <-> Pulse (scale 1 -> 2 -> 1 over 0.5 s, then back to Idle), plus a "Mood"
// integer that picks Happy (y moves to 5) from Idle.
std::shared_ptr<AnimatorController> MakeController() {
    auto pulse = std::make_shared<AnimationClip>();
    pulse->name = "Pulse";
    pulse->tracks.push_back(Track{Property::Scale, AnimationCurve{{0, 1}, {0.25f, 2}, {0.5f, 1}}});
    auto happy = std::make_shared<AnimationClip>();
    happy->name = "Happy";
    happy->loop = true;
    happy->tracks.push_back(Track{Property::PositionY, AnimationCurve::Linear(0, 0, 1, 5)});

    auto c = std::make_shared<AnimatorController>();
    c->AddState("Idle", nullptr);
    c->AddState("Pulse", pulse).next = "Idle";
    c->AddState("Happy", happy)
        .transitions.push_back(Transition{"Idle", {{"Mood", ConditionMode::Equals, 0}}});
    c->states[0].transitions.push_back(Transition{"Happy", {{"Mood", ConditionMode::Equals, 2}}});
    c->anyState.push_back(Transition{"Pulse", {{"Blow", ConditionMode::If}}});
    c->AddParameter("Blow", ParameterType::Trigger);
    c->AddParameter("Mood", ParameterType::Int);
    c->AddParameter("Calm", ParameterType::Bool, 1);
    return c;
}

class AnimatorTest : public testsupport::EngineTest {
protected:
    Animator* Make(std::shared_ptr<AnimatorController> c, bool enabled = true) {
        node = Node::Create("Label");
        auto* a = node->AddComponent<Animator>();
        a->controller = std::move(c);
        a->SetEnabled(enabled);
        return a;
    }
    Node* node = nullptr;
};

TEST_F(AnimatorTest, TriggerPlaysThePulseOnceAndReturnsToIdle) {
    Animator* a = Make(MakeController());
    Step();
    EXPECT_EQ(a->CurrentStateName(), "Idle");
    a->SetTrigger("Blow");
    Step(15);  // 0.25 s: the peak
    EXPECT_EQ(a->CurrentStateName(), "Pulse");
    EXPECT_NEAR(node->LocalScale().x, 2.f, 0.05f);
    EXPECT_FALSE(a->IsTriggerSet("Blow"));  // consumed by the transition
    Step(20);
    EXPECT_EQ(a->CurrentStateName(), "Idle");
    EXPECT_FLOAT_EQ(node->LocalScale().x, 1.f);  // the clip's last pose is kept
}

TEST_F(AnimatorTest, TriggerDuringThePulseRestartsIt) {
    Animator* a = Make(MakeController());
    a->SetTrigger("Blow");
    Step(10);
    float before = a->StateTime();
    a->SetTrigger("Blow");
    Step();
    EXPECT_EQ(a->CurrentStateName(), "Pulse");
    EXPECT_LT(a->StateTime(), before);
}

TEST_F(AnimatorTest, IntegerConditionsMoveBetweenStates) {
    Animator* a = Make(MakeController());
    a->SetInteger("Mood", 1);
    Step(2);
    EXPECT_EQ(a->CurrentStateName(), "Idle");
    a->SetInteger("Mood", 2);
    Step(30);
    EXPECT_EQ(a->CurrentStateName(), "Happy");
    EXPECT_NEAR(node->LocalPosition().y, 2.5f, 0.1f);
    Step(60);  // looping clip wraps
    EXPECT_NEAR(node->LocalPosition().y, 2.5f, 0.1f);
    a->SetInteger("Mood", 0);
    Step();
    EXPECT_EQ(a->CurrentStateName(), "Idle");
    EXPECT_EQ(a->GetInteger("Mood"), 0);
}

TEST_F(AnimatorTest, EntryStatePlaysWhenEnabledAndTriggersAreCleared) {
    auto c = MakeController();
    c->entryState = "Pulse";
    Animator* a = Make(c, false);
    a->SetTrigger("Blow");
    Step(5);
    EXPECT_FLOAT_EQ(node->LocalScale().x, 1.f);  // disabled: nothing applied
    a->SetEnabled(true);
    EXPECT_EQ(a->CurrentStateName(), "Pulse");
    EXPECT_FALSE(a->IsTriggerSet("Blow"));
    Step(15);
    EXPECT_NEAR(node->LocalScale().x, 2.f, 0.05f);
}

TEST_F(AnimatorTest, ExitTimeTransitionWaitsForTheClip) {
    auto c = MakeController();
    c->states[1].next.clear();
    c->states[1].transitions.push_back(Transition{"Happy", {}, true, 0.5f});
    Animator* a = Make(c);
    a->SetInteger("Mood", 2);  // keeps Happy from going back to Idle
    a->Play("Pulse");
    Step(10);  // 0.167 s of 0.5
    EXPECT_EQ(a->CurrentStateName(), "Pulse");
    Step(8);
    EXPECT_EQ(a->CurrentStateName(), "Happy");
}

TEST_F(AnimatorTest, ConditionModes) {
    struct Case {
        ParameterType type;
        ConditionMode mode;
        float threshold;
        float value;
        bool moves;
    };
    const Case cases[] = {
        {ParameterType::Bool, ConditionMode::If, 0, 1, true},
        {ParameterType::Bool, ConditionMode::If, 0, 0, false},
        {ParameterType::Bool, ConditionMode::IfNot, 0, 0, true},
        {ParameterType::Float, ConditionMode::Greater, 0.5f, 0.6f, true},
        {ParameterType::Float, ConditionMode::Greater, 0.5f, 0.5f, false},
        {ParameterType::Float, ConditionMode::Less, 0.5f, 0.4f, true},
        {ParameterType::Int, ConditionMode::NotEqual, 3, 3, false},
        {ParameterType::Int, ConditionMode::NotEqual, 3, 4, true},
    };
    for (const Case& k : cases) {
        auto c = std::make_shared<AnimatorController>();
        c->AddState("A", nullptr)
            .transitions.push_back(Transition{"B", {{"p", k.mode, k.threshold}}});
        c->AddState("B", nullptr);
        // Bools start true unless the case sets them, so IfNot has something to wait for.
        c->AddParameter("p", k.type, k.type == ParameterType::Bool ? 1.f : 0.f);
        Animator* a = Make(c);
        switch (k.type) {
            case ParameterType::Bool:
                a->SetBool("p", k.value != 0);
                break;
            case ParameterType::Float:
                a->SetFloat("p", k.value);
                break;
            case ParameterType::Int:
                a->SetInteger("p", static_cast<int>(k.value));
                break;
            case ParameterType::Trigger:
                break;
        }
        Step();
        EXPECT_EQ(a->CurrentStateName(), k.moves ? "B" : "A")
            << static_cast<int>(k.mode) << " " << k.threshold << " " << k.value;
        Destroy(node);
        Step();
    }
}

TEST_F(AnimatorTest, SettingAParameterOfAnotherTypeIsRefused) {
    Animator* a = Make(MakeController());
    ScopedLogCapture log;
    a->SetInteger("Blow", 1);
    a->SetTrigger("Mood");
    EXPECT_TRUE(log.Contains("which is of type trigger"));
    EXPECT_TRUE(log.Contains("which is of type int"));
    EXPECT_FALSE(a->IsTriggerSet("Blow"));
    EXPECT_EQ(a->GetInteger("Mood"), 0);
}

TEST_F(AnimatorTest, UnknownParametersAndStatesAreLoggedAndIgnored) {
    Animator* a = Make(MakeController());
    ScopedLogCapture log;
    a->SetTrigger("Nope");
    a->SetInteger("Nope", 3);
    a->Play("Nowhere");
    EXPECT_TRUE(log.Contains("unknown parameter 'Nope'"));
    EXPECT_TRUE(log.Contains("no state 'Nowhere'"));
    EXPECT_EQ(a->GetInteger("Nope"), 0);
    EXPECT_TRUE(a->GetBool("Calm"));  // declared default
}

TEST_F(AnimatorTest, SetterTracksAndChildPaths) {
    auto clip = std::make_shared<AnimationClip>();
    float alpha = -1;
    clip->tracks.push_back(Track{Property::Setter, AnimationCurve::Linear(0, 0, 1, 1),
                                 [&alpha](Node&, float v) { alpha = v; }});
    clip->tracks.push_back(
        Track{Property::EulerZ, AnimationCurve::Linear(0, 0, 1, 90), {}, "Child"});
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Fade", clip);
    Make(c);
    Node* child = Node::Create("Child", node);
    Step(30);
    EXPECT_NEAR(alpha, 0.5f, 0.02f);
    EXPECT_NEAR(child->LocalEulerAngles().z, 45.f, 1.f);
}

}  // namespace
