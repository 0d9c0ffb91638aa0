// The shoe models as the steps and the wearers use them: the painted upper's atlas, the
// heel from its profile under the seat, the heel-hole holder the diamond step fills, the
// sticker, and the pivots a foot is fitted by.
#include "content/models/shoe_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/models/heel_profiles.h"
#include "content/models/models.h"
#include "platform/core/node.h"
#include "platform/model/model_library.h"
#include "platform/render/mesh_filter.h"
#include "support/engine_fixture.h"

namespace {

using namespace platform;
using content::models::HeelProfileOf;
using content::models::kGemSize;
using content::models::kHeelX;
using content::models::ShoeModelName;
using content::models::ShoeSpecOf;
using platform::model::Model;
using platform::model::ModelLibrary;

// Checks the three shoe models as geometry, without drawing them. Tests on mesh data build a fresh
// Model and read its parts by name; tests on placement instantiate the node tree and compare
// points in world space. Expected sizes come from the same specs and heel profiles that describe
// each shoe, so a change to a spec moves the expectation with it. Lengths are in metres, with the
// floor at y = 0, the toe towards -x and the heel's axis at x = kHeelX.
class ShoeModelsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        content::RegisterModels();
    }
    // A missing part or a null mesh gives a shared empty mesh, so the caller carries on without a
    // null dereference; only the missing part is reported here. The reference points into the
    // model's data, so keep the Model alive while using it.
    static const Mesh& PartMesh(const Model& m, const char* name) {
        const int i = m.Find(name);
        EXPECT_GE(i, 0) << name;
        static const Mesh empty;
        return i >= 0 && m.parts[i].mesh ? *m.parts[i].mesh : empty;
    }
};

// Twice the signed area of the triangle spanned by a and b: positive when b lies anticlockwise of
// a, as (1,0) and (0,1) give 1. The atlas test uses its size for areas and its sign to tell which
// side of an edge a point is on.
float Cross2(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

TEST_F(ShoeModelsTest, PaintedUpperHasOneAtlasInsideTheSquareWithoutOverlapAndEvenDensity) {
    for (int model = 1; model <= 3; ++model) {
        SCOPED_TRACE(ShoeModelName(model));
        const Model m = ModelLibrary::BuildFresh(ShoeModelName(model));
        const Mesh& upper = PartMesh(m, "Upper");
        ASSERT_EQ(upper.uv.size(), upper.vertices.size());
        for (Vec2 t : upper.uv) {
            ASSERT_GE(std::min(t.x, t.y), 0.f);
            ASSERT_LE(std::max(t.x, t.y), 1.f);
        }
        // Overlap: every texel centre of a 512 x 512 atlas lies strictly inside at most one
        // uv triangle. Density: texture area per square metre of surface, per triangle.
        constexpr int kSize = 512;
        std::vector<uint8_t> hits(kSize * kSize, 0);
        std::vector<std::pair<float, float>> density;  // (uv area / surface area, surface area)
        float uvArea = 0, surfaceArea = 0;
        for (size_t i = 0; i + 2 < upper.indices.size(); i += 3) {
            const uint32_t ia = upper.indices[i], ib = upper.indices[i + 1], ic = upper.indices[i + 2];
            const Vec2 a = upper.uv[ia], b = upper.uv[ib], c = upper.uv[ic];
            const float area = 0.5f * std::abs(Cross2(b - a, c - a));
            const float surface = 0.5f * glm::length(glm::cross(upper.vertices[ib] - upper.vertices[ia],
                                                                upper.vertices[ic] - upper.vertices[ia]));
            uvArea += area;
            surfaceArea += surface;
            // Slivers with no real surface are kept out of the density list, where dividing by
            // their area would blow up.
            if (surface > 1e-10f) density.emplace_back(area / surface, surface);
            if (area < 1e-10f) continue;
            // Charts may be wound either way in uv space; multiplying by the sign makes "inside"
            // positive for both.
            const float sign = Cross2(b - a, c - a) > 0 ? 1.f : -1.f;
            // Only texels in the triangle's bounding box are tried, clamped to the atlas: a uv of
            // exactly 1 gives 512, which is brought back to 511.
            const int x0 = std::max(0, static_cast<int>(std::min({a.x, b.x, c.x}) * kSize));
            const int x1 = std::min(kSize - 1, static_cast<int>(std::max({a.x, b.x, c.x}) * kSize));
            const int y0 = std::max(0, static_cast<int>(std::min({a.y, b.y, c.y}) * kSize));
            const int y1 = std::min(kSize - 1, static_cast<int>(std::max({a.y, b.y, c.y}) * kSize));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const Vec2 p((x + 0.5f) / kSize, (y + 0.5f) / kSize);
                    // The margin makes the test strict: a texel centre on an edge shared by two
                    // triangles counts for neither, so neighbours within a chart don't show up as
                    // overlap.
                    const float e = 1e-7f;
                    if (sign * Cross2(b - a, p - a) > e && sign * Cross2(c - b, p - b) > e &&
                        sign * Cross2(a - c, p - c) > e)
                        ++hits[y * kSize + x];
                }
        }
        const auto overlapping = std::count_if(hits.begin(), hits.end(), [](uint8_t h) { return h > 1; });
        EXPECT_EQ(overlapping, 0) << "texels covered by more than one triangle";
        // The charts use a fair share of the texture.
        EXPECT_GT(uvArea, 0.2f);
        // Nine tenths of the surface within a factor 1.6 of the middle density.
        std::sort(density.begin(), density.end());
        // The median is weighted by surface, so many tiny triangles can't outvote a few large
        // ones. With densities 10, 12 and 20 over areas 1, 1 and 6, the running sum first reaches
        // half of 8 at the third, and the median is 20.
        float acc = 0, median = 0;
        for (auto [d, s] : density)
            if ((acc += s) >= surfaceArea / 2) {
                median = d;
                break;
            }
        float even = 0;
        for (auto [d, s] : density)
            if (d > median / 1.6f && d < median * 1.6f) even += s;
        EXPECT_GT(even / surfaceArea, 0.9f) << "texel density uneven";
    }
}

TEST_F(ShoeModelsTest, FacingMaskCoversTheUpperSideItFacesAndNotTheOther) {
    for (int model = 1; model <= 3; ++model) {
        SCOPED_TRACE(ShoeModelName(model));
        const Vec3 toward(0, 0.3f, -1);
        // The last argument is the mask's side in texels; the uv centres below are scaled by the
        // same 256, so the two must change together.
        TexturePtr mask = content::models::UpperFacingMask(model, toward, 80, 256);
        ASSERT_NE(mask, nullptr);
        const Model m = ModelLibrary::BuildFresh(ShoeModelName(model));
        const Mesh& upper = PartMesh(m, "Upper");
        int seen = 0, hidden = 0, wrong = 0;
        for (size_t i = 0; i + 2 < upper.indices.size(); i += 3) {
            const uint32_t a = upper.indices[i], b = upper.indices[i + 1], c = upper.indices[i + 2];
            const Vec3 n = glm::cross(upper.vertices[b] - upper.vertices[a], upper.vertices[c] - upper.vertices[a]);
            if (glm::length(n) < 1e-10f) continue;
            // The triangle's normal comes from its winding, so this also relies on the upper's
            // faces being wound outwards. The 0.9 cut below keeps normals within about 26 degrees
            // of the view direction or of its opposite.
            const float facing = glm::dot(glm::normalize(n), glm::normalize(toward));
            if (std::abs(facing) < 0.9f) continue;  // clearly one side or the other
            const Vec2 centre = (upper.uv[a] + upper.uv[b] + upper.uv[c]) / 3.f * 256.f;
            const bool white = mask->GetPixel(static_cast<int>(centre.x), static_cast<int>(centre.y)).r > 0.5f;
            (facing > 0 ? seen : hidden) += 1;
            // Counts both kinds of error: a facing triangle left black and a hidden one painted
            // white.
            wrong += white != (facing > 0);
        }
        EXPECT_GT(seen, 20);
        EXPECT_GT(hidden, 20);
        // Integer division allows just under 2 percent: with 240 triangles the limit is 4, so at
        // most 3 may be wrong.
        EXPECT_LT(wrong, (seen + hidden) / 50) << "mask texels on the wrong side";
    }
    EXPECT_EQ(content::models::UpperFacingMask(7, Vec3(0, 0, -1)), nullptr);
}

TEST_F(ShoeModelsTest, HeelIsItsProfileAndMeetsTheSoleUnderTheSeat) {
    for (int model = 1; model <= 3; ++model) {
        SCOPED_TRACE(ShoeModelName(model));
        const Model m = ModelLibrary::BuildFresh(ShoeModelName(model));
        const auto& profile = HeelProfileOf(model);
        const int wood = m.Find("HeelWood"), heel = m.Find("Heel");
        ASSERT_GE(wood, 0);
        ASSERT_GE(heel, 0);
        EXPECT_EQ(m.parts[wood].parent, heel);
        EXPECT_EQ(m.parts[heel].position, Vec3(0));
        // The wood is shifted along x only and its parent sits at the origin, so heights in its
        // local bounds can be compared directly with the top lift's and the sole's.
        EXPECT_EQ(m.parts[wood].position, Vec3(kHeelX, 0, 0));
        auto [lo, hi] = m.parts[wood].mesh->Bounds();
        // As wide across as the profile at the seat, reaching from the top lift up into
        // the sole.
        EXPECT_NEAR(hi.z - lo.z, 2 * profile.SideAt(0), 0.0004f);
        // Front and back are measured separately from the heel's axis, so they are added, while
        // the side is a half width and is doubled.
        EXPECT_NEAR(hi.x - lo.x, profile.BackAt(0) + profile.FrontAt(0), 0.0004f);
        EXPECT_GE(hi.y, profile.length);
        auto [liftLo, liftHi] = PartMesh(m, "TopLift").Bounds();
        EXPECT_NEAR(liftLo.y, 0, 1e-5f) << "the heel stands on the floor";
        EXPECT_NEAR(liftHi.y, lo.y, 1e-4f) << "the top lift meets the heel";
        // The sole's underside over the heel is the heel's top: no gap, no step.
        const Mesh& sole = PartMesh(m, "Sole");
        // Takes the lowest sole vertex in an 8 mm square round the heel's axis. If no vertex falls
        // there, the huge start value remains and the check fails.
        float under = 1e9f;
        for (const Vec3& v : sole.vertices)
            if (std::abs(v.x - kHeelX) < 0.004f && std::abs(v.z) < 0.004f) under = std::min(under, v.y);
        EXPECT_NEAR(under, profile.length, 0.001f);
        // The seat lies 3 to 6 mm above the top of the heel.
        EXPECT_NEAR(ShoeSpecOf(model).seatHeight, profile.length + 0.0045f, 0.0015f);
    }
}

TEST_F(ShoeModelsTest, HeelHoleHolderHoldsOneHolePerDiamondOnTheHeelLookingOut) {
    for (int model = 1; model <= 3; ++model) {
        SCOPED_TRACE(ShoeModelName(model));
        Node* shoe = ModelLibrary::Instantiate(ShoeModelName(model));
        ASSERT_NE(shoe, nullptr);
        Node* holder = shoe->FindChild("HeelHole");
        ASSERT_NE(holder, nullptr);
        ASSERT_GE(holder->ChildCount(), 1u);
        Node* holes = holder->GetChild(0);
        EXPECT_EQ(holes->name, "Holes");
        ASSERT_EQ(holes->ChildCount(), static_cast<size_t>(ShoeSpecOf(model).holes));
        const Mesh& heel = *shoe->FindChild("Heel/HeelWood")->GetComponent<MeshFilter>()->sharedMesh;
        const Node* wood = shoe->FindChild("Heel/HeelWood");
        std::vector<Vec3> heelPoints;
        // Heel vertices are taken to world space, where the holes' positions are read.
        for (const Vec3& v : heel.vertices) heelPoints.push_back(wood->TransformPoint(v));
        for (size_t i = 0; i < holes->ChildCount(); ++i) {
            Node* hole = holes->GetChild(i);
            EXPECT_EQ(hole->name, "Hole");
            ASSERT_GE(hole->ChildCount(), 1u);
            EXPECT_EQ(hole->GetChild(0)->name, "Empty") << "the empty-hole mark comes first";
            EXPECT_NE(hole->GetChild(0)->GetComponent<MeshFilter>(), nullptr);
            // On the heel's surface, its -x pointing away from the heel's axis.
            const Vec3 at = hole->Position();
            // Distance to the nearest vertex, not to the surface itself, so the 1.5 mm limit also
            // needs the heel's mesh to be fine enough around each hole.
            float nearest = 1e9f;
            for (const Vec3& p : heelPoints) nearest = std::min(nearest, glm::length(p - at));
            EXPECT_LT(nearest, 0.0015f) << "hole " << i << " is off the heel";
            Vec3 out = at - Vec3(kHeelX, at.y, 0);
            out.y = 0;
            const Vec3 faces = hole->TransformDirection(Vec3(-1, 0, 0));
            // A dot product of 0.85 lets the hole turn up to about 32 degrees from straight
            // outwards.
            EXPECT_GT(glm::dot(glm::normalize(faces), glm::normalize(out)), 0.85f) << "hole " << i;
            // Its gem fits the heel and clears its neighbour's.
            const float size = kGemSize * hole->LossyScale().x;
            EXPECT_GT(size, 0.005f);
            EXPECT_LT(size, 0.01f);
            if (i > 0) {
                Node* prev = holes->GetChild(i - 1);
                const float prevSize = kGemSize * prev->LossyScale().x;
                // Centres must be further apart than half the two widths together: gems of 6 and 8
                // mm need more than 7 mm. Each hole is compared only with the one before it, so
                // child order should follow the row.
                EXPECT_GT(glm::length(at - prev->Position()), 0.5f * (size + prevSize)) << "hole " << i;
            }
        }
    }
}

TEST_F(ShoeModelsTest, StickerSitsOnTheUpperOfTheModelsThatCarryOne) {
    for (int model = 1; model <= 3; ++model) {
        SCOPED_TRACE(ShoeModelName(model));
        Node* shoe = ModelLibrary::Instantiate(ShoeModelName(model));
        ASSERT_NE(shoe, nullptr);
        Node* sticker = shoe->FindChild("StickerPivot/Sticker");
        Node* mask = shoe->FindChild("StickerPivot/StickerMask");
        // A model without a sticker must lack the whole pivot, not just have an empty one.
        if (!ShoeSpecOf(model).sticker) {
            EXPECT_EQ(shoe->FindChild("StickerPivot"), nullptr);
            continue;
        }
        ASSERT_NE(sticker, nullptr);
        ASSERT_NE(mask, nullptr);
        const Node* upperNode = shoe->FindChild("Upper");
        const Mesh& upper = *upperNode->GetComponent<MeshFilter>()->sharedMesh;
        for (Node* piece : {sticker, mask}) {
            const Mesh& mesh = *piece->GetComponent<MeshFilter>()->sharedMesh;
            // Every point of it lies on the upper, a hair above: it follows the curve.
            float worst = 0;
            for (const Vec3& v : mesh.vertices) {
                const Vec3 w = piece->TransformPoint(v);
                float nearest = 1e9f;
                for (const Vec3& u : upper.vertices)
                    nearest = std::min(nearest, glm::length(upperNode->TransformPoint(u) - w));
                // Keeps the worst point's distance to its nearest upper vertex, so a single corner
                // lifting off fails the piece even when the rest lies close.
                worst = std::max(worst, nearest);
            }
            EXPECT_LT(worst, 0.004f) << piece->name;
            EXPECT_GT(mesh.vertices.size(), 200u) << piece->name << " has too few points to bend";
        }
        // Bent about its local x, so it is longest along its local z.
        auto [lo, hi] = sticker->GetComponent<MeshFilter>()->sharedMesh->Bounds();
        // Measured on the bent mesh in its own frame, so the 6 mm covers the curve's rise as well
        // as the sticker's thickness.
        EXPECT_LT(hi.y - lo.y, 0.006f) << "a sticker is thin in its normal (local y)";
        EXPECT_GT(hi.z - lo.z, 0.02f);
    }
}

TEST_F(ShoeModelsTest, FootPivotsLieOnTheFootbedFromToeToHeel) {
    for (int model = 1; model <= 3; ++model) {
        SCOPED_TRACE(ShoeModelName(model));
        const Model m = ModelLibrary::BuildFresh(ShoeModelName(model));
        const int heel = m.Find("SoleHeel"), ball = m.Find("SoleBall"), toe = m.Find("SoleToe");
        ASSERT_GE(heel, 0);
        ASSERT_GE(ball, 0);
        ASSERT_GE(toe, 0);
        const Vec3 h = m.parts[heel].position, b = m.parts[ball].position, t = m.parts[toe].position;
        EXPECT_LT(t.x, b.x);
        EXPECT_LT(b.x, h.x);
        EXPECT_NEAR(h.y, ShoeSpecOf(model).seatHeight, 0.002f) << "the heel rests on the seat";
        EXPECT_LT(b.y, 0.025f) << "the ball rests low, on the sole or the platform";
        // Each lies on the footbed: the sole's top right under it.
        const Mesh& sole = PartMesh(m, "Sole");
        for (Vec3 p : {h, b, t}) {
            // Searches sole vertices within 3 mm along the shoe and 6 mm either side of its middle
            // line, and keeps the highest, which is the footbed and not the underside. The start
            // value of -1 fails the check when none is found.
            float top = -1;
            for (const Vec3& v : sole.vertices)
                if (std::abs(v.x - p.x) < 0.003f && std::abs(v.z) < 0.006f) top = std::max(top, v.y);
            EXPECT_NEAR(top, p.y, 0.0015f);
        }
        // The whole shoe stands on the floor in one frame with the heel.
        auto [lo, hi] = PartMesh(m, "Sole").Bounds();
        EXPECT_NEAR(lo.y, 0, 0.0005f);
        // The shoe's length runs along x and is read from the sole alone.
        EXPECT_NEAR(hi.x - lo.x, ShoeSpecOf(model).length, 0.01f);
    }
}

}  // namespace
