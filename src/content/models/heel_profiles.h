#pragma once
// The heel of each shoe model as data: its side-view outline, seat to tip. The carving
// step lays its markers, auto paths, fail outline and fire path along it, and the shoe
// models build their heels from the same curves, so the heel the player carves is the
// heel the shoe wears.
//
// Heel frame (metres): the centre line runs straight from the seat (s = 0, where the heel
// meets the shoe) to the top lift (s = 1, the tip on the ground), `length` long. At s the
// back outline lies back(s) behind the centre line, the front (breast) outline front(s) in
// front of it, and the heel is 2 * side(s) wide across. Each is a modelling-kit Curve
// (keys at stations along s, a monotone cubic between them: smooth, never overshooting a
// station), ready for a loft.
#include "platform/model/curve.h"

namespace content::models {

struct HeelProfile {
    const char* name;
    float length;  // seat to tip, metres
    platform::model::Curve back, front, side;

    float BackAt(float s) const { return back(s); }
    float FrontAt(float s) const { return front(s); }
    float SideAt(float s) const { return side(s); }
    // The largest of back and front at their keys.
    float MaxHalfWidth() const;
};

constexpr int kShoeModelCount = 3;

// Shoe model 1 (classic pump, stiletto), 2 (strappy sandal, slim heel), 3 (ankle-strap
// platform, chunky heel). Another number logs and gives model 1.
const HeelProfile& HeelProfileOf(int model);

}  // namespace content::models
