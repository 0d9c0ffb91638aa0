#pragma once
// The three shoe models: "Shoe1" a classic pump on a stiletto, "Shoe2" a strappy sandal
// with an open toe, "Shoe3" an ankle-strap platform on a block heel. Each heel is built
// from its heel profile (heel_profiles.h), the heel the player carves.
//
// Shoe frame, shared by every part of every model (so a figure's foot bones can carry a
// worn shoe): metres, x from the toe (-x) to the heel (+x), y up with the floor at y = 0,
// z across (-z the right shoe's inner side). A model's parts, by name:
//   Upper         the painted leather (the sandal's straps): one atlas, no overlapping
//                 charts, even texel density; white, so a paint texture shows true
//   Lining        the inside of a closed upper
//   Sole          the sole, its top the footbed
//   Piping        the rolled edge of a closed upper's top line
//   Trim          gold rings, buckles and studs
//   Heel          pivot at the origin (the painting step slides it in from +x), holding
//                 HeelWood (around its own axis, placed at x = kHeelX) and TopLift
//   HeelHole      the diamond holes' holder at (kHeelX, 0, 0); its first child Holes holds
//                 one Hole pivot per diamond, each on the heel's surface with its -x axis
//                 pointing out and scaled so a gem of kGemSize fits, and as its first child
//                 the empty-hole mark Empty
//   StickerPivot  (models with a sticker) on the upper, +y along the surface normal and +z
//                 up the side; Sticker (bends about local x from its -z edge, curling to
//                 +y) and StickerMask, the pattern left when it is peeled
//   SoleHeel, SoleBall, SoleToe   pivots on the footbed under the wearer's heel, the ball
//                 of her foot and the tip of her toes
#include <string>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace platform {
class Node;
}

namespace content::models {

inline constexpr float kHeelX = 0.062f;
// Girdle width of the gem models (gem_models.cpp); holes are scaled to it.
inline constexpr float kGemSize = 0.009f;

struct ShoeSpec {
    const char* name;            // "Shoe1"
    const char* design;          // what it is, for people
    float length;                // toe to back, metres
    float seatHeight;            // footbed at the heel seat (heel height + sole)
    int holes;                   // diamond holes in the heel
    platform::Vec3 holeFacing;   // which way the holes look out of the heel (x-z)
    bool sticker;                // carries a stencil sticker
    platform::Color leather;     // the upper's colour in the lab and on shelves
};
const ShoeSpec& ShoeSpecOf(int model);  // 1..3; another number logs and gives model 1
std::string ShoeModelName(int model);

// The side of the model (the sign of z in the shoe frame) that the painting step turns to
// its camera, so the side the player paints: -1 for models 1 and 3, +1 for model 2.
// Whoever shows the finished shoe puts that side where it is seen.
int PaintedSide(int model);

// Registers "Shoe1".."Shoe3" (family "Shoes").
void RegisterShoeModels();

// A mask over the upper's atlas (size x size, point-filtered): white where the upper's
// surface faces `toward` (a direction in the shoe's frame) within `degrees`, black elsewhere
// and off the charts. For counting paint over the side a camera sees. Main thread (it reads
// the built model); null for an unknown model.
platform::TexturePtr UpperFacingMask(int model, platform::Vec3 toward, float degrees = 100,
                                     int size = 256);

// A finished shoe under `parent` (main thread): the model in `leather`, a gem of kind
// `gem` (1..4; 0 none) set in every hole, the sticker gone and the star it left showing.
// For displays, shelves and the wearers; null for an unknown model.
platform::Node* InstantiateFinishedShoe(int model, platform::Node* parent, platform::Color leather,
                                        int gem = 1);

}  // namespace content::models
