#pragma once
// The heel of each shoe model as data: its side-view outline, seat to tip. The carving
// step lays its markers, auto paths, fail outline and fire path along it, and the shoe
// models build their heels from the same numbers, so the heel the player carves is the
// heel the shoe wears.
//
// Heel frame (metres): the centre line runs straight from the seat (s = 0, where the heel
// meets the shoe) to the top lift (s = 1, the tip on the ground), `length` long. At each
// station the back outline lies `back` behind the centre line, the front (breast) outline
// `front` in front of it, and the heel is 2 * `side` wide across. Between stations the
// outline follows a monotone cubic (smooth, never overshooting a station).
#include <vector>

namespace content::models {

struct HeelStation {
    float s;      // 0 seat .. 1 tip
    float back;   // metres behind the centre line
    float front;  // metres in front of it
    float side;   // half the width across
};

struct HeelProfile {
    const char* name;
    float length;                       // seat to tip, metres
    std::vector<HeelStation> stations;  // s rising from 0 to 1, at least two

    float BackAt(float s) const;
    float FrontAt(float s) const;
    float SideAt(float s) const;
    // The largest of back and front over the stations.
    float MaxHalfWidth() const;
};

constexpr int kShoeModelCount = 3;

// Shoe model 1 (classic pump, stiletto), 2 (strappy sandal, slim heel), 3 (ankle-strap
// platform, chunky heel). Another number logs and gives model 1.
const HeelProfile& HeelProfileOf(int model);

}  // namespace content::models
