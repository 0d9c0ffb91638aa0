// The ModelLab drawn offscreen: the picture is not blank, and the model on the stand is
// what makes the middle of it (hiding the model changes a good share of those pixels).
#include <gtest/gtest.h>

#include <set>

#include "content/labs/model_lab.h"
#include "content/models/models.h"
#include "platform/core/node.h"
#include "platform/render/gl_fixture.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"

namespace {

using namespace platform;

class ModelLabRenderTest : public testsupport::GlTest {
protected:
    Texture Render() {
        Step();
        Engine::Get().GetSystem<RenderSystem>().RenderFrame();
        return ReadScreenPixels();
    }
};

TEST_F(ModelLabRenderTest, ShowsEachDemoModelOnItsStand) {
    content::RegisterModels();
    content::RegisterModelLab();
    for (const char* model : {"Vase", "GiftBox", "Doll"}) {
        Engine::Get().LoadSceneNow(std::string("ModelLab:") + model);
        Step(3);  // the model is placed by the second frame
        Node* root = FindNode(std::string("Stand/Turntable/") + model);
        ASSERT_NE(root, nullptr) << model;
        Texture shown = Render();
        std::set<uint32_t> colours;
        for (int y = 0; y < shown.Height(); ++y)
            for (int x = 0; x < shown.Width(); ++x) {
                Color c = shown.GetPixel(x, y);
                colours.insert(uint32_t(c.r * 63) << 12 | uint32_t(c.g * 63) << 6 |
                               uint32_t(c.b * 63));
            }
        EXPECT_GT(colours.size(), 40u) << model << ": the picture is nearly flat";
        root->SetActive(false);
        Texture hidden = Render();
        int changed = 0, middle = 0;
        for (int y = shown.Height() / 4; y < shown.Height() * 3 / 4; ++y)
            for (int x = shown.Width() / 4; x < shown.Width() * 3 / 4; ++x, ++middle) {
                Color a = shown.GetPixel(x, y), b = hidden.GetPixel(x, y);
                changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.06f;
            }
        EXPECT_GT(changed, middle / 5) << model << ": the model hardly shows";
    }
}

}  // namespace
