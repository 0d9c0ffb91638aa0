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
// along -x to pay it out (at gizmo x = -d, d metres lie flat). Parts: Tape (the strip;
// its Hook and its Case, which the scene moves with the gizmo through TapeCasePosition).
#include "platform/core/math.h"
#include "platform/deform/bend.h"

namespace content::models {

inline constexpr float kFootHeelZ = 0.062f;
inline constexpr float kFootToeZ = -0.176f;

inline constexpr float kTapeLength = 0.62f;  // metres of tape, 0 to 62 cm printed
inline constexpr float kTapeWidth = 0.013f;
// The hook rests just outside the case's slot when no tape is paid out: the gizmo x that
// shows `paidOut` metres of tape outside the case is -(kTapeSlack + paidOut).
inline constexpr float kTapeSlack = 0.024f;

// The bend that rolls the tape up inside its case, gizmo at x.
platform::deform::Bend TapeBend(float gizmoX);
// Where the Case part goes (in the Tape part's frame) for a gizmo at x.
platform::Vec3 TapeCasePosition(float gizmoX);

// Registers "Foot", "TapeRuler", "FootMat" and "StartPad".
void RegisterFootModels();

}  // namespace content::models
