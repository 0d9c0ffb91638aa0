// The foot and the tape ruler as the measuring step uses them: the foot where the set
// expects it, the tape's print true to its length, and the roll hidden in the case
// wherever the gizmo is.
#include "content/models/foot_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "content/models/models.h"
#include "platform/deform/bend.h"
#include "platform/model/model_library.h"
#include "support/engine_fixture.h"

namespace {

using namespace platform;
using namespace content::models;
using platform::model::Model;
using platform::model::ModelLibrary;

class FootModelsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        content::RegisterModels();
    }
};

TEST_F(FootModelsTest, FootStandsOnTheFloorFromHeelToToeWithTheBigToeInside) {
    const Model m = ModelLibrary::BuildFresh("Foot");
    const int i = m.Find("Foot");
    ASSERT_GE(i, 0);
    ASSERT_GE(m.Find("Leg"), 0);
    const Mesh& foot = *m.parts[i].mesh;
    auto [lo, hi] = foot.Bounds();
    EXPECT_NEAR(lo.y, 0, 1e-5f) << "the sole rests on the floor";
    EXPECT_NEAR(lo.z, kFootToeZ, 0.003f);
    // The heel's back, below the ankle.
    float back = -1;
    for (const Vec3& v : foot.vertices)
        if (v.y < 0.03f) back = std::max(back, v.z);
    EXPECT_NEAR(back, kFootHeelZ, 0.003f);
    // The foremost point is the big toe's, on +x (a right foot seen from the toes).
    Vec3 front = foot.vertices[0];
    for (const Vec3& v : foot.vertices)
        if (v.z < front.z) front = v;
    EXPECT_GT(front.x, 0.015f);
}

TEST_F(FootModelsTest, TapePrintMarksEachHalfCentimetreWhereItLies) {
    const Model m = ModelLibrary::BuildFresh("TapeRuler");
    const int i = m.Find("Tape");
    ASSERT_GE(i, 0);
    const Mesh& tape = *m.parts[i].mesh;
    const TexturePtr& print = m.parts[i].surface.texture;
    ASSERT_NE(print, nullptr);
    // The print runs with the strip: 0 at the hook, the far end at the far end.
    for (size_t v = 0; v < tape.vertices.size(); ++v)
        ASSERT_NEAR(tape.uv[v].x * kTapeLength, -tape.vertices[v].x, 1e-4f);
    // Ticks stand on one edge every 5 mm; a quarter of the way between two there is none.
    auto inkAt = [&](float metres) {
        const Color c = print->GetPixelBilinear(metres / kTapeLength, 0.08f);
        return c.r + c.g + c.b < 1.5f;
    };
    for (int k = 1; k < static_cast<int>(kTapeLength * 200); ++k) {
        EXPECT_TRUE(inkAt(k * 0.005f)) << k * 5 << " mm";
        EXPECT_FALSE(inkAt(k * 0.005f + 0.0025f)) << k * 5 + 2.5f << " mm";
    }
}

TEST_F(FootModelsTest, RolledTapeStaysInsideItsCaseAsItPaysOut) {
    const Model m = ModelLibrary::BuildFresh("TapeRuler");
    const int tapeIndex = m.Find("Tape"), caseIndex = m.Find("Case");
    ASSERT_GE(tapeIndex, 0);
    ASSERT_GE(caseIndex, 0);
    EXPECT_EQ(m.parts[caseIndex].parent, tapeIndex) << "the case moves in the tape's frame";
    const Mesh& tape = *m.parts[tapeIndex].mesh;
    auto [caseLo, caseHi] = m.parts[caseIndex].mesh->Bounds();
    for (float paidOut : {0.f, 0.05f, 0.24f, 0.5f}) {
        SCOPED_TRACE(paidOut);
        const float gizmo = -paidOut;
        std::vector<Vec3> bent, normals;
        deform::ApplyBend(TapeBend(gizmo), tape.vertices, {}, bent, normals);
        const Vec3 at = TapeCasePosition(gizmo);
        for (size_t v = 0; v < bent.size(); ++v) {
            const Vec3 p = bent[v], rest = tape.vertices[v];
            if (rest.x >= gizmo) {
                EXPECT_NEAR(p.y, rest.y, 1e-4f) << "the paid-out tape lies flat";
            } else {
                // Rolled up inside the case (the strip leaves it at the floor, under the
                // slot's lip).
                const Vec3 local = p - at;
                ASSERT_GT(local.x, caseLo.x) << rest.x;
                ASSERT_LT(local.x, caseHi.x) << rest.x;
                ASSERT_GT(local.y, caseLo.y - 0.001f) << rest.x;
                ASSERT_LT(local.y, caseHi.y) << rest.x;
            }
        }
    }
}

}  // namespace
