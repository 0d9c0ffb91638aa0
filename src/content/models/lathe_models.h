#pragma once
// The lathe set, the workpieces' wood and the chisels, for the carving step and the
// workshop. The lathe is built in its own frame and placed by scale, so one model serves a
// set of any size:
//
//   the turning axis along x (y = 0, z = 0), the drive centre at x = -1 and the live centre
//   at x = +1; nothing within kLatheClearance of the axis between them; the chisel's plane
//   (z near 0) is kept free below the axis, the bed and tool rest stand behind it (z > 0.1);
//   the feet stand on y = kLatheBaseY; the front faces -z.
//
// Parts by name: "Bed", "Headstock", "DrivePlate" (turns with the work), "Tailstock",
// "Handwheel", "ToolRest"; pivots "HeadCentre", "TailCentre", "Base".
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/model/model_library.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"

namespace platform {
class Node;
}

namespace content::sets {

inline constexpr float kLatheCentre = 1;         // the centres' x (either side)
inline constexpr float kLatheClearance = 0.65f;  // free radius around the axis between them
inline constexpr float kLatheBaseY = -0.95f;     // where the feet stand

inline constexpr float kLatheLegsY = -4.2f;  // where "LatheLegs" reach down to

// The lathe's model; registered as "LatheSet".
platform::model::Model BuildLatheSet();
// Pedestals under the stocks from kLatheBaseY down to kLatheLegsY ("LatheLegs"), for a
// lathe with no bench under it; and a low block for it to stand on ("LathePlinth", top at
// kLatheBaseY). Both in the lathe's frame, placed at its scale.
platform::model::Model BuildLatheLegs();
platform::model::Model BuildLathePlinth();
// The carving stage's finishing-ray nozzle, in stage units: its mouth at the origin, the
// body up along +y, 0.98 tall and 0.74 across its collar ("RayNozzle").
platform::model::Model BuildRayNozzle();
// The uncut blank: a square stick from x = -1 to 1, 2 * kWoodBlankHalf across ("WoodBlank").
inline constexpr float kWoodBlankHalf = 0.28f;
platform::model::Model BuildWoodBlank();
// A fresh lathe under parent, scaled so its centres sit `halfSpan` either side of the
// parent's origin along x (the turning axis through that origin). With `legs` it stands on
// its pedestals, with `plinth` on its block.
struct LatheStand {
    bool legs = false;
    bool plinth = false;
};
platform::Node* PlaceLathe(platform::Node* parent, float halfSpan, LatheStand stand = {});
// Turns the lathe's drive plate about the axis while the lathe is active.
void SpinDrivePlate(platform::Node* lathe, float degreesPerSecond);

// --- the wood ---
// Honey wood for the turned mesh (lathe/turning_mesh_builder.h): the grain runs along the
// turning axis (uv u) and round it (v); the uncut bark (uv2 v = 1, the full radius) is
// darker and warmer, every cut face lighter. A fresh material each call (a renderer may
// tint its own).
platform::MaterialPtr WorkpieceWoodMaterial();
// The grain alone, u along the axis (tiled, shared): for shaders that lay paint over wood.
platform::TexturePtr WoodGrainTexture();
// The bark's darkening, read at uv2 (v: share of the full radius); shared.
platform::TexturePtr BarkTexture();

// --- chisels ---
// How a chisel looks. The blade is the cutting outline itself (in the chisel node's x-y
// plane, tip up, as the lathe engine cuts with it), extruded `bladeDepth` along z with
// softened rims; the ferrule and the handle hang below the outline's lowest point.
struct ChiselLook {
    std::vector<platform::Vec2> outline;
    platform::Color handle;
    float bladeDepth = 0.18f;
    float handleLength = 3.8f;
    float handleRadius = 0.42f;
};
platform::model::Model BuildChiselModel(const ChiselLook& look);
// The model name of a chisel called `name` ("Round Nose": "ChiselRoundNose").
std::string ChiselModelName(const std::string& name);
// Registers a chisel model under `name` (family "Chisels").
void RegisterChisel(const std::string& name, ChiselLook look);
// The blade part's name in a chisel model (its mesh is the extruded outline).
inline constexpr const char* kChiselBlade = "Blade";

}  // namespace content::sets
