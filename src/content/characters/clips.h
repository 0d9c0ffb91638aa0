#pragma once
// The customers' clips, made in code on the rig (rig.h), and the animator controllers that
// play them. All are built once, on first use, and shared (read-only) by every figure.
//
// Shop ("ShopController", base layer): "Walk" (loops; feet planted at kWalkSpeed) -Turn->
// "Turn" -> "Stand" (loops) -SitDown-> "SitDown" -> "Seated" (loops) -Idle-> "SeatedIdle"
// (loops). A trigger fired early waits for the state that takes it.
// Show ("ShowController"): "Stand" (loops), any state -PoseN-> "PoseN" for N = 1..5 (each
// holds its pose).
// Posing ("PosesController"): int "pose" 1..12 picks one of twelve looping poses
// (PoseStateName); she starts in "Stand" and keeps the last pose a number picked.
// Every controller has a "Face" layer that blinks every 3 to 5 s. Idle clips breathe:
// the "Breath" bone's scale swings by 1.5 % either way.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/anim/animator_controller.h"

namespace content::characters {

// Walking speed of the walk clip (m/s): the walk-in covers 1.455 m in 1.5 s.
inline constexpr float kWalkSpeed = 0.97f;
// The seat she sits down on, in her own frame when she stands on her spot facing +z: its
// top this high, its middle this far behind her (-z).
inline constexpr float kSeatHeight = 0.39f;
inline constexpr float kSeatBack = 0.27f;

std::shared_ptr<const platform::anim::AnimatorController> ShopController();
std::shared_ptr<const platform::anim::AnimatorController> ShowController();
std::shared_ptr<const platform::anim::AnimatorController> PosesController();
// Every clip in one controller, a state per clip, no transitions: for labs and tests.
std::shared_ptr<const platform::anim::AnimatorController> AllClipsController();

// The clip of that name (a state name above, or "Blink"), or null.
std::shared_ptr<const platform::anim::AnimationClip> FindClip(std::string_view name);
// Every clip's name, shop clips first.
std::vector<std::string> ClipNames();
// The state of the posing figures' pose 1..12 ("" outside).
std::string PoseStateName(int pose);

}  // namespace content::characters
