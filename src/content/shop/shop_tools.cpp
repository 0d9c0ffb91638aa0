/*
 * Supplies the workshop with its chisels, its colour and decal lists and its pattern assets. One
 * static list of chisel kinds feeds everything about a chisel: the outline gives the model, the
 * cutting shape and the button icon, and its highest point places the chips. Each table function
 * fills a new table per call. Templates and pattern loaders only store closures, so nodes are made
 * and pattern text is read when those closures run.
 */
#include "content/shop/shop_tools.h"

#include <cmath>

#include "content/hud/hud_art.h"
#include "content/shop/shop_art.h"
#include "content/shop/shop_models.h"
#include "flow/touch_utility.h"
#include "lathe/chisel_shape.h"
#include "lathe/touch_drag_chisel.h"
#include "lathe/turning_chisel.h"
#include "platform/camera/camera.h"
#include "platform/core/node.h"
#include "platform/render/particle_system.h"
#include "workshop/chisel_table.h"
#include "workshop/color_table.h"
#include "workshop/decal_table.h"
#include "workshop/pattern_shape.h"

namespace content::shop {

using platform::Color;
using platform::Node;
using platform::Vec2;
using platform::Vec3;

namespace {

// Half a circle of radius r over (0, top - r), from the right side to the left.
std::vector<Vec2> RoundNose(float r, float top, float bottom) {
    // The two bottom corners come first and the arc then runs right to left, which keeps the
    // outline counter-clockwise. With r 0.7 and top 1.6 the arc is centred at y 0.9: it starts at
    // (0.7, 0.9), peaks at (0, 1.6) for i = 4 and ends at (-0.7, 0.9), eleven points in all.
    std::vector<Vec2> v{{-r, bottom}, {r, bottom}};
    constexpr int kSteps = 8;
    for (int i = 0; i <= kSteps; ++i) {
        const float a = 3.14159265f * static_cast<float>(i) / kSteps;
        v.emplace_back(r * std::cos(a), top - r + r * std::sin(a));
    }
    return v;
}

// Seconds of chips while cutting, sized for the workshop's plane units.
void AddChips(Node* chisel, game::TurningChisel* cutter, float tipY) {
    Node* chipsNode = Node::Create("Chips", chisel);
    chipsNode->SetLocalPosition(Vec3(0, tipY, -0.6f));
    chipsNode->SetLocalEulerAngles(Vec3(-90, 0, 0));
    auto* chips = chipsNode->AddComponent<platform::ParticleSystem>();
    // The emitter stays quiet on creation; the cutter receives it below to drive it.
    chips->playOnAwake = false;
    chips->rateOverTime = 70;
    chips->startLifetime = {0.3f, 0.6f};
    chips->startSpeed = {6.f, 12.f};
    chips->startSize = {0.22f, 0.5f};
    chips->gravityModifier = 2.2f;
    chips->startColorMin = Color::Hex(0xE8B07A);
    chips->startColorMax = Color::Hex(0xFFF0D8);
    cutter->particleSystem = chips;
}

}  // namespace

const std::vector<ChiselKind>& ShopChisels() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const std::vector<ChiselKind> chisels = {
        {"Round Nose", RoundNose(0.7f, 1.6f, -1.6f), hud_art::kPink},
        {"Wide Flat",
         {{-1.2f, -1.6f}, {1.2f, -1.6f}, {1.2f, 1.3f}, {1.1f, 1.51f}, {0.9f, 1.6f}, {-0.9f, 1.6f},
          {-1.1f, 1.51f}, {-1.2f, 1.3f}},
         hud_art::kMint},
        {"Detail Point",
         {{-0.6f, -1.6f}, {0.6f, -1.6f}, {0.6f, 0.3f}, {0, 1.6f}, {-0.6f, 0.3f}},
         hud_art::kLavender},
        {"Parting Tool",
         {{-0.25f, -1.6f}, {0.25f, -1.6f}, {0.25f, 1.45f}, {0.12f, 1.6f}, {-0.12f, 1.6f},
          {-0.25f, 1.45f}},
         hud_art::kGold},
    };
    return chisels;
}

platform::Template ChiselTemplate(const ChiselKind& kind) {
    platform::Template t;
    t.name = "Chisels/" + kind.name;
    // The kind is captured by value, so the template does not depend on the caller's object living
    // on.
    t.build = [kind](Node* parent) {
        Node* n = Node::Create("Chisel " + kind.name, parent);
        // Starts below any real outline, so the loop ends on the tip's height: 1.6 for each kind
        // in ShopChisels.
        float top = -1e9f;
        for (Vec2 p : kind.outline) top = std::max(top, p.y);
        BuildChiselModel(n, kind);
        n->AddComponent<game::ChiselShape>()->points = kind.outline;
        auto* drag = n->AddComponent<game::TouchDragChisel>();
        // A finger is less exact than the blade: the drag starts anywhere on the blade.
        drag->dragRadius = 3.2f;
        // Looked up when a chisel is built, not when its template is made, so the camera that is
        // main at that moment is used.
        drag->SetMainCamera(platform::Camera::Main());
        drag->inputEnabled = [] { return game::TouchUtility::Enabled(); };
        auto* cutter = n->AddComponent<game::TurningChisel>();
        AddChips(n, cutter, top);
        return n;
    };
    return t;
}

std::shared_ptr<const game::ChiselTable> ShopChiselTable() {
    auto table = std::make_shared<game::ChiselTable>();
    // Entries keep the order of ShopChisels, which is the button order.
    for (const ChiselKind& kind : ShopChisels())
        table->chiselInfos.push_back(
            {kind.name, art::ChiselIcon(kind.name, kind.outline, kind.handle), ChiselTemplate(kind)});
    return table;
}

std::shared_ptr<const game::ColorTable> ShopColorTable() {
    auto table = std::make_shared<game::ColorTable>();
    table->colorInfoList = {
        {"Pink", hud_art::kPink},          {"Coral", hud_art::kCoral},
        {"Sunny", hud_art::kGold},         {"Mint", hud_art::kMint},
        {"Sky", Color::Hex(0x7FC8F8)},     {"Lavender", Color::Hex(0xB49CF0)},
    };
    return table;
}

std::shared_ptr<const game::DecalTable> ShopDecalTable() {
    auto table = std::make_shared<game::DecalTable>();
    for (const art::Decal& d : art::Decals()) table->decalInfoList.push_back({d.name, d.texture});
    return table;
}

void RegisterPatterns() {
    for (int level = 1; level <= kLevelCount; ++level) {
        const std::string path = "Patterns/" + std::to_string(level);
        // Only the loader is registered here. It owns a copy of the path, because it runs after
        // this loop's string is gone, and uses it both to find the text and to label the parse.
        // Missing text gives a null pattern.
        platform::Resources::RegisterData<game::PatternShape>(
            path, [path]() -> std::shared_ptr<game::PatternShape> {
                std::optional<std::string> text = platform::Resources::LoadText(path);
                if (!text) return nullptr;
                return game::PatternShape::Parse(*text, path);
            });
    }
}

}  // namespace content::shop
