#pragma once
// The hand tools of the painting and diamond steps and what they hold: "Brush",
// "Tweezers", "DropMarker" (family "Tools") and the cut gems "Diamond1".."Diamond4"
// (family "Gems"); the display stands "ShoeStand" and "DisplayPedestal" (family
// "Displays").
//
// Brush: the bristles' tip at the origin, the handle up along +y; parts Handle, Ferrule and
// Head, in that order (the painting step draws them as one mesh with three material slots,
// the head last: BrushSlots).
// Tweezers: the tips at the origin, the arms up along +y, squeezing along x; parts Arms and
// Grips, and the pivot DiamondPos between the tips where a held gem sits.
// DropMarker: a ring lying in x-z, centred on the origin.
// Gems: girdle kGemSize wide (shoe_models.h) at y = 0, the table up (+y); on the gem's
// own +x lies what should read as its top once set (a heart's notch, an oval's length).
// ShoeStand: a low round stand, its top at y = 0, a shoe stands on it in the painting view.
// DisplayPedestal: a boutique plinth on the floor, its top (where a shown shoe stands) at
// y = kPedestalTop.
#include <vector>

#include "platform/core/math.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace content::models {

inline constexpr float kPedestalTop = 0.86f;
inline constexpr int kGemKinds = 4;

// The brush as one mesh with three material slots (0 handle, 1 ferrule, 2 head), in the
// brush's frame, and the slots' materials, the head in `head`. Main thread (it reads the
// built model).
platform::MeshPtr BrushSlots();
std::vector<platform::MaterialPtr> BrushSlotMaterials(platform::Color head);

// The gem shader's look of gem kind 1..4: its body colour and fire.
platform::Color GemColor(int kind);

void RegisterToolModels();
void RegisterGemModels();
void RegisterDisplayModels();

}  // namespace content::models
