// The workshop's shipped content: ten patterns of rising difficulty, each of which the
// shipped chisels can turn, and the tool tables of the HUD.
#include <gtest/gtest.h>

#include <cmath>

#include "content/shop/shop_art.h"
#include "content/shop/shop_tools.h"
#include "lathe/math_extension.h"
#include "lathe/turning_controller.h"
#include "platform/core/node.h"
#include "platform/resources/resources.h"
#include "shop_fixture.h"
#include "workshop/accuracy_evaluator.h"
#include "workshop/chisel_table.h"
#include "workshop/color_table.h"
#include "workshop/decal_table.h"
#include "workshop/pattern_shape.h"

namespace {

using game::PatternShape;
using platform::Vec2;
namespace shop = content::shop;

// Registers the patterns afresh before each test, so a level is looked up by its resource name, as
// in "Patterns/3". One test reads the profiles as data: their ends, their radii and how much they
// move in and out. Another cuts each profile from a blank by sweeping the chisel outlines through
// the turning controller, then compares the outer outline left standing with the target. The last
// checks the chisel, colour and decal tables.
class ShopToolsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        shop::RegisterPatterns();
    }
    static std::shared_ptr<const PatternShape> Pattern(int level) {
        return platform::Resources::LoadData<PatternShape>("Patterns/" + std::to_string(level));
    }
};

// Total radial travel along the profile, in plane units: every bead, cove and step adds.
float Travel(const std::vector<Vec2>& p) {
    // Absolute differences keep a rise from cancelling a fall: radii 3, 2, 3 give 2, though the
    // ends are level. A straight cylinder gives 0, and so do fewer than two points.
    float t = 0;
    for (size_t i = 1; i < p.size(); ++i) t += std::abs(p[i].y - p[i - 1].y);
    return t;
}

TEST_F(ShopToolsTest, TenPatternsFitTheBlankAndRiseInDifficulty) {
    // Starting from zero means even the first pattern must have some shape, as a plain cylinder
    // would fail the strict comparison below.
    float previous = 0;
    for (int level = 1; level <= shop::kLevelCount; ++level) {
        SCOPED_TRACE("Patterns/" + std::to_string(level));
        auto pattern = Pattern(level);
        ASSERT_TRUE(pattern);
        const auto q = pattern->TransformedPoints();
        EXPECT_FLOAT_EQ(q.front().x, -shop::kWorkpieceWidth / 2);
        EXPECT_FLOAT_EQ(q.back().x, shop::kWorkpieceWidth / 2);
        for (Vec2 p : q) {
            EXPECT_GT(p.y, 1.f) << "too close to the axis at x = " << p.x;
            EXPECT_LT(p.y, shop::kWorkpieceHeight) << "more than the blank holds at x = " << p.x;
        }
        const float travel = Travel(q);
        EXPECT_GT(travel, previous);
        previous = travel;
    }
    // A level past the last gives null, so the count and the registered patterns must agree.
    EXPECT_EQ(Pattern(shop::kLevelCount + 1), nullptr);
}

TEST_F(ShopToolsTest, EveryPatternCanBeTurnedWithTheShippedChisels) {
    for (int level = 1; level <= shop::kLevelCount; ++level) {
        SCOPED_TRACE("Patterns/" + std::to_string(level));
        platform::ResetProcessForTests();
        shop::RegisterPatterns();
        auto pattern = Pattern(level);
        ASSERT_TRUE(pattern);
        const auto target = pattern->TransformedPoints();
        game::TurningController* wood = nullptr;
        {
            // The size is set inside the scope, ahead of the first Step.
            platform::BuildScope scope;
            wood = platform::Node::Create("Wood")->AddComponent<game::TurningController>();
            wood->width = shop::kWorkpieceWidth;
            wood->height = shop::kWorkpieceHeight;
        }
        Step();
        // All chisels work on the same wood in turn, so a later one can clear what an earlier
        // shape could not fit into.
        for (const shop::ChiselKind& chisel : shop::ShopChisels()) {
            for (Vec2 at : shoptest::CarvePath(chisel.outline, target, 0.06f)) {
                // The chisel comes up from below the blank, as a drag brings it.
                const int below = static_cast<int>((at.y + shop::kWorkpieceHeight + 4) / 2);
                // Moves up two units at a time and ends at k = 0, exactly on the path point. With
                // a height of 6 and at.y = -3, below is 3 and the stops are -9, -7, -5 and -3.
                for (int k = below; k >= 0; --k) {
                    std::vector<game::FixedPoint> clip;
                    for (Vec2 o : chisel.outline)
                        clip.push_back(game::MathExtension::ToVector2i(o + Vec2(at.x, at.y - 2.f * k)));
                    wood->ClipPolygon(clip);
                }
            }
        }
        ASSERT_TRUE(wood->Points());
        const auto carved = *wood->Points();
        EXPECT_EQ(wood->DetachedCount(), 0) << "a cut went through";

        // Nowhere is more than a sliver left standing, and nothing was cut too deep.
        const auto outline = game::AccuracyEvaluator::OuterOutline(carved);
        float worst = 0;
        // The last 0.3 units at either end are left out of the comparison.
        for (float x = target.front().x + 0.3f; x < target.back().x - 0.3f; x += 0.1f) {
            const float want = shoptest::RadiusAt(target, x);
            const float got = shoptest::RadiusAt(outline, x);
            worst = std::max(worst, got - want);
            // The limits are uneven: where the pattern wants 3, the wood must stay above 2.95 but
            // may stand up to 3.45.
            EXPECT_GT(got, want - 0.05f) << "cut below the pattern at x = " << x;
        }
        EXPECT_LT(worst, 0.45f) << "material the chisels cannot reach";
        EXPECT_GT(game::AccuracyEvaluator::CalculateAccuracy(carved, target, 10), 0.9f);
    }
}

TEST_F(ShopToolsTest, TheToolTables) {
    auto chisels = shop::ShopChiselTable();
    ASSERT_GE(chisels->Count(), 3);
    for (const game::ChiselInfo& c : chisels->chiselInfos) {
        EXPECT_TRUE(c.buttonTexture) << c.name;
        EXPECT_EQ(c.prefab.name, "Chisels/" + c.name);
    }
    EXPECT_EQ(chisels->FindChiselInfoWithName("Parting Tool"), chisels->GetChiselInfoAtIndex(3));
    // Names match by exact case, and a miss gives null.
    EXPECT_EQ(chisels->FindChiselInfoWithName("parting tool"), nullptr);
    EXPECT_EQ(shop::ShopColorTable()->Count(), 6);
    auto decals = shop::ShopDecalTable();
    ASSERT_EQ(decals->Count(), 6);
    for (const game::DecalInfo& d : decals->decalInfoList) {
        ASSERT_TRUE(d.texture) << d.name;
        // A decal is its own picture on a clear ground.
        EXPECT_EQ(d.texture->GetPixel(0, 0).a, 0.f) << d.name;
        int opaque = 0;
        for (int y = 0; y < d.texture->Height(); ++y)
            for (int x = 0; x < d.texture->Width(); ++x) opaque += d.texture->GetPixel(x, y).a > 0.9f;
        // Counts only nearly solid texels. A 64 by 64 picture needs more than 819, as the division
        // drops the fraction.
        EXPECT_GT(opaque, d.texture->Width() * d.texture->Height() / 5) << d.name;
    }
}

}  // namespace
