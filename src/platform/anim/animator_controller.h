#pragma once
// What an animator runs: a controller, built once by content and shared by every
// animator that plays it (it is read-only once handed over).
//  - Parameters: triggers, bools, ints and floats, with their starting values.
//  - Layers, each a state machine: states playing a clip (or a two-axis blend of clips),
//    transitions between them with conditions on the parameters and a cross-fade, and
//    any-state transitions. layers[0] is the "Base Layer"; a higher layer overrides the
//    layers below it with its weight, only on what its clips key.
// States, transitions and layers live in deques, so a reference returned by an Add call
// stays valid while more are added:
//   auto c = std::make_shared<AnimatorController>();
//   c->AddParameter("SitDown", ParameterType::Trigger);
//   auto& walk = c->AddState("Walk", walkClip);
//   auto& sit = c->AddState("Sit", sitClip);
//   walk.AddTransition("Sit").When("SitDown").Fade(0.3f);
//   sit.next = "SeatedIdle";
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.h"

namespace platform::anim {

enum class ParameterType { Trigger, Bool, Int, Float };

enum class ConditionMode {
    If,        // trigger set / bool true
    IfNot,     // bool false
    Greater,   // int or float > threshold
    Less,      // int or float < threshold
    Equals,    // int == threshold
    NotEqual,  // int != threshold
};

struct Condition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

// Cross-fade of a transition unless it sets its own.
constexpr float kDefaultFade = 0.25f;

struct Transition {
    std::string to;
    std::vector<Condition> conditions;  // all must hold; the triggers among them are consumed
    // With an exit time the transition waits until the state's normalised time reaches it.
    bool hasExitTime = false;
    float exitTime = 1;
    // Any-state transitions only: may restart the current state (a trigger re-fires a pulse).
    bool canTransitionToSelf = true;
    // Seconds over which the new state fades in while the old one keeps playing; 0 cuts.
    float duration = kDefaultFade;

    // Chained authoring: AddTransition("Turn").When("Turn").Fade(0.2f).
    Transition& When(std::string parameter, ConditionMode mode = ConditionMode::If,
                     float threshold = 0);
    Transition& WhenEquals(std::string parameter, int value) {
        return When(std::move(parameter), ConditionMode::Equals, static_cast<float>(value));
    }
    Transition& AtExitTime(float normalizedTime = 1);
    Transition& Fade(float seconds);
};

// Clips placed on a plane of two float parameters; the state blends the clips nearest the
// parameters' point (gradient-band weights: a clip's own point plays it alone, halfway
// between two clips plays both by half). The clips play in step at the same share of
// their lengths.
struct BlendTree2D {
    std::string parameterX = "X";
    std::string parameterY = "Y";
    struct Motion {
        Vec2 position{0};
        std::shared_ptr<const AnimationClip> clip;
    };
    std::vector<Motion> motions;

    BlendTree2D& Add(Vec2 position, std::shared_ptr<const AnimationClip> clip);
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // null: an empty state that applies nothing
    float speed = 1;
    std::deque<Transition> transitions;  // tested in order; the first that holds is taken
    std::string next;   // after a non-looping clip ends, cut to this state ("" = hold the pose)
    BlendTree2D blend;  // with motions, the state blends them instead of playing clip

    Transition& AddTransition(std::string to);
};

struct AnimatorLayer {
    std::string name = "Base Layer";
    float weight = 1;  // starting weight of a higher layer; the base layer always counts fully
    std::deque<AnimatorState> states;
    std::deque<Transition> anyState;  // tested from every state, before the state's own
    std::string entryState;           // "" = the first state

    AnimatorState& AddState(std::string name, std::shared_ptr<const AnimationClip> clip);
    AnimatorState& AddBlendState(std::string name, BlendTree2D blend);
    Transition& AddAnyStateTransition(std::string to);
    const AnimatorState* FindState(std::string_view name) const;
};

struct AnimatorController {
    std::deque<AnimatorLayer> layers{AnimatorLayer{}};
    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Trigger;
        float defaultValue = 0;  // bool: nonzero is true; int: truncated
    };
    std::vector<Parameter> parameters;

    AnimatorLayer& BaseLayer() { return layers.front(); }
    const AnimatorLayer& BaseLayer() const { return layers.front(); }
    AnimatorLayer& AddLayer(std::string name, float weight = 1);
    void AddParameter(std::string name, ParameterType type, float defaultValue = 0);

    // Shorthands on the base layer.
    AnimatorState& AddState(std::string name, std::shared_ptr<const AnimationClip> clip) {
        return BaseLayer().AddState(std::move(name), std::move(clip));
    }
    AnimatorState& AddBlendState(std::string name, BlendTree2D blend) {
        return BaseLayer().AddBlendState(std::move(name), std::move(blend));
    }
    Transition& AddAnyStateTransition(std::string to) {
        return BaseLayer().AddAnyStateTransition(std::move(to));
    }
    const AnimatorState* FindState(std::string_view name) const {
        return BaseLayer().FindState(name);
    }
};

}  // namespace platform::anim
