// The probe the browser test asks through the page: what is on screen and in the store.
#include "platform/window/probe.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "support/engine_fixture.h"

namespace {

using namespace platform;
using nlohmann::json;

class ProbeTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Engine::Get().SetScreenSize({720, 1280});
        Node* canvas = Node::Create("Canvas");
        canvas->AddComponent<ui::Canvas>();
        ui::RectTransform* p = ui::CreateUINode("Panel", canvas);
        p->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        panel = p->GetNode();
        ui::RectTransform* button = ui::CreateUINode("Button", panel);
        // 150 x 75 reference units (1080 wide), 30, 45 from the bottom left: on a window
        // 720 wide, 100 x 50 pixels at 20, 30.
        button->Set({0, 0}, {0, 0}, {0, 0}, {150, 75}, {30, 45});
        Step();
    }
    static json Ask(const std::string& q) { return json::parse(Probe(q)); }
    Node* panel = nullptr;
};

TEST_F(ProbeTest, FindsActiveNodesByNameThenChildPathWithTheirScreenRect) {
    json a = Ask("node Panel/Button");
    ASSERT_TRUE(a["found"].get<bool>());
    EXPECT_EQ(a["screen"], json({720, 1280}));
    EXPECT_NEAR(a["rect"][0].get<float>(), 20, 0.5f);
    EXPECT_NEAR(a["rect"][1].get<float>(), 30, 0.5f);
    EXPECT_NEAR(a["rect"][2].get<float>(), 100, 0.5f);
    EXPECT_NEAR(a["rect"][3].get<float>(), 50, 0.5f);
    EXPECT_TRUE(Ask("node Button")["found"].get<bool>());

    // A hidden panel and a child under it read as not there: not on screen.
    panel->SetActive(false);
    for (const char* q : {"node Panel", "node Panel/Button", "node Button", "node Nowhere"})
        EXPECT_FALSE(Ask(q)["found"].get<bool>()) << q;
}

TEST_F(ProbeTest, ReadsStoredIntegersAndSaysWhichAreMissing) {
    ASSERT_TRUE(Prefs::Open(":memory:"));
    Prefs::SetInt("Audio", 0);
    EXPECT_EQ(Ask("pref Audio")["int"], 0);
    EXPECT_TRUE(Ask("pref Haptics")["int"].is_null());
    Prefs::Close();
}

TEST_F(ProbeTest, AnswersFrameAndSceneAndNamesAnUnknownQuestion) {
    EXPECT_GE(Ask("frame")["frame"].get<int>(), 1);
    for (const char* q : {"", "node", "pref", "jump 3", "frame\n"})
        EXPECT_TRUE(Ask(q).contains("error")) << "'" << q << "'";
}

}  // namespace
