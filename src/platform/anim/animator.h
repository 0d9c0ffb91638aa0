#pragma once
// The Animator component: runs a controller (animator_controller.h) on its node and the
// nodes below it (a character's bones, a panel's children).
//  - When it becomes enabled, every layer starts its entry state (the first state unless
//    named) at time 0 and triggers are cleared; other parameters keep their values.
//  - Once a frame, in the engine's animation step (after updates, routines and tweens,
//    before LateUpdate), each layer tests its transitions (any-state ones first, the
//    first that holds is taken and consumes its triggers), advances by the scaled frame
//    time and poses the nodes. A parameter set in LateUpdate takes effect next frame.
//  - A trigger stays set until a transition consumes it or ResetTrigger clears it.
//  - A cross-fade blends the new state in while the old one keeps playing. A part of a
//    node that only one of the two keys fades from or to the pose it holds, and a fade
//    interrupted by another transition fades on from the pose on screen, so a pose never
//    jumps.
//  - A non-looping state whose clip ended cuts to its `next` state if one is named,
//    otherwise it holds the clip's last pose.
//  - Disabled, it writes nothing: the pose stays where it is (a rag doll's bodies then
//    move the bones) and time stands still.
// Node names are resolved once, when the animator first runs with a controller; call
// Rebind after adding or renaming nodes below it. A name no node carries is logged once.
// Setting an unknown parameter, or one of another type, playing an unknown state or
// naming an unknown layer logs a line and changes nothing.
#include <memory>
#include <string>
#include <string_view>

#include "platform/anim/animation_clip.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/component.h"

namespace platform::anim {

namespace detail {
struct AnimatorRuntime;
}

class Animator : public Component {
public:
    Animator();
    ~Animator() override;

    std::shared_ptr<const AnimatorController> controller;

    void OnEnable() override;
    void OnDisable() override;

    // --- parameters ---
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    void SetInteger(std::string_view name, int value);
    void SetFloat(std::string_view name, float value);
    bool GetBool(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    bool IsTriggerSet(std::string_view name) const;

    // --- states (layer: index into the controller's layers, 0 = "Base Layer") ---
    // Jumps to a state now, without a fade, at a share of its length (0 = its start). Its
    // name and length read at once; the pose follows in the next animation step. Before
    // the animator is enabled this is undone by the entry state.
    void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0);
    // Fades to a state over seconds, as a transition would.
    void CrossFade(std::string_view stateName, float seconds, int layer = 0);
    // The state playing, or fading in; "" without a controller.
    const std::string& CurrentStateName(int layer = 0) const;
    float StateTime(int layer = 0) const;  // seconds in the current state
    // Time in the state over its length (0 for an empty state); past 1 once it has ended
    // or looped.
    float NormalizedTime(int layer = 0) const;
    // Seconds the current state takes to play once at its speed (0 for an empty state).
    float CurrentStateLength(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;
    // Index of the layer named so, or -1 (logged).
    int LayerIndex(std::string_view layerName) const;
    void SetLayerWeight(int layer, float weight);
    float LayerWeight(int layer) const;

    // Resolves node names again at the next animation step.
    void Rebind();
    // One animation step: what the engine runs every frame while enabled (tools and
    // previews may call it to pose a figure at once).
    void Advance(float deltaTime);

private:
    detail::AnimatorRuntime& Rt() const;
    std::unique_ptr<detail::AnimatorRuntime> rt;
};

}  // namespace platform::anim
