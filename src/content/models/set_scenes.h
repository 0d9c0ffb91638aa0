#pragma once
// The sets placed in the real scenes: the boutique around the play scene, its end stage and
// the workshop's room. Each places models from the library (built on the worker at start-up)
// under the given nodes; main thread only.
#include "platform/core/math.h"

namespace platform {
class Node;
}

namespace content::sets {

// --- the boutique (world metres, the play scene's frame) ---
// The back wall stands at z = kShopWallZ; its foot curves into the floor over the last
// half metre (the floor stops where the curve starts, at kShopFloorEndZ).
inline constexpr float kShopWallZ = 4.2f;
inline constexpr float kShopFloorEndZ = 3.7f;

// The room behind the play (back wall, window, shelves, counter, mirror, plants, lamps),
// under `room`, the play scene's first background.
void BuildBoutique(platform::Node* room);
// The floor and its rug, under `floor` (a node of the working set).
void BuildShopFloor(platform::Node* floor);
// The second background: a pale sweep seen past the heel of the third shoe, whose
// diamond view looks along -x from just above the floor near the origin. It stands at
// kHeelBackdropAt, facing +x.
inline constexpr platform::Vec3 kHeelBackdropAt{-1.2f, 0.002f, -0.05f};
void BuildHeelBackdrop(platform::Node* backdrop);
// The end show's stage round the origin (its top at y = 0), with the backdrop behind
// it along +z, under `stage`; placed when `stage` first shows.
void BuildEndStageSet(platform::Node* stage);

// While `stage` is shown, `other` is hidden (the third shoe's heel backdrop stands where
// the end stage's hall is; the end show comes after it).
void HideWhileShown(platform::Node* stage, platform::Node* other);

// Turns shadow casting off under root (backgrounds: they take shadows, never throw them).
void CastNoShadows(platform::Node* root);

}  // namespace content::sets
