// Every chisel model's blade is its cutting outline: seen along z, no vertex lies outside
// the outline and every corner of the outline is reached, so what the player sees is what
// cuts. The handle hangs below the blade, clear of the outline.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/models/lathe_models.h"
#include "content/models/models.h"
#include "content/play/carve_models.h"
#include "content/shop/shop_tools.h"
#include "platform/model/model_library.h"
#include "support/engine_fixture.h"

namespace {

using platform::Vec2;
using platform::model::Model;
using platform::model::ModelLibrary;

struct Fit {
    float outside = 0;      // farthest a blade vertex lies outside the outline
    float unreached = 0;    // farthest an outline corner is from every blade vertex
    float lowestOther = 0;  // the top of every part but the blade
};

Fit FitOf(const Model& m, const std::vector<Vec2>& outline) {
    Fit fit;
    const int blade = m.Find(content::sets::kChiselBlade);
    EXPECT_GE(blade, 0);
    if (blade < 0) return fit;
    const auto& vertices = m.parts[static_cast<size_t>(blade)].mesh->vertices;
    // Orientation-free: signed area tells which side of each edge is inside.
    float area = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        const Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
        area += a.x * b.y - b.x * a.y;
    }
    const float side = area > 0 ? 1.f : -1.f;
    for (const auto& v : vertices)
        for (size_t i = 0; i < outline.size(); ++i) {
            const Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
            const Vec2 e = b - a;
            const float len = std::max(glm::length(e), 1e-6f);
            const float inside = side * (e.x * (v.y - a.y) - e.y * (v.x - a.x)) / len;
            fit.outside = std::max(fit.outside, -inside);
        }
    for (Vec2 corner : outline) {
        float nearest = 1e9f;
        for (const auto& v : vertices)
            nearest = std::min(nearest, glm::length(Vec2(v.x, v.y) - corner));
        fit.unreached = std::max(fit.unreached, nearest);
    }
    fit.lowestOther = -1e9f;
    for (size_t p = 0; p < m.parts.size(); ++p)
        if (static_cast<int>(p) != blade && m.parts[p].mesh)
            for (const auto& v : m.parts[p].mesh->vertices)
                fit.lowestOther = std::max(fit.lowestOther, v.y);
    return fit;
}

class ChiselModelsTest : public testsupport::EngineTest {};

TEST_F(ChiselModelsTest, EveryChiselsBladeIsItsCuttingOutline) {
    content::RegisterModels();
    // The carving step's chisels and the workshop's, each with the outline it cuts with.
    std::vector<std::pair<std::string, std::vector<Vec2>>> chisels;
    for (const auto& c : content::play::CarveChisels())
        chisels.emplace_back(c.model, content::play::BladeOutline(c.kind));
    for (const auto& c : content::shop::ShopChisels())
        chisels.emplace_back(content::sets::ChiselModelName(c.name), c.outline);
    ASSERT_GE(chisels.size(), 6u);
    for (const auto& [name, outline] : chisels) {
        SCOPED_TRACE(name);
        const auto model = ModelLibrary::Get(name);
        ASSERT_TRUE(model && !model->Empty());
        const Fit fit = FitOf(*model, outline);
        EXPECT_LT(fit.outside, 1e-4f);
        EXPECT_LT(fit.unreached, 1e-4f);
        float bottom = 1e9f;
        for (Vec2 p : outline) bottom = std::min(bottom, p.y);
        // Ferrule and handle end just over the blade's foot (the ferrule hides it).
        EXPECT_LT(fit.lowestOther, bottom + 0.2f);
    }
}

TEST_F(ChiselModelsTest, BladeFollowsAnyConvexOutlineEitherWay) {
    // A narrow parting tool listed clockwise, and a wide skew listed counter-clockwise.
    const std::vector<std::vector<Vec2>> outlines = {
        {{-0.12f, 1.6f},
         {0.12f, 1.6f},
         {0.25f, 1.45f},
         {0.25f, -1.6f},
         {-0.25f, -1.6f},
         {-0.25f, 1.45f}},
        {{-1.2f, 0}, {1.2f, 0}, {1.2f, 2.2f}, {-1.2f, 3.0f}},
    };
    for (const auto& outline : outlines) {
        const Model m = content::sets::BuildChiselModel(
            {.outline = outline, .handle = platform::Color::White()});
        const Fit fit = FitOf(m, outline);
        EXPECT_LT(fit.outside, 1e-4f);
        EXPECT_LT(fit.unreached, 1e-4f);
    }
    // Too few points: no model, no crash.
    EXPECT_TRUE(content::sets::BuildChiselModel({.outline = {{0, 0}, {1, 1}}}).Empty());
}

}  // namespace
