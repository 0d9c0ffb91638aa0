/*
 * Fills a controller in memory through chained authoring calls. Each Add call on a state or layer
 * appends an element and returns it, so the caller can go on setting its fields. Target states and
 * parameters are stored as text and not looked up here, so a transition may name a state that is
 * added later.
 */
#include "platform/anim/animator_controller.h"

namespace platform::anim {

Transition& Transition::When(std::string parameter, ConditionMode mode, float threshold) {
    // Repeated calls add up: Greater 1 plus Less 3 on one int lets only 2 through.
    conditions.push_back(Condition{std::move(parameter), mode, threshold});
    return *this;
}

Transition& Transition::AtExitTime(float normalizedTime) {
    hasExitTime = true;
    exitTime = normalizedTime;
    return *this;
}

Transition& Transition::Fade(float seconds) {
    duration = seconds;
    return *this;
}

BlendTree2D& BlendTree2D::Add(Vec2 position, std::shared_ptr<const AnimationClip> clip) {
    motions.push_back(Motion{position, std::move(clip)});
    return *this;
}

Transition& AnimatorState::AddTransition(std::string to) {
    // Only the target is given, so the default fade and no exit time apply until chained calls
    // change them.
    transitions.push_back(Transition{std::move(to)});
    return transitions.back();
}

AnimatorState& AnimatorLayer::AddState(std::string stateName,
                                       std::shared_ptr<const AnimationClip> clip) {
    states.push_back(AnimatorState{std::move(stateName), std::move(clip)});
    return states.back();
}

AnimatorState& AnimatorLayer::AddBlendState(std::string stateName, BlendTree2D tree) {
    AnimatorState& s = AddState(std::move(stateName), nullptr);
    s.blend = std::move(tree);
    return s;
}

Transition& AnimatorLayer::AddAnyStateTransition(std::string to) {
    anyState.push_back(Transition{std::move(to)});
    return anyState.back();
}

const AnimatorState* AnimatorLayer::FindState(std::string_view stateName) const {
    // With duplicate names the state added first wins.
    for (const AnimatorState& s : states)
        if (s.name == stateName) return &s;
    return nullptr;
}

AnimatorLayer& AnimatorController::AddLayer(std::string layerName, float weight) {
    layers.push_back(AnimatorLayer{std::move(layerName), weight});
    return layers.back();
}

void AnimatorController::AddParameter(std::string name, ParameterType type, float defaultValue) {
    parameters.push_back(Parameter{std::move(name), type, defaultValue});
}

}  // namespace platform::anim
