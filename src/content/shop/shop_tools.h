#pragma once
// The workshop's tools and level assets: the chisels (outline, handle colour, template),
// the colour and decal tables of the HUD's buttons, and the ten patterns "Patterns/1" to
// "Patterns/10" (content/resources/Patterns/<n>.json), of rising difficulty.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/resources/resources.h"

namespace game {
struct ChiselTable;
struct ColorTable;
struct DecalTable;
}  // namespace game

namespace content::shop {

// The blank on the lathe, in plane units: the turning axis at y = 0, x from -10 to 10,
// material down to y = -6. The patterns are authored for it.
inline constexpr float kWorkpieceWidth = 20;
inline constexpr float kWorkpieceHeight = 6;
inline constexpr int kLevelCount = 10;

struct ChiselKind {
    std::string name;
    // Counter-clockwise, convex, around the chisel node's origin; the tip is the top.
    std::vector<platform::Vec2> outline;
    platform::Color handle;
};
// In button order; the first is the one every turning state starts with.
const std::vector<ChiselKind>& ShopChisels();
// The template "Chisels/<name>" of a chisel: its model, outline, drag input and chips.
platform::Template ChiselTemplate(const ChiselKind& kind);

std::shared_ptr<const game::ChiselTable> ShopChiselTable();
std::shared_ptr<const game::ColorTable> ShopColorTable();
std::shared_ptr<const game::DecalTable> ShopDecalTable();

// Registers the data assets "Patterns/1" .. "Patterns/<kLevelCount>", each read from the
// text asset of the same name when loaded (a broken file gives no pattern and a log line).
void RegisterPatterns();

}  // namespace content::shop
