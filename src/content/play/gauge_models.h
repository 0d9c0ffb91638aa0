#pragma once
// The 3D pieces of the foot-measuring set that the art will replace. Each builds under
// `parent` in the gauge stage's frame (world-aligned, metres, y up, the gauge camera
// looking down from -z): the foot lies sole down with its heel towards +z.
#include "platform/core/node.h"

namespace platform::deform {
class BendDeformer;
}

namespace content::play {

// The customer's bare right foot with its lower leg rising out of view. The node's origin
// sits on the floor under the foot's middle; the heel's back lies at z = kFootHeelZ, the
// big toe's tip at z = kFootToeZ (the step slides this origin to the world origin). It
// carries an untagged box collider so touches on the foot lay no ruler.
platform::Node* BuildFootModel(platform::Node* parent);
constexpr float kFootHeelZ = 0.062f;
constexpr float kFootToeZ = -0.176f;

// The tape ruler. Its node is the pivot: the tape's hook, laid on the floor at y = 0.02.
// The tape runs along local +x and is rolled up in its case by `bend`, a bend deformer on
// the tape whose gizmo x (0: all rolled up, down to -1) unrolls |gizmo x| * kTapePerGizmo
// metres; the case rides on the roll.
struct TapeRuler {
    platform::Node* node = nullptr;
    platform::deform::BendDeformer* bend = nullptr;
};
TapeRuler BuildTapeRuler(platform::Node* parent);
// Tape per unit of gizmo travel: a measured 38 (gizmo -0.2235) spans the foot.
constexpr float kTapePerGizmo = 1.06f;

// The measuring mat the foot lies on (looks only; the "floor" collider is the set's).
platform::Node* BuildMeasuringMat(platform::Node* parent);
// The start pad beside the heel where the hook goes (looks only; "RightArea" is the set's).
platform::Node* BuildStartPad(platform::Node* parent);

}  // namespace content::play
