// Each character drawn offscreen, skinned on the GPU: the picture is not blank and she
// is what makes the middle of it.
#include <gtest/gtest.h>

#include <set>

#include "content/art/palette.h"
#include "content/characters/characters.h"
#include "content/models/models.h"
#include "platform/camera/camera.h"
#include "platform/core/node.h"
#include "platform/model/model_library.h"
#include "platform/render/gl_fixture.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"

namespace {

using namespace platform;
using namespace content::characters;

class CharactersRenderTest : public testsupport::GlTest {
protected:
    Texture Render() {
        Step();
        Engine::Get().GetSystem<RenderSystem>().RenderFrame();
        return ReadScreenPixels();
    }
};

TEST_F(CharactersRenderTest, EachCharacterShows) {
    content::RegisterModels();
    for (const char* name : {"Customer1", "Customer2", "EndFigure1", "EndFigure2"})
        platform::model::ModelLibrary::Get(name);
    struct Case {
        const char* what;
        Node* (*make)();
    };
    const Case cases[] = {
        {"customer 1", [] { return CreateCustomer(1); }},
        {"customer 2", [] { return CreateCustomer(2); }},
        {"end figure 1", [] { return CreateEndFigure(1).root; }},
        {"end figure 2", [] { return CreateEndFigure(2).root; }},
        {"posing figure", [] { return CreatePosingFigure(1); }},
    };
    content::palette::ApplyLook(GetRenderSettings());
    content::palette::AddKeyLight();
    Node* camNode = Node::Create("Main Camera");
    camNode->SetPosition({0, 0.9f, -3.2f});
    camNode->LookAt({0, 0.85f, 0});
    auto* cam = camNode->AddComponent<Camera>();
    cam->fieldOfView = 36;
    cam->backgroundColor = content::palette::kBackground;
    for (const Case& c : cases) {
        Node* figure = c.make();
        ASSERT_NE(figure, nullptr) << c.what;
        figure->SetEulerAngles({0, 180, 0});
        Texture shown = Render();
        std::set<uint32_t> colours;
        for (int y = 0; y < shown.Height(); ++y)
            for (int x = 0; x < shown.Width(); ++x) {
                Color p = shown.GetPixel(x, y);
                colours.insert(uint32_t(p.r * 63) << 12 | uint32_t(p.g * 63) << 6 |
                               uint32_t(p.b * 63));
            }
        EXPECT_GT(colours.size(), 40u) << c.what << ": the picture is nearly flat";
        figure->SetActive(false);
        Texture hidden = Render();
        int changed = 0, middle = 0;
        for (int y = shown.Height() / 6; y < shown.Height() * 5 / 6; ++y)
            for (int x = shown.Width() * 3 / 8; x < shown.Width() * 5 / 8; ++x, ++middle) {
                Color a = shown.GetPixel(x, y), b = hidden.GetPixel(x, y);
                changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.06f;
            }
        EXPECT_GT(changed, middle / 4) << c.what << ": she hardly shows";
        Destroy(figure);
        Step();
    }
}

// Once drawn, the figures' skins live on the GPU alone (the bot, painting and colliders
// never read them); the shoe models, which painting and the bot do read, keep their arrays.
TEST_F(CharactersRenderTest, DrawnSkinsLeaveTheCpuAndTheShoesStay) {
    using platform::model::ModelLibrary;
    content::RegisterModels();
    for (const char* name : {"Customer1", "EndFigure1", "Shoe1"}) ModelLibrary::Get(name);
    Node* camNode = Node::Create("Main Camera");
    camNode->SetPosition({0, 0.9f, -3.2f});
    camNode->LookAt({0, 0.85f, 0});
    camNode->AddComponent<Camera>()->fieldOfView = 36;
    CreateCustomer(1);
    CreateEndFigure(1);  // shoe 1 shown, 2 and 3 hidden
    ModelLibrary::Instantiate("Shoe1")->SetPosition({0.6f, 0.3f, 0});
    Render();

    auto customer = ModelLibrary::Get("Customer1");
    ASSERT_FALSE(customer->Empty());
    for (const auto& part : customer->parts) {
        if (!part.mesh) continue;
        EXPECT_TRUE(part.mesh->CpuCopyDropped()) << part.name;
        EXPECT_EQ(part.mesh->vertices.capacity(), 0u) << part.name;
        EXPECT_GT(part.mesh->VertexCount(), 0u) << part.name;
        EXPECT_TRUE(part.influences.empty()) << part.name;
    }
    auto figure = ModelLibrary::Get("EndFigure1");
    const int shown = figure->Find("Shoe1"), hidden = figure->Find("Shoe2");
    ASSERT_GE(shown, 0);
    ASSERT_GE(hidden, 0);
    EXPECT_TRUE(figure->parts[size_t(shown)].mesh->CpuCopyDropped());
    EXPECT_FALSE(figure->parts[size_t(hidden)].mesh->CpuCopyDropped()) << "never drawn, so never uploaded";
    for (const auto& part : ModelLibrary::Get("Shoe1")->parts) {
        if (!part.mesh) continue;
        EXPECT_FALSE(part.mesh->CpuCopyDropped()) << part.name;
        EXPECT_FALSE(part.mesh->vertices.empty()) << part.name;
    }
}

}  // namespace
