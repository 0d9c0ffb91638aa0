#pragma once
// The 3D pieces of the heel-carving set, placed from the model library (content/models).
//
// Two frames are used. The shop's lathe stands in the shop (metres, world-aligned; its
// turning axis at kShopAxis along x). The carving stage is a set of its own far from the
// shop, seen by the carve camera, in plane units (1 unit = 1 world unit): x along the
// turning axis, y up with the axis at y = 0, the camera looking along +z; the blank spans
// x in [-kBlankWidth / 2, kBlankWidth / 2] and kBlankHeight either side of the axis. All
// of the stage is on render layer kLatheLayer.
#include <vector>

#include "content/play/step_art.h"
#include "platform/core/math.h"
#include "platform/core/node.h"
#include "platform/render/material.h"
#include "platform/resources/resources.h"

namespace content::play {

constexpr int kLatheLayer = 9;
constexpr float kBlankWidth = 8;
constexpr float kBlankHeight = 2.3f;
inline const platform::Vec3 kShopAxis{0.984f, 0.1f, 0.07f};
// The shop's lathe holds the blank between centres this far either side of kShopAxis.
constexpr float kShopLatheHalfSpan = 0.075f;

// Honey wood with a grain along the turning axis, for the finished and polished heels
// (the turned workpieces take the lathe's wood, sets::WorkpieceWoodMaterial).
platform::MaterialPtr WoodMaterial();

// The main game's chisels in button order: the kind (its blade outline), the model that
// shows it and its handle's colour.
struct CarveChisel {
    step_art::ChiselKind kind;
    const char* model;
    platform::Color handle;
};
const std::vector<CarveChisel>& CarveChisels();

// --- the shop ---
// The lathe on its plinth, centred on kShopAxis: headstock at -x, tailstock at +x.
platform::Node* BuildShopLathe(platform::Node* parent);
// The uncut blank: a square-section stick 2 * kShopLatheHalfSpan long, its axis along its
// local x.
platform::Node* BuildBlank(platform::Node* parent);
// The shoes' round display stand, top at its origin, 0.06 across.
platform::Node* BuildTurntable(platform::Node* parent);
// Shoe model `model`'s finished heel standing on its tip (seat up), its origin at the tip,
// its back towards +z: the shoe model's own heel, shown kFinishedHeelScale times life size.
platform::Node* BuildFinishedHeel(platform::Node* parent, int model);
constexpr float kFinishedHeelScale = 2.2f;

// --- the carving stage ---
// Backdrop, headstock, tailstock, bed and the ray's nozzle (returns the nozzle's tip).
platform::Vec3 BuildStageDecor(platform::Node* stage);
// A chisel template: blade outline from y = 0 to its tip at y = 3 (the auto paths aim the
// tip), handle below; the node carries the chisel's components and its chips effect.
platform::Template ChiselTemplate(step_art::ChiselKind kind);
// The blade outline of a chisel kind (counter-clockwise, convex, tip at y = 3).
std::vector<platform::Vec2> BladeOutline(step_art::ChiselKind kind);
// The polished heel as the stage shows it after the finishing ray: the side silhouette of
// the model's heel between the carved outlines, in the heel set's frame.
platform::Node* BuildPolishedHeel(platform::Node* parent, int model);

// The heel of a model laid on the stage: seat at x0, tip at x1, widths times `scale`.
struct HeelOnStage {
    float scale;
    float x0, x1;
    float X(float s) const { return x0 + (x1 - x0) * s; }
};
HeelOnStage HeelStageOf(int model);

}  // namespace content::play
