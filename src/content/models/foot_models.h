#pragma once
// The foot-measuring pieces: "Foot" (the customer's bare right foot and lower leg),
// "TapeRuler" (a tape measure with printed centimetres), "FootMat" (the mat the foot stands
// on) and "StartPad" (where the tape's hook goes), family "Foot".
//
// Foot frame: metres, sole on the floor (y = 0), toes towards -z, the big toe on +x (a
// right foot facing the camera); the origin lies under the middle of the foot, the heel's
// back at z = kFootHeelZ, the big toe's tip at z = kFootToeZ. Parts: Foot (the foot up to
// the ankle) and Leg (the lower leg, rising back towards the seated customer).
//
// Tape frame: the tape lies on the floor along -x from its hook at the origin, printed
// face up, 0 cm at the hook; rolled up by a bend deformer (TapeBend) whose gizmo moves
// along -x to pay it out (at gizmo x = -d, d metres lie flat, the first 2 cm of them
// still inside the case). Parts: Tape (the strip), under it Hook and Case (which the
// scene moves with the gizmo: TapeCasePosition).
//
// FootMat: the mat's middle on the floor, its top kMatHeight up, 25 x 35 cm along x and z.
// StartPad: a round pad on the floor at the origin.
#include "platform/core/math.h"
#include "platform/deform/bend.h"

namespace content::models {

inline constexpr float kFootHeelZ = 0.062f;
inline constexpr float kFootToeZ = -0.176f;

inline constexpr float kTapeLength = 0.62f;  // metres of tape, 0 to 62 cm printed
inline constexpr float kTapeWidth = 0.013f;
inline constexpr float kMatHeight = 0.003f;  // the mat's top above the floor

// The bend that rolls the tape up inside its case, gizmo at x.
platform::deform::Bend TapeBend(float gizmoX);
// Where the Case part goes (in the Tape part's frame) for a gizmo at x.
platform::Vec3 TapeCasePosition(float gizmoX);

// Registers "Foot", "TapeRuler", "FootMat" and "StartPad".
void RegisterFootModels();

}  // namespace content::models
