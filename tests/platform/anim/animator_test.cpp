/*
 * Runs animators on scene nodes frame by frame and checks the state they report and the transforms
 * they write. A test builds a controller from clips, states, transitions and parameters, attaches
 * it with Make, sets parameters or calls Play and CrossFade, and then lets Step advance the
 * engine. Parameter changes take effect in a later Step, while Play switches the state at once.
 * Poses are read back from the fixture's node or from children created below it. Expected numbers
 * come from counting frames of 1/60 s against clip and fade lengths.
 */
#include "platform/anim/animator.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "support/engine_fixture.h"

namespace {

using namespace platform;
using namespace platform::anim;

// The time one Step advances, in seconds, so Step(30) is half a second. The frame counts below
// depend on it.
constexpr float kFrame = 1.f / 60.f;

// A clip that holds the node at `path` at local x = value.
std::shared_ptr<AnimationClip> HoldX(const char* name, float value, const char* path = "",
                                     bool loop = false) {
    auto c = std::make_shared<AnimationClip>(name, loop);
    // Two equal keys a second apart give the clip a length of 1 s without any movement. An empty
    // path means the animator's own node.
    c->Move(path, {{0, {value, 0, 0}}, {1, {value, 0, 0}}});
    return c;
}

// A looping clip moving x from 0 to 1 over a second, linearly.
std::shared_ptr<AnimationClip> RampX(const char* name) {
    auto c = std::make_shared<AnimationClip>(name, true);
    c->Move("", {{0, {0, 0, 0}, Ease::Linear}, {1, {1, 0, 0}}});
    return c;
}

// Idle (empty) <-> Pulse (scale 1 -> 2 -> 1 over 0.5 s, then back to Idle), plus a "Mood"
// integer that picks Happy (y moves to 5) from Idle. Float-curve tracks, as the HUD uses.
std::shared_ptr<AnimatorController> MakeController() {
    auto pulse = std::make_shared<AnimationClip>("Pulse");
    pulse->tracks.push_back(Track{Property::Scale, AnimationCurve{{0, 1}, {0.25f, 2}, {0.5f, 1}}});
    auto happy = std::make_shared<AnimationClip>("Happy", true);
    happy->tracks.push_back(Track{Property::PositionY, AnimationCurve::Linear(0, 0, 1, 5)});

    auto c = std::make_shared<AnimatorController>();
    // The reference is used again after two more AddState calls, so the layer has to keep its
    // states in place as it grows.
    auto& idle = c->AddState("Idle", nullptr);
    // Pulse does not loop. When its clip ends, next leads back to Idle without any condition.
    c->AddState("Pulse", pulse).next = "Idle";
    c->AddState("Happy", happy).AddTransition("Idle").WhenEquals("Mood", 0);
    idle.AddTransition("Happy").WhenEquals("Mood", 2);
    // An any-state transition also applies while Pulse itself is playing, which is what lets a
    // second trigger restart it.
    c->AddAnyStateTransition("Pulse").When("Blow");
    // Parameters are declared after the transitions that name them, so the names cannot be
    // resolved while the graph is being built.
    c->AddParameter("Blow", ParameterType::Trigger);
    c->AddParameter("Mood", ParameterType::Int);
    c->AddParameter("Calm", ParameterType::Bool, 1);
    return c;
}

class AnimatorTest : public testsupport::EngineTest {
protected:
    // Replaces node without destroying the previous one. A test that calls Make repeatedly has to
    // destroy the old node itself, as ConditionModes does.
    Animator* Make(std::shared_ptr<AnimatorController> c, bool enabled = true) {
        node = Node::Create("Label");
        auto* a = node->AddComponent<Animator>();
        // The controller goes in before the enabled flag is set, because enabling enters the entry
        // state and needs the graph for it. Passing false leaves the moment of the start to the
        // test.
        a->controller = std::move(c);
        a->SetEnabled(enabled);
        return a;
    }
    Node* node = nullptr;
};

// ---------------------------------------------------------------- triggers and states

TEST_F(AnimatorTest, TriggerPlaysThePulseOnceAndReturnsToIdle) {
    Animator* a = Make(MakeController());
    Step();
    EXPECT_EQ(a->CurrentStateName(), "Idle");
    // Setting a trigger only records it. The transition is taken during the next Step.
    a->SetTrigger("Blow");
    Step(15);  // 0.25 s: the peak, and the end of the fade in
    EXPECT_EQ(a->CurrentStateName(), "Pulse");
    EXPECT_NEAR(node->LocalScale().x, 2.f, 0.05f);
    EXPECT_FALSE(a->IsTriggerSet("Blow"));  // consumed by the transition
    // 35 frames have now passed since the trigger, about 0.58 s, which is beyond the 0.5 s clip.
    // Idle has no clip and so writes no scale of its own.
    Step(20);
    EXPECT_EQ(a->CurrentStateName(), "Idle");
    EXPECT_FLOAT_EQ(node->LocalScale().x, 1.f);  // the clip's last pose is kept
}

TEST_F(AnimatorTest, TriggerDuringThePulseRestartsIt) {
    Animator* a = Make(MakeController());
    a->SetTrigger("Blow");
    Step(10);
    // About ten frames into the pulse. After the restart the state time is back near zero, while a
    // pulse that simply went on would read more than this.
    float before = a->StateTime();
    a->SetTrigger("Blow");
    Step();
    EXPECT_EQ(a->CurrentStateName(), "Pulse");
    EXPECT_LT(a->StateTime(), before);
}

// The walk-in: Walk -Turn-> Turn -SitDown-> Sit -Idle-> Seated.
std::shared_ptr<AnimatorController> WalkIn() {
    auto c = std::make_shared<AnimatorController>();
    for (const char* t : {"Turn", "SitDown", "Idle"}) c->AddParameter(t, ParameterType::Trigger);
    // None of these transitions has an exit time, so each is taken as soon as its trigger is set
    // and its source state is current, even in the middle of a clip.
    c->AddState("Walk", HoldX("Walk", 1, "", true)).AddTransition("Turn").When("Turn");
    c->AddState("Turn", HoldX("Turn", 2)).AddTransition("Sit").When("SitDown");
    c->AddState("Sit", HoldX("Sit", 3)).AddTransition("Seated").When("Idle");
    c->AddState("Seated", HoldX("Seated", 4, "", true));
    return c;
}

TEST_F(AnimatorTest, TriggersSetTogetherAreTakenOneStepAtATimeAlongTheGraph) {
    Animator* a = Make(WalkIn());
    Step();
    // Fired out of order in one frame: each waits until its state is reached.
    a->SetTrigger("Idle");
    a->SetTrigger("SitDown");
    a->SetTrigger("Turn");
    // One transition is taken per step although all three triggers are set from the start: Turn is
    // used up leaving Walk, SitDown leaving Turn and Idle leaving Sit. Seated has no way out, so
    // the fourth step changes nothing.
    const char* expected[] = {"Turn", "Sit", "Seated", "Seated"};
    for (const char* name : expected) {
        Step();
        EXPECT_EQ(a->CurrentStateName(), name);
    }
    EXPECT_FALSE(a->IsTriggerSet("Turn") || a->IsTriggerSet("SitDown") || a->IsTriggerSet("Idle"));
}

TEST_F(AnimatorTest, ATriggerNoTransitionTakesStaysSetUntilOneDoes) {
    Animator* a = Make(WalkIn());
    a->SetTrigger("SitDown");  // nothing leaves Walk on SitDown
    Step(30);
    EXPECT_EQ(a->CurrentStateName(), "Walk");
    EXPECT_TRUE(a->IsTriggerSet("SitDown"));
    // Without this reset the waiting SitDown would carry the figure on from Turn to Sit within the
    // next 30 steps.
    a->ResetTrigger("SitDown");
    a->SetTrigger("Turn");
    Step(30);
    EXPECT_EQ(a->CurrentStateName(), "Turn");
}

TEST_F(AnimatorTest, AnyStateTransitionsComeFirstAndOnlyTheTakenOneConsumesItsTrigger) {
    auto c = WalkIn();
    c->AddParameter("Pose1", ParameterType::Trigger);
    c->AddState("Pose1", HoldX("Pose1", 9));
    c->AddAnyStateTransition("Pose1").When("Pose1");
    Animator* a = Make(c);
    // Walk's own transition on Turn is satisfied in the same step, so the order in which the two
    // lists are searched decides the outcome.
    a->SetTrigger("Turn");
    a->SetTrigger("Pose1");
    Step();
    EXPECT_EQ(a->CurrentStateName(), "Pose1");
    EXPECT_TRUE(a->IsTriggerSet("Turn"));  // still waiting for a transition of its own
}

TEST_F(AnimatorTest, PoseTriggersHalfASecondApartEachPlayTheirPose) {
    // As the show figure: three of five pose triggers, 0.5 s apart, through any state.
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Stand", HoldX("Stand", 0));
    for (int i = 1; i <= 5; ++i) {
        std::string name = "Pose" + std::to_string(i);
        c->AddParameter(name, ParameterType::Trigger);
        // Pose i holds x = i, so the position tells which pose is showing and whether another is
        // still mixed in.
        c->AddState(name, HoldX(name.c_str(), static_cast<float>(i)));
        c->AddAnyStateTransition(name).When(name);
    }
    Animator* a = Make(c);
    for (int pose : {3, 1, 5}) {
        a->SetTrigger("Pose" + std::to_string(pose));
        // Half a second is longer than the default fade, which the exact comparison of x below
        // relies on.
        Step(30);
        EXPECT_EQ(a->CurrentStateName(), "Pose" + std::to_string(pose));
        EXPECT_FLOAT_EQ(node->LocalPosition().x, static_cast<float>(pose));  // faded in fully
    }
}

TEST_F(AnimatorTest, IntegerConditionsMoveBetweenStates) {
    Animator* a = Make(MakeController());
    // Mood 1 matches neither transition: Idle leaves on 2 and Happy leaves on 0.
    a->SetInteger("Mood", 1);
    Step(2);
    EXPECT_EQ(a->CurrentStateName(), "Idle");
    a->SetInteger("Mood", 2);
    // Happy raises y from 0 to 5 in one second, so 30 frames give 2.5. One frame is worth 5/60 =
    // 0.083, and the tolerance of 0.1 allows for being a single frame off.
    Step(30);
    EXPECT_EQ(a->CurrentStateName(), "Happy");
    EXPECT_NEAR(node->LocalPosition().y, 2.5f, 0.1f);
    // 60 frames are exactly one clip length, so y comes back to the same value.
    Step(60);  // looping clip wraps
    EXPECT_NEAR(node->LocalPosition().y, 2.5f, 0.1f);
    a->SetInteger("Mood", 0);
    Step();
    EXPECT_EQ(a->CurrentStateName(), "Idle");
    EXPECT_EQ(a->GetInteger("Mood"), 0);
}

TEST_F(AnimatorTest, ExitTimeTransitionWaitsForTheClip) {
    auto c = MakeController();
    // States keep the order in which they were added, so index 1 is Pulse. Its next is cleared to
    // leave the exit-time transition as the one way to its follow-up state.
    c->BaseLayer().states[1].next.clear();
    // The exit time is a fraction of the clip, not seconds: 0.5 of the 0.5 s pulse is 0.25 s. That
    // lies between the 10 frames (0.167 s) and the 18 frames (0.3 s) checked below.
    c->BaseLayer().states[1].AddTransition("Happy").AtExitTime(0.5f);
    Animator* a = Make(c);
    a->SetInteger("Mood", 2);  // keeps Happy from going back to Idle
    // Called before any Step, since Idle would otherwise go straight to Happy on Mood 2.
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
    // The rows with a value equal to the threshold pin down the edges: Greater is strict, so 0.5
    // does not pass 0.5, and NotEqual refuses 3 against 3.
    const Case cases[] = {
        {ParameterType::Bool, ConditionMode::If, 0, 1, true},
        {ParameterType::Bool, ConditionMode::If, 0, 0, false},
        {ParameterType::Bool, ConditionMode::IfNot, 0, 0, true},
        {ParameterType::Float, ConditionMode::Greater, 0.5f, 0.6f, true},
        {ParameterType::Float, ConditionMode::Greater, 0.5f, 0.5f, false},
        {ParameterType::Float, ConditionMode::Less, 0.5f, 0.4f, true},
        {ParameterType::Int, ConditionMode::Equals, 3, 3, true},
        {ParameterType::Int, ConditionMode::NotEqual, 3, 3, false},
        {ParameterType::Int, ConditionMode::NotEqual, 3, 4, true},
    };
    for (const Case& k : cases) {
        auto c = std::make_shared<AnimatorController>();
        // B is named here before it is added, so a transition's target is looked up by name later
        // on.
        c->AddState("A", nullptr).AddTransition("B").When("p", k.mode, k.threshold);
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
            // No row uses a trigger. The case is there to cover every enumerator in the switch.
            case ParameterType::Trigger:
                break;
        }
        Step();
        EXPECT_EQ(a->CurrentStateName(), k.moves ? "B" : "A")
            << static_cast<int>(k.mode) << " " << k.threshold << " " << k.value;
        // Each row gets its own controller and node. The old node goes before the next Make
        // overwrites the pointer to it.
        Destroy(node);
        Step();
    }
}

TEST_F(AnimatorTest, SettingAParameterOfAnotherTypeIsRefused) {
    Animator* a = Make(MakeController());
    ScopedLogCapture log;
    a->SetInteger("Blow", 1);
    a->SetTrigger("Mood");
    // The message names the type the parameter was declared with, not the one the call wanted:
    // SetInteger on Blow reports trigger, and SetTrigger on Mood reports int.
    EXPECT_TRUE(log.Contains("which is of type trigger"));
    EXPECT_TRUE(log.Contains("which is of type int"));
    EXPECT_FALSE(a->IsTriggerSet("Blow"));
    EXPECT_EQ(a->GetInteger("Mood"), 0);
}

TEST_F(AnimatorTest, UnknownNamesAreLoggedAndChangeNothing) {
    Animator* a = Make(MakeController());
    Step();
    ScopedLogCapture log;
    a->SetTrigger("Nope");
    a->SetInteger("Nope", 3);
    a->Play("Nowhere");
    // The state exists but the layer does not. The controller has just its base layer, index 0.
    a->Play("Pulse", 4);
    a->CrossFade("Nowhere", 0.2f);
    EXPECT_EQ(a->LayerIndex("Upper"), -1);
    EXPECT_TRUE(log.Contains("unknown parameter 'Nope'"));
    EXPECT_TRUE(log.Contains("no state 'Nowhere'"));
    EXPECT_TRUE(log.Contains("missing layer 4"));
    EXPECT_TRUE(log.Contains("no layer 'Upper'"));
    // Reading an unknown integer gives 0, even after the refused attempt to set it to 3.
    EXPECT_EQ(a->GetInteger("Nope"), 0);
    EXPECT_TRUE(a->GetBool("Calm"));  // declared default
    EXPECT_EQ(a->CurrentStateName(), "Idle");
    Step();
    EXPECT_EQ(a->CurrentStateName(), "Idle");
    // An animator without a controller has to survive Play, a state query and a whole frame. Its
    // state name is then empty.
    auto* bare = Node::Create("Bare")->AddComponent<Animator>();
    bare->Play("Idle");
    EXPECT_TRUE(log.Contains("Play('Idle') without a controller on Bare"));
    EXPECT_EQ(bare->CurrentStateName(), "");
    Step();
}

TEST_F(AnimatorTest, TransitionsToUnknownStatesAreLoggedAndNeverTaken) {
    auto c = WalkIn();
    c->BaseLayer().states[0].AddTransition("Run").When("Turn");  // listed after the good one
    // Fly goes in front of the valid transition and Run behind it, all three on the same trigger.
    // A bad target must neither block the search nor use up the trigger, or Turn would not be
    // reached.
    c->BaseLayer().states[0].transitions.push_front(Transition{"Fly", {{"Turn"}}});
    // The capture starts before Make, so that messages written while the animator takes up its
    // controller are caught as well.
    ScopedLogCapture log;
    Animator* a = Make(c);
    a->SetTrigger("Turn");
    Step();
    EXPECT_TRUE(log.Contains("unknown state 'Fly'"));
    EXPECT_TRUE(log.Contains("unknown state 'Run'"));
    EXPECT_EQ(a->CurrentStateName(), "Turn");
}

// ---------------------------------------------------------------- cross-fades

TEST_F(AnimatorTest, CrossFadeBlendsInTheNewStateWhileTheOldOneKeepsPlaying) {
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("Go", ParameterType::Trigger);
    // The ramp loops after 1 s, but the test ends 0.8 s into it, so the old state's x stays a
    // plain 0.2 + t without a wrap.
    c->AddState("Ramp", RampX("Ramp")).AddTransition("Far").When("Go").Fade(0.5f);
    c->AddState("Far", HoldX("Far", 10));
    Animator* a = Make(c);
    Step(12);  // 0.2 s into the ramp
    a->SetTrigger("Go");
    for (int frame = 1; frame <= 36; ++frame) {
        Step();
        float t = frame * kFrame;
        // The fade weight grows evenly over 0.5 s. At frame 15, t = 0.25 and f = 0.5, so x is 0.5
        // * 0.45 + 0.5 * 10 = 5.225.
        float f = std::min(t / 0.5f, 1.f);
        float ramp = 0.2f + t;  // the old state goes on
        EXPECT_NEAR(node->LocalPosition().x, (1 - f) * ramp + f * 10, 1e-4f) << frame;
        EXPECT_EQ(a->CurrentStateName(), "Far");
        // The fade lasts exactly 30 frames. Frames 29 and 30 are left unchecked because rounding
        // of the summed frame times may end it on either side.
        if (frame < 29) {
            EXPECT_TRUE(a->IsInTransition()) << frame;
        } else if (frame > 30) {
            EXPECT_FALSE(a->IsInTransition()) << frame;
        }
    }
}

TEST_F(AnimatorTest, AFadeCutShortFadesOnFromThePoseOnScreen) {
    auto c = std::make_shared<AnimatorController>();
    for (const char* p : {"B", "C"}) c->AddParameter(p, ParameterType::Trigger);
    c->AddState("A", HoldX("A", 0));
    c->AddState("B", HoldX("B", 10));
    c->AddState("C", HoldX("C", -10));
    c->AddAnyStateTransition("B").When("B").Fade(0.5f);
    c->AddAnyStateTransition("C").When("C").Fade(0.5f);
    Animator* a = Make(c);
    Step();
    a->SetTrigger("B");
    // 15 frames are half of the 0.5 s fade from 0 to 10, hence x = 5.
    Step(15);
    float before = node->LocalPosition().x;
    EXPECT_NEAR(before, 5, 1e-4f);
    a->SetTrigger("C");
    float last = before;
    // From x = 5 to C at -10 is 15 units over 30 frames, or 0.5 per frame. Starting the new fade
    // from A or B instead would show up as a jump of about 5 in the first step. The limit of 32
    // leaves two frames of slack for rounding.
    for (int i = 0; i < 32; ++i) {
        Step();
        float x = node->LocalPosition().x;
        EXPECT_NEAR(last - x, 0.5f, 0.01f) << i;  // straight on to C, no jump to A or B
        last = x;
        if (!a->IsInTransition()) break;
    }
    EXPECT_FLOAT_EQ(node->LocalPosition().x, -10);
    EXPECT_FALSE(a->IsInTransition());
}

TEST_F(AnimatorTest, WhatOnlyOneStateKeysFadesFromOrToThePoseHeld) {
    // A keys x only, B keys y only: neither part may jump when A fades to B.
    auto a1 = std::make_shared<AnimationClip>("A", true);
    a1->Move("", {{0, {4, 0, 0}}, {1, {4, 0, 0}}});
    auto b1 = std::make_shared<AnimationClip>("B");
    // A single key makes a constant clip. B says nothing about position and A says nothing about
    // scale, so for each property one side of the fade has no value of its own.
    b1->Scale("", {{0, {2, 2, 2}}});
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("Go", ParameterType::Trigger);
    c->AddState("A", a1).AddTransition("B").When("Go").Fade(0.25f);
    c->AddState("B", b1);
    Animator* a = Make(c);
    Step(5);
    EXPECT_FLOAT_EQ(node->LocalPosition().x, 4);
    a->SetTrigger("Go");
    Vec3 lastScale = node->LocalScale();
    for (int i = 0; i < 20; ++i) {
        Step();
        EXPECT_NEAR(node->LocalPosition().x, 4, 1e-4f);  // position stays where A left it
        // The fade takes 15 frames to bring the scale from 1 to 2, about 0.07 per frame, while a
        // jump would be a full 1.
        EXPECT_LE(node->LocalScale().x - lastScale.x, 0.5f) << i;
        lastScale = node->LocalScale();
    }
    EXPECT_FLOAT_EQ(node->LocalScale().x, 2);
}

TEST_F(AnimatorTest, CrossFadeAndPlayFromCode) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("A", HoldX("A", 0));
    c->AddState("B", HoldX("B", 8));
    Animator* a = Make(c);
    Step();
    a->CrossFade("B", 0.2f);
    Step(6);  // 0.1 s: halfway
    EXPECT_NEAR(node->LocalPosition().x, 4, 1e-4f);
    // Play drops the running fade immediately. IsInTransition is already false before the next
    // Step, and nothing of B is left in the pose after it.
    a->Play("A");  // cuts
    EXPECT_FALSE(a->IsInTransition());
    Step();
    EXPECT_FLOAT_EQ(node->LocalPosition().x, 0);
    // A fade of zero length has to count as complete in the next step, with B at full weight.
    a->CrossFade("B", 0);
    Step();
    EXPECT_FLOAT_EQ(node->LocalPosition().x, 8);
}

// ---------------------------------------------------------------- blends

TEST_F(AnimatorTest, TwoAxisBlendFollowsTheLeanParameters) {
    // The brush's lean: upright in the middle, a lean clip at each end of each axis.
    BlendTree2D lean;
    // Each pose is a one-key clip on the child Tip. Move and Rotate return the clip, so both
    // tracks can be added in one chain.
    auto pose = [](const char* name, Vec3 p, Vec3 euler) {
        auto c = std::make_shared<AnimationClip>(name, true);
        c->Move("Tip", {{0, p}}).Rotate("Tip", {{0, euler}});
        return c;
    };
    lean.Add({0, 0}, pose("Upright", {0, 0, 0}, {0, 0, 0}))
        .Add({1, 0}, pose("Right", {1, 0, 0}, {0, 0, -30}))
        .Add({-1, 0}, pose("Left", {-1, 0, 0}, {0, 0, 30}))
        .Add({0, 1}, pose("Up", {0, 1, 0}, {30, 0, 0}))
        .Add({0, -1}, pose("Down", {0, -1, 0}, {-30, 0, 0}));
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("X", ParameterType::Float);
    c->AddParameter("Y", ParameterType::Float);
    // The tree is given no parameter names. It reads X and Y by default, so the two parameters
    // above must have exactly these names.
    c->AddBlendState("Lean", lean);
    Animator* a = Make(c);
    // Tip is created after the animator but before the first Step. A node that is missing when its
    // clip is bound stays unbound until a Rebind.
    Node* tip = Node::Create("Tip", node);
    struct Case {
        Vec2 xy;
        Vec2 expect;
        float rollZ;
    };
    // Between two clips on an axis the weights are linear: X = 0.5 takes half of Upright and half
    // of Right, which gives x = 0.5 and a roll of -15.
    const Case cases[] = {
        {{0, 0}, {0, 0}, 0},   {{1, 0}, {1, 0}, -30},       {{-1, 0}, {-1, 0}, 30},
        {{0, -1}, {0, -1}, 0}, {{0.5f, 0}, {0.5f, 0}, -15}, {{0, 0.25f}, {0, 0.25f}, 0},
        {{3, 0}, {1, 0}, -30},  // beyond the last clip: that clip alone
    };
    for (const Case& k : cases) {
        a->SetFloat("X", k.xy.x);
        a->SetFloat("Y", k.xy.y);
        Step();
        EXPECT_NEAR(tip->LocalPosition().x, k.expect.x, 1e-4f) << k.xy.x << "," << k.xy.y;
        EXPECT_NEAR(tip->LocalPosition().y, k.expect.y, 1e-4f) << k.xy.x << "," << k.xy.y;
        // DeltaAngle brings the angle into the signed range, so a roll reported as 330 compares as
        // -30.
        float roll = DeltaAngle(0, QuatToEuler(tip->LocalRotation()).z);
        EXPECT_NEAR(roll, k.rollZ, 0.05f) << k.xy.x << "," << k.xy.y;
    }
    // Off the axes the lean takes both directions, equally for equal parameters.
    a->SetFloat("X", 0.5f);
    a->SetFloat("Y", 0.5f);
    Step();
    EXPECT_GT(tip->LocalPosition().x, 0.2f);
    EXPECT_NEAR(tip->LocalPosition().x, tip->LocalPosition().y, 1e-5f);
}

TEST_F(AnimatorTest, BlendChildrenPlayInStepAndTheStateLengthIsWeighted) {
    auto slow = std::make_shared<AnimationClip>("Slow", true);
    slow->Move("", {{0, {0, 0, 0}, Ease::Linear}, {2, {2, 0, 0}}});
    auto fast = std::make_shared<AnimationClip>("Fast", true);
    fast->Move("", {{0, {0, 0, 0}, Ease::Linear}, {1, {2, 0, 0}}});
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("X", ParameterType::Float);
    c->AddParameter("Y", ParameterType::Float);
    c->AddBlendState("Walk", BlendTree2D{}.Add({0, 0}, slow).Add({1, 0}, fast));
    Animator* a = Make(c);
    a->SetFloat("X", 0.5f);
    // At X = 0.5 both clips weigh one half, and 0.5 * 2 + 0.5 * 1 = 1.5 s. The length follows the
    // parameter at once, without a Step in between.
    EXPECT_FLOAT_EQ(a->CurrentStateLength(), 1.5f);
    Step(45);  // 0.75 s: half of the blended cycle, so both clips are halfway
    EXPECT_NEAR(a->NormalizedTime(), 0.5f, 1e-4f);
    // Halfway through, both clips stand at x = 1. If each ran on its own clock, 0.75 s would put
    // Slow at 0.75 and Fast at 1.5, and the blend at 1.125.
    EXPECT_NEAR(node->LocalPosition().x, 1.f, 1e-4f);
}

TEST_F(AnimatorTest, BlendParametersMustBeFloats) {
    auto c = std::make_shared<AnimatorController>();
    // X has the wrong type and Y is not declared at all. Both cases give the same message and read
    // as 0.
    c->AddParameter("X", ParameterType::Int);
    c->AddBlendState("Lean", BlendTree2D{}.Add({0, 0}, HoldX("A", 1)).Add({1, 0}, HoldX("B", 3)));
    ScopedLogCapture log;
    Animator* a = Make(c);
    Step();
    EXPECT_TRUE(log.Contains("blend parameter 'X' is not a float parameter"));
    EXPECT_TRUE(log.Contains("blend parameter 'Y' is not a float parameter"));
    EXPECT_FLOAT_EQ(node->LocalPosition().x, 1);  // read as 0: the clip at the origin
    EXPECT_EQ(a->CurrentStateName(), "Lean");
}

// ---------------------------------------------------------------- lengths

TEST_F(AnimatorTest, StateLengthsReadAtOnceAfterPlay) {
    auto twoSeconds = std::make_shared<AnimationClip>("Long");
    twoSeconds->Rotate("", {{0, {0, 0, 0}}, {2, {90, 0, 0}}});
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Idle", nullptr);
    c->AddState("TurningToPainting", twoSeconds);
    // Two states share one clip but differ in speed, so the length belongs to the state: 2 s at
    // speed 4 is 0.5 s.
    c->AddState("PaintingToEvaluating", twoSeconds).speed = 4;
    Animator* a = Make(c);
    struct Case {
        const char* state;
        float length;
    };
    const Case cases[] = {{"TurningToPainting", 2}, {"PaintingToEvaluating", 0.5f}, {"Idle", 0}};
    int base = a->LayerIndex("Base Layer");
    EXPECT_EQ(base, 0);
    // No Step runs in this loop. Code that waits for an animation to finish reads the length right
    // after Play, so it must not still be that of the previous state.
    for (const Case& k : cases) {
        a->Play(k.state, base);
        EXPECT_EQ(a->CurrentStateName(base), k.state);
        EXPECT_FLOAT_EQ(a->CurrentStateLength(base), k.length) << k.state;
        EXPECT_FLOAT_EQ(a->StateTime(base), 0);
    }
    // The third argument is a fraction of the state's length: 0.5 of 2 s starts it at 1 s.
    a->Play("TurningToPainting", base, 0.5f);
    EXPECT_FLOAT_EQ(a->StateTime(), 1);
    EXPECT_FLOAT_EQ(a->NormalizedTime(), 0.5f);
}

TEST_F(AnimatorTest, AStatePlayedForItsLengthEndsOnItsLastPose) {
    // The workshop's hand-over: enable, play, wait the length, disable; the piece then
    // turns freely from where the animation left it.
    auto clip = std::make_shared<AnimationClip>("TurningToPainting");
    clip->Move("", {{0, {0, 0, 0}}, {0.5f, {0, 1, -2}}})
        .Rotate("", {{0, {0, 0, 0}}, {0.5f, {0, 90, 0}}});
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Rest", nullptr);
    c->AddState("TurningToPainting", clip);
    Animator* a = Make(c, false);
    a->SetEnabled(true);
    a->Play("TurningToPainting");
    float d = a->CurrentStateLength();
    EXPECT_FLOAT_EQ(d, 0.5f);
    // The length is rounded up to whole frames, about 30, and 15 more follow. They show that a
    // clip without looping stays on its last key instead of starting again.
    Step(static_cast<int>(std::ceil(d / kFrame)) + 15);
    a->SetEnabled(false);
    EXPECT_NEAR(node->LocalPosition().z, -2, 1e-5f);
    EXPECT_NEAR(QuatToEuler(node->LocalRotation()).y, 90, 1e-3f);
    node->Rotate({40, 0, 0});
    Quat turned = node->LocalRotation();
    Step(10);
    // Compared exactly, because a disabled animator must not write the rotation again, not even
    // with a tiny difference.
    EXPECT_EQ(node->LocalRotation(), turned);
}

// ---------------------------------------------------------------- the enabled flag

TEST_F(AnimatorTest, DisabledTheAnimatorLeavesThePoseToOthersAndTimeStandsStill) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Ramp", RampX("Ramp"));
    Animator* a = Make(c);
    Node* bone = Node::Create("Bone", node);
    Step(30);
    // Kept to show that the state's clock does not move during the 20 disabled frames.
    float t = a->StateTime();
    a->SetEnabled(false);
    float x = node->LocalPosition().x;
    Step(10);
    EXPECT_FLOAT_EQ(node->LocalPosition().x, x);
    node->SetLocalPosition({-3, 0, 0});  // the rag doll's body moves it
    bone->SetLocalPosition({0, -1, 0});
    Step(10);
    EXPECT_FLOAT_EQ(node->LocalPosition().x, -3);
    EXPECT_FLOAT_EQ(bone->LocalPosition().y, -1);
    EXPECT_FLOAT_EQ(a->StateTime(), t);
    a->SetEnabled(true);  // starts over from the entry state
    Step();
    // One frame into the ramp, although it had already run for 30 frames before it was disabled.
    EXPECT_NEAR(node->LocalPosition().x, kFrame, 1e-5f);
}

TEST_F(AnimatorTest, EntryStatePlaysWhenEnabledAndTriggersAreCleared) {
    auto c = MakeController();
    // Names the starting state explicitly. Left alone, this controller starts in Idle, the state
    // added first.
    c->BaseLayer().entryState = "Pulse";
    Animator* a = Make(c, false);
    // Set while the animator is disabled. Enabling clears it, otherwise the any-state transition
    // would restart Pulse in the first step.
    a->SetTrigger("Blow");
    Step(5);
    EXPECT_FLOAT_EQ(node->LocalScale().x, 1.f);  // disabled: nothing applied
    a->SetEnabled(true);
    // Enabling enters the entry state by itself, before any Step has run.
    EXPECT_EQ(a->CurrentStateName(), "Pulse");
    EXPECT_FALSE(a->IsTriggerSet("Blow"));
    Step(15);
    EXPECT_NEAR(node->LocalScale().x, 2.f, 0.05f);
}

TEST_F(AnimatorTest, AnInactiveNodeStopsItsAnimator) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Ramp", RampX("Ramp"));
    Make(c);
    Step(6);
    node->SetActive(false);
    // Read after the node is switched off. Six further frames would otherwise move the ramp on by
    // 0.1.
    float x = node->LocalPosition().x;
    Step(6);
    EXPECT_FLOAT_EQ(node->LocalPosition().x, x);
    // Destroyed while inactive. The frames that follow show that the engine no longer calls the
    // animator.
    Destroy(node);
    Step(2);  // a destroyed animator is no longer run
}

// ---------------------------------------------------------------- layers

TEST_F(AnimatorTest, AHigherLayerOverridesWhatItKeysByItsWeight) {
    auto walk = std::make_shared<AnimationClip>("Walk", true);
    walk->Move("Arm", {{0, {1, 0, 0}}}).Move("Leg", {{0, {1, 0, 0}}});
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("Wave", ParameterType::Trigger);
    c->AddState("Walk", walk);
    AnimatorLayer& upper = c->AddLayer("Upper", 0.5f);
    // The layer begins in a state without a clip, so the walk shows through on Arm even though the
    // layer weighs 0.5. Fade(0) makes the wave count fully within its layer from the first frame.
    upper.AddState("Still", nullptr).AddTransition("Wave").When("Wave").Fade(0);
    upper.AddState("Wave", HoldX("Wave", 3, "Arm", true));
    Animator* a = Make(c);
    Node* arm = Node::Create("Arm", node);
    Node* leg = Node::Create("Leg", node);
    Step();
    EXPECT_FLOAT_EQ(arm->LocalPosition().x, 1);  // the upper layer's empty state keys nothing
    a->SetTrigger("Wave");
    Step();
    EXPECT_EQ(a->CurrentStateName(0), "Walk");
    EXPECT_EQ(a->CurrentStateName(a->LayerIndex("Upper")), "Wave");
    struct Case {
        float weight, arm;
    };
    // Arm is 1 from the walk and 3 from the wave, so x = 1 + 2 * weight: 0.5 gives 2. A weight of
    // 2 is limited to 1 and gives 3. Leg is keyed by the base layer alone and stays at 1.
    for (const Case& k : {Case{0.5f, 2}, Case{1, 3}, Case{0, 1}, Case{2, 3}}) {
        a->SetLayerWeight(1, k.weight);
        Step();
        EXPECT_FLOAT_EQ(arm->LocalPosition().x, k.arm) << k.weight;
        EXPECT_FLOAT_EQ(leg->LocalPosition().x, 1) << k.weight;
    }
    a->SetLayerWeight(0, 0.2f);
    EXPECT_FLOAT_EQ(a->LayerWeight(0), 1);  // the base layer always counts fully
}

// ---------------------------------------------------------------- nodes and the frame

TEST_F(AnimatorTest, BonesAreResolvedOnceAndMissingOnesAreLoggedOnce) {
    auto clip = std::make_shared<AnimationClip>("Breathe", true);
    clip->Move("Chest", {{0, {0, 1, 0}}, {1, {0, 1, 0}}}).Move("Tail", {{0, {0, 2, 0}}});
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Breathe", clip);
    Animator* a = Make(c, false);
    // The clip names just Chest, although the node sits three levels down, so the lookup searches
    // all descendants and not only direct children.
    Node* chest = Node::Create("Chest", Node::Create("Spine", Node::Create("Hips", node)));
    ScopedLogCapture log;
    a->SetEnabled(true);
    Step(5);
    // One line after five frames: the missing Tail is reported when the clip is bound, not each
    // time it is played.
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("no node 'Tail' under Label (clip 'Breathe')"));
    EXPECT_FLOAT_EQ(chest->LocalPosition().y, 1);
    // Bound to the node, not its name: a rename changes nothing until a rebind.
    chest->name = "Ribs";
    // Moved away from the keyed pose, so the next Step proves that the renamed node is still being
    // written.
    chest->SetLocalPosition({});
    Step();
    EXPECT_FLOAT_EQ(chest->LocalPosition().y, 1);
    Node* tail = Node::Create("Tail", node);
    // Looks the names up afresh. Tail is now found, while Chest is lost because that node is
    // called Ribs.
    a->Rebind();
    Step();
    EXPECT_FLOAT_EQ(tail->LocalPosition().y, 2);
    EXPECT_TRUE(log.Contains("no node 'Chest'"));
}

TEST_F(AnimatorTest, PlayedAtAKeyTheBonesTakeTheKeyedTransforms) {
    auto sit = std::make_shared<AnimationClip>("SitDown");
    sit->Rotate("Knee", {{0, {0, 0, 0}}, {0.3f, {-40, 0, 0}}, {0.6f, {-90, 5, 0}}})
        .Move("Hips", {{0, {0, 1, 0}}, {0.6f, {0, 0.55f, -0.1f}, Ease::OutQuad}})
        .Scale("Hips", {{0.3f, {1, 0.97f, 1}}});
    auto c = std::make_shared<AnimatorController>();
    c->AddState("SitDown", sit);
    Animator* a = Make(c);
    Node* hips = Node::Create("Hips", node);
    Node* knee = Node::Create("Knee", Node::Create("Leg", hips));
    for (float t : {0.f, 0.3f, 0.6f}) {
        // Play takes a fraction of the 0.6 s clip, so the key time is divided by it. Advance(0)
        // then writes the pose without moving the clock off the key.
        a->Play("SitDown", 0, t / 0.6f);
        a->Advance(0);
        NodePose want = sit->SampleNode("Knee", t);
        // A quaternion and its negative are the same rotation, so the absolute value of the dot
        // product is compared with 1.
        EXPECT_NEAR(std::abs(glm::dot(knee->LocalRotation(), want.rotation)), 1.f, 1e-6f) << t;
        EXPECT_EQ(hips->LocalPosition(), sit->SampleNode("Hips", t).position) << t;
        EXPECT_EQ(hips->LocalScale(), Vec3(1, 0.97f, 1)) << t;
    }
    EXPECT_EQ(hips->LocalPosition(), Vec3(0, 0.55f, -0.1f));
}

TEST_F(AnimatorTest, SetterTracksAndChildPaths) {
    auto clip = std::make_shared<AnimationClip>();
    float alpha = -1;
    // A Setter track writes no transform. It hands the sampled value to its function, here to fill
    // alpha.
    clip->tracks.push_back(Track{Property::Setter, AnimationCurve::Linear(0, 0, 1, 1),
                                 [&alpha](Node&, float v) { alpha = v; }});
    // The empty braces stand for the setter, which a transform track does without. The last field
    // is the path of the node it drives.
    clip->tracks.push_back(
        Track{Property::EulerZ, AnimationCurve::Linear(0, 0, 1, 90), {}, "Child"});
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Fade", clip);
    Make(c);
    Node* child = Node::Create("Child", node);
    // The rest rotation is set before the first Step. Only the Z angle is keyed, so X has to be
    // carried over from here whenever the rotation is written.
    child->SetLocalEulerAngles({20, 0, 0});
    Step(30);
    EXPECT_NEAR(alpha, 0.5f, 0.02f);
    EXPECT_NEAR(child->LocalEulerAngles().z, 45.f, 1.f);
    EXPECT_NEAR(child->LocalEulerAngles().x, 20.f, 0.01f);  // the unkeyed axes keep the rest pose
}

// Records what LateUpdate sees and lets Update set the animator's parameter.
class Probe : public Component {
public:
    std::function<void()> onUpdate;
    std::function<void()> onLateUpdate;
    void Update() override {
        // The hooks are empty until a test assigns them, and calling an empty std::function
        // throws. The first Step of the test below runs in just that condition.
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override {
        if (onLateUpdate) onLateUpdate();
    }
};

TEST_F(AnimatorTest, PosesAfterUpdatesAndBeforeLateUpdate) {
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("Go", ParameterType::Trigger);
    c->AddState("Home", HoldX("Home", 0)).AddTransition("Away").When("Go").Fade(0);
    c->AddState("Away", HoldX("Away", 7));
    // The probe comes first, so its hooks run before any hook of the animator's node.
    auto* probe = Node::Create("Probe")->AddComponent<Probe>();
    Animator* a = Make(c);
    Step();
    // Starts at -1 to tell a hook that did not run from the 0 that Home holds.
    float seenLate = -1;
    // The trigger is set during Update and the pose is read in LateUpdate of the same frame. An
    // animator that ran before Update, or after LateUpdate, would leave 0 here. With Fade(0) the
    // new pose is complete at once, so 7 is exact.
    probe->onUpdate = [a] { a->SetTrigger("Go"); };
    probe->onLateUpdate = [&] { seenLate = node->LocalPosition().x; };
    Step();
    EXPECT_FLOAT_EQ(seenLate, 7);  // the same frame's pose
}

}  // namespace
