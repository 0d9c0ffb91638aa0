#pragma once
// Feet and shoes of the customers (worker-thread safe): the foot's solid, her own pair of
// pumps, and any shoe model fitted to both feet, weighted to the foot bones.
//
// Shoe models are built in the shoe frame: the right shoe, metres, x from the toe (-x) to
// the heel (+x), y up with the floor at y = 0, z across (-z its inner side), with pivots
// "SoleHeel", "SoleBall" and "SoleToe" on the footbed, the painted leather in the part
// "Upper", and a "Hole" pivot per diamond (its -x out of the heel, scaled for a gem of the
// gems' size).
#include "content/characters/rig.h"
#include "platform/model/field.h"
#include "platform/model/model_library.h"
#include "platform/model/shape.h"

namespace content::characters {

// A foot's solid arched for heels (the body's foot), grown by `inflate` (a shoe's upper).
platform::model::Field FootSolid(Side side, float inflate = 0);

// Lacquered leather.
platform::model::Surface ShoeSurface(platform::Color color = platform::Color::White());

// The pair of pumps she walks in with, in vertex colour `color`, weighted to the feet.
platform::model::Shape OwnShoes(platform::Color color);

// The transform that stands a shoe of the shoe frame on the right foot at rest: turned to
// face +z, scaled so its heel-to-toe length is the foot's, its heel under her heel, its
// sole on the floor.
platform::Mat4 FitToRightFoot(platform::Vec3 soleHeel, platform::Vec3 soleToe);

// Puts the library's shoe model "Shoe<id>" on both feet of a figure model (whose bones
// are parts named after them, at rest), its painted side (PaintedSide, shoe_models.h)
// facing out on each foot. Adds the skinned part "Shoe<id>" (both shoes,
// weighted to Foot.L / Foot.R) with one material slot per shoe part, the painted part in
// PaintedSlot(id) (characters.h), and the pivots "DiamondsL<id>" / "DiamondsR<id>" under
// the foot bones with the library's "Diamond1" in each hole. The leather (upper, lining,
// piping) is eased off her foot and ankle where the model's last would cut into them, so
// no skin shows through it. Returns the shoe part's
// index; -1 (logged, nothing added) when the library has no such shoe.
int AddWornShoe(platform::model::Model& figure, int id);

}  // namespace content::characters
