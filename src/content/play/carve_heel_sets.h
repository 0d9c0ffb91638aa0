#pragma once
// The heel set of a shoe model on the carving stage, laid along that model's heel
// profile (content/models/heel_profiles.h). Built in the turning-over node's frame, before
// the wood turns over: the lower outline (the heel's back) below the axis, the upper one
// (its front) above it, which the turn-over brings down to the chisel. Its children, in
// order: down points, up points, fire path, target show, down path, up path, then the fail
// outline (two edge chains tagged "FailColider", just inside each outline).
#include "platform/core/node.h"

namespace content::play {

// Markers per outline.
constexpr int kMarkersPerOutline = 9;
// The heel sets' place: markers and paths in the chisel's plane, their looks before it.
constexpr float kHeelSetZ = 0.8f;

platform::Node* BuildHeelSet(platform::Node* parent, int model);

}  // namespace content::play
