// The heel profiles and the carving stage laid out along them: every model's heel fits the
// blank, its markers sit on its outline, and the fail outline runs inside the outline,
// between the markers and the axis, so carving to the markers never bounces.
#include <gtest/gtest.h>

#include "content/models/heel_profiles.h"
#include "content/play/carve_heel_sets.h"
#include "content/play/carve_models.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/physics2d/edge_collider2d.h"
#include "support/engine_fixture.h"

namespace {

using content::models::HeelProfileOf;
using platform::Node;

class HeelSetsTest : public testsupport::EngineTest {};

TEST_F(HeelSetsTest, EveryModelsHeelNarrowsToItsTipAndFitsTheBlank) {
    for (int model = 1; model <= 3; ++model) {
        const auto& p = HeelProfileOf(model);
        const auto h = content::play::HeelStageOf(model);
        EXPECT_GT(h.x0, -content::play::kBlankWidth / 2) << model;
        EXPECT_LT(h.x1, content::play::kBlankWidth / 2) << model;
        EXPECT_LT(p.MaxHalfWidth() * h.scale, content::play::kBlankHeight - 0.3f) << model;
        EXPECT_GT(p.BackAt(0), p.BackAt(1)) << model;  // the seat is the broad end
        for (float s = 0; s <= 1; s += 0.05f) {
            EXPECT_GT(p.BackAt(s), 0.002f) << model << " " << s;
            EXPECT_GT(p.FrontAt(s), 0.002f) << model << " " << s;
            EXPECT_GT(p.SideAt(s), 0.002f) << model << " " << s;
        }
    }
    platform::ScopedLogCapture log;
    EXPECT_EQ(&HeelProfileOf(4), &HeelProfileOf(1));
    EXPECT_TRUE(log.Contains("no shoe model 4"));
}

TEST_F(HeelSetsTest, MarkersOnTheOutlineAndTheFailChainsInsideIt) {
    for (int model = 1; model <= 3; ++model) {
        const auto& p = HeelProfileOf(model);
        const auto h = content::play::HeelStageOf(model);
        Node* set = content::play::BuildHeelSet(nullptr, model);
        ASSERT_GE(set->ChildCount(), 7u);
        for (int group = 0; group < 2; ++group) {  // down points below, up points above
            Node* markers = set->GetChild(static_cast<size_t>(group));
            EXPECT_EQ(markers->ChildCount(), size_t{content::play::kMarkersPerOutline});
            const float side = group == 0 ? -1.f : 1.f;
            for (size_t i = 0; i < markers->ChildCount(); ++i) {
                const platform::Vec3 m = markers->GetChild(i)->LocalPosition();
                const float s = (m.x - h.x0) / (h.x1 - h.x0);
                const float r = (group == 0 ? p.BackAt(s) : p.FrontAt(s)) * h.scale;
                EXPECT_NEAR(m.y, side * r, 1e-4f) << model << " " << group << " " << i;
                EXPECT_EQ(markers->GetChild(i)->tag, "CliperPoint");
            }
        }
        Node* fail = set->GetChild(6);
        for (size_t c = 0; c < fail->ChildCount(); ++c) {
            Node* chain = fail->GetChild(c);
            EXPECT_EQ(chain->tag, "FailColider");
            const float side = c == 0 ? -1.f : 1.f;
            for (size_t i = 0; i < chain->ChildCount(); ++i) {
                const platform::Vec3 q = chain->GetChild(i)->LocalPosition();
                const float s = std::clamp((q.x - h.x0) / (h.x1 - h.x0), 0.f, 1.f);
                const float r = (c == 0 ? p.BackAt(s) : p.FrontAt(s)) * h.scale;
                EXPECT_GT(side * q.y, 0.f) << model << " " << c << " " << i;
                // Clear of a marker's reach (0.22) by the chisel's cutting step.
                EXPECT_LT(side * q.y, r - 0.1f) << model << " " << c << " " << i;
            }
        }
        platform::Destroy(set);
        Step();
    }
}

}  // namespace
