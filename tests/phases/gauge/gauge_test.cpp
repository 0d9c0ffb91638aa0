/*
 * Runs the oscillating gauge against a real panel: it sweeps between two points at one full pass a
 * second, and each frame moves its node, the panel's cursor and the label from currentGauge.
 * StartGauge shows the panel, and StopGauge logs the value and freezes it.
 */
#include "phases/gauge/gauge.h"

#include <gtest/gtest.h>

#include "phases/gauge/gauge_foot_panel.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

namespace {

using platform::Node;
using platform::Vec3;

class GaugeTest : public testsupport::EngineTest {};

TEST_F(GaugeTest, SweepsUpAndDownDrivingTheCursorAndLabelUntilStopped) {
    Node* p = nullptr;
    game::GaugeFootPanel* panel = nullptr;
    platform::ui::Text* label = nullptr;
    game::Gauge* gauge = nullptr;
    {
        platform::BuildScope scope;
        p = Node::Create("GaugePanel");
        panel = p->AddComponent<game::GaugeFootPanel>();
        label = Node::Create("Length", p)->AddComponent<platform::ui::Text>();
        panel->lengthText = label;
        panel->cursor = Node::Create("Cursor", p);
        panel->cursor->SetActive(false);
        p->SetActive(false);
        gauge = Node::Create("Gauge")->AddComponent<game::Gauge>();
        gauge->startPoint = Node::Create("Start");
        gauge->startPoint->SetPosition(Vec3(0, 0, 0));
        gauge->endPoint = Node::Create("End");
        gauge->endPoint->SetPosition(Vec3(2, 0, 0));
        // Off the sweep line, so that finding it on the start point shows the first frame put it
        // there.
        gauge->GetNode()->SetPosition(Vec3(5, 5, 5));
    }
    Step();
    EXPECT_EQ(gauge->GetNode()->Position(), Vec3(0, 0, 0));
    gauge->gaugeUI = panel;

    gauge->StartGauge();  // its first sweep step runs at once
    EXPECT_TRUE(p->ActiveSelf());
    // With the step made by StartGauge this is 30 frames, half a pass.
    Step(29);
    EXPECT_NEAR(gauge->currentGauge, 0.5f, 1e-4f);
    EXPECT_NEAR(gauge->GetNode()->Position().x, 1, 1e-3f);
    EXPECT_EQ(label->text, "46");
    EXPECT_TRUE(panel->cursor->ActiveSelf());
    EXPECT_NEAR(panel->cursor->LocalPosition().y, -200 + 0.5f * 0.98f * 400, 0.01f);
    // 30 frames reach the top, 15 come back to 0.75, and one goes to the turn.
    Step(46);  // 0.25 s into the way back
    EXPECT_NEAR(gauge->currentGauge, 0.75f, 1e-3f);

    platform::ScopedLogCapture log;
    gauge->StopGauge();
    EXPECT_TRUE(log.Contains("StopGauge : 0.75"));
    // A running sweep would move by 20/60, about 0.33.
    Step(20);
    EXPECT_NEAR(gauge->currentGauge, 0.75f, 1e-3f);  // stopped where it was
}

}  // namespace
