#pragma once
// Shoes on the customers' feet (worker-thread safe): her own pair of pumps, and any shoe
// model fitted to both feet through its sole's heel and toe points, weighted to the foot
// bones.
#include "platform/model/model_library.h"
#include "platform/model/shape.h"

namespace content::characters {

// Lacquered leather.
platform::model::Surface ShoeSurface(platform::Color color = platform::Color::White());

// The pair of pumps she walks in with, in vertex colour `color`, weighted to the feet.
platform::model::Shape OwnShoes(platform::Color color);

// A simple shoe of model id 1..3 (pump, strappy sandal, ankle-strap platform) in the form
// the shoe models take: the left shoe in its own frame, pivots "HeelPoint" (the sole's
// heel seat) and "ToePoint" (the sole's toe tip), "HeelHole1".. on the heel, the painted
// part named "Upper".
platform::model::Model StandInShoe(int id);

// Puts shoe model `id` on both feet of a figure model (whose bones are parts named after
// them, at rest): the library's "Shoe<id>" when registered, else the stand-in. Adds the
// skinned part "Shoe<id>" (both shoes, weighted to Foot.L / Foot.R) with one material
// slot per shoe part, the painted part in PaintedSlot(id) (characters.h), and the pivots
// "DiamondsL<id>" / "DiamondsR<id>" under the foot bones with a gem at each heel hole.
// Returns the shoe part's index.
int AddWornShoe(platform::model::Model& figure, int id);

}  // namespace content::characters
