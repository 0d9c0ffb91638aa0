#pragma once
// A small state-machine animator. A controller (shared, built by content) holds named
// states, each playing a clip, the parameters (trigger, bool, int, float) and the
// transitions with their conditions; the Animator component on a node runs one.
//  - The entry state (the controller's first state unless set) starts whenever the
//    component becomes enabled.
//  - Each late update: transitions are tested (any-state ones first), time advances by the
//    scaled frame time, and the current clip is applied to the node (or to its setters).
//  - A trigger stays set until a transition consumes it or ResetTrigger clears it.
//  - A non-looping state whose clip ended moves on to its `next` state if one is named,
//    otherwise it holds the clip's last pose.
// Setting an unknown parameter, or one of another type, logs a line and changes nothing.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animation_curve.h"
#include "platform/core/component.h"

namespace platform::anim {

// What a track drives. Scale drives all three scale axes with one curve.
enum class Property {
    PositionX,
    PositionY,
    PositionZ,  // local position
    ScaleX,
    ScaleY,
    ScaleZ,
    Scale,  // local scale
    EulerX,
    EulerY,
    EulerZ,  // local Euler angles, degrees
    Setter,  // the track's setter (alpha of a canvas group, ...)
};

struct Track {
    Property property = Property::Scale;
    AnimationCurve curve;
    // For Property::Setter: called with the node and the curve's value.
    std::function<void(Node&, float)> setter;
    // Path of the child node the track drives ("" = the animator's own node).
    std::string path;
};

struct AnimationClip {
    std::string name;
    std::vector<Track> tracks;
    bool loop = false;
    // The last key time over all tracks.
    float Length() const;
};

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

struct Transition {
    std::string to;
    std::vector<Condition> conditions;  // all must hold
    // With an exit time the transition waits until the state's normalised time reaches it.
    bool hasExitTime = false;
    float exitTime = 1;
    // Any-state transitions only: may restart the current state (a trigger re-fires a pulse).
    bool canTransitionToSelf = true;
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // null: an empty state that applies nothing
    float speed = 1;
    std::vector<Transition> transitions;
    std::string next;  // after a non-looping clip ends ("" = hold the last pose)
};

struct AnimatorController {
    std::vector<AnimatorState> states;
    std::vector<Transition> anyState;  // tested from every state, before the state's own
    std::string entryState;            // "" = the first state
    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Trigger;
        float defaultValue = 0;  // bool: nonzero is true; int: truncated
    };
    std::vector<Parameter> parameters;

    AnimatorState& AddState(std::string name, std::shared_ptr<const AnimationClip> clip);
    void AddParameter(std::string name, ParameterType type, float defaultValue = 0);
    const AnimatorState* FindState(const std::string& name) const;
};

class Animator : public Component {
public:
    std::shared_ptr<const AnimatorController> controller;

    void OnEnable() override;
    void LateUpdate() override;

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    void SetInteger(const std::string& name, int value);
    void SetFloat(const std::string& name, float value);
    bool GetBool(const std::string& name) const;
    int GetInteger(const std::string& name) const;
    float GetFloat(const std::string& name) const;
    bool IsTriggerSet(const std::string& name) const;

    // Jumps to a state at time 0 ("" or unknown: logged, nothing changes).
    void Play(const std::string& stateName);
    const std::string& CurrentStateName() const;
    float StateTime() const { return stateTime; }
    // Time in the state over the clip's length (0 for an empty clip).
    float NormalizedTime() const;

private:
    struct Value {
        ParameterType type;
        float value = 0;
    };
    Value* FindParam(const std::string& name, ParameterType type, const char* op);
    const Value* FindParam(const std::string& name) const;
    void EnsureParams();
    bool Holds(const Transition& t) const;
    void Consume(const Transition& t);
    bool TryTransitions();
    void Enter(int stateIndex);
    void Apply(float time);

    std::map<std::string, Value> params;
    const AnimatorController* paramsFor = nullptr;
    int state = -1;
    float stateTime = 0;
};

}  // namespace platform::anim
