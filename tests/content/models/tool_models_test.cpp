// The tools and gems as the painting and diamond steps use them: the brush's three
// material slots with the head last, the tweezers' tips round the held gem, and four
// closed, distinct cut stones.
#include "content/models/tool_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "content/models/models.h"
#include "content/models/shoe_models.h"
#include "platform/model/model_library.h"
#include "support/engine_fixture.h"

namespace {

using namespace platform;
using namespace content::models;
using platform::model::Model;
using platform::model::ModelLibrary;

class ToolModelsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        content::RegisterModels();
    }
};

TEST_F(ToolModelsTest, BrushIsOneMeshOfThreeSlotsHandleFerruleAndHeadAtTheTip) {
    MeshPtr brush = BrushSlots();
    ASSERT_NE(brush, nullptr);
    ASSERT_EQ(brush->subMeshes.size(), 3u);
    uint32_t next = 0;
    for (const auto& sub : brush->subMeshes) {
        EXPECT_EQ(sub.firstIndex, next) << "slots cover the indices in order";
        EXPECT_GT(sub.indexCount, 0u);
        next = sub.firstIndex + sub.indexCount;
    }
    EXPECT_EQ(next, brush->indices.size());
    // Slot 2 (the one a colour swaps) holds the tip at the origin, slot 0 the handle's end.
    auto lowest = [&](int slot) {
        float y = 1e9f;
        const auto& sub = brush->subMeshes[static_cast<size_t>(slot)];
        for (uint32_t k = 0; k < sub.indexCount; ++k)
            y = std::min(y, brush->vertices[brush->indices[sub.firstIndex + k]].y);
        return y;
    };
    EXPECT_NEAR(lowest(2), 0, 1e-4f);
    EXPECT_GT(lowest(1), lowest(2));
    EXPECT_GT(lowest(0), lowest(1));
    EXPECT_EQ(BrushSlotMaterials(Color::Hex(0x9D7BEA)).size(), 3u);
}

TEST_F(ToolModelsTest, TweezersTipsHoldAGemBetweenThemAtDiamondPos) {
    const Model m = ModelLibrary::BuildFresh("Tweezers");
    const int arms = m.Find("Arms"), pos = m.Find("DiamondPos");
    ASSERT_GE(arms, 0);
    ASSERT_GE(pos, 0);
    EXPECT_EQ(m.parts[pos].position, Vec3(0));
    // Near the bottom, the arms' inner faces stand either side of the origin, closer
    // together than a gem is wide.
    float left = -1, right = 1;
    for (const Vec3& v : m.parts[arms].mesh->vertices)
        if (v.y < 0.002f) {
            if (v.x < 0) left = std::max(left, v.x);
            if (v.x > 0) right = std::min(right, v.x);
        }
    EXPECT_LT(left, 0);
    EXPECT_GT(right, 0);
    EXPECT_LT(right - left, kGemSize);
}

TEST_F(ToolModelsTest, GemsAreFourClosedDistinctCutsGirdleWideTableUp) {
    std::set<std::pair<size_t, int>> cuts;
    for (int kind = 1; kind <= kGemKinds; ++kind) {
        const std::string name = "Diamond" + std::to_string(kind);
        SCOPED_TRACE(name);
        const Model m = ModelLibrary::BuildFresh(name);
        ASSERT_EQ(m.parts.size(), 1u);
        EXPECT_EQ(m.parts[0].surface.shader, "Atelier/Gem");
        const Mesh& gem = *m.parts[0].mesh;
        // Watertight by position: every edge of one facet is the reverse of another's.
        auto key = [](Vec3 v) {
            return std::array<long, 3>{std::lround(v.x * 1e6), std::lround(v.y * 1e6), std::lround(v.z * 1e6)};
        };
        std::map<std::pair<std::array<long, 3>, std::array<long, 3>>, int> edges;
        for (size_t i = 0; i + 2 < gem.indices.size(); i += 3)
            for (int e = 0; e < 3; ++e)
                ++edges[{key(gem.vertices[gem.indices[i + e]]), key(gem.vertices[gem.indices[i + (e + 1) % 3]])}];
        for (const auto& [e, n] : edges) {
            auto back = edges.find({e.second, e.first});
            ASSERT_TRUE(back != edges.end() && back->second == n) << "an open facet edge";
        }
        auto [lo, hi] = gem.Bounds();
        EXPECT_NEAR(std::max(hi.x - lo.x, hi.z - lo.z), kGemSize, kGemSize * 0.06f);
        EXPECT_GT(hi.y, 0.1f * kGemSize) << "a crown above the girdle";
        EXPECT_GT(-lo.y, hi.y) << "the pavilion runs deeper than the crown";
        cuts.insert({gem.indices.size() / 3, static_cast<int>(std::lround(10 * (hi.z - lo.z) / (hi.x - lo.x)))});
    }
    EXPECT_EQ(cuts.size(), static_cast<size_t>(kGemKinds)) << "two gems share a cut";
}

}  // namespace
