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
#include "platform/render/skinned_mesh_renderer.h"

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
    Node* customer = CreateCustomer(1);
    Node* figure = CreateEndFigure(1).root;  // shoe 1 shown, 2 and 3 hidden
    ModelLibrary::Instantiate("Shoe1")->SetPosition({0.6f, 0.3f, 0});
    for (int i = 0; i < 2; ++i) Step();  // her worn shoe joins
    Render();

    // What each renderer draws (the level of detail its size on screen asks for) has left
    // the CPU; a level not drawn yet keeps its arrays until it is.
    std::set<const Mesh*> drawn;
    for (Node* root : {customer, figure}) {
        std::vector<SkinnedMeshRenderer*> skins;
        root->GetComponentsInChildren(skins);
        for (auto* r : skins)
            if (r->sharedMesh) {
                drawn.insert(r->sharedMesh.get());
                EXPECT_TRUE(r->sharedMesh->CpuCopyDropped()) << r->sharedMesh->name;
                EXPECT_EQ(r->sharedMesh->vertices.capacity(), 0u) << r->sharedMesh->name;
                EXPECT_GT(r->sharedMesh->VertexCount(), 0u) << r->sharedMesh->name;
            }
    }
    EXPECT_GE(drawn.size(), 6u);  // her five parts (the end figure shares them), the worn shoe
    auto model = ModelLibrary::Get("Customer1");
    ASSERT_FALSE(model->Empty());
    for (const auto& part : model->parts) {
        if (!part.mesh) continue;
        EXPECT_TRUE(part.mesh->dropCpuCopyAfterUpload) << part.name;
        EXPECT_TRUE(part.influences.empty()) << part.name;
    }
    // The hidden worn shoes are not even built.
    EXPECT_TRUE(ModelLibrary::Has(WornShoeModel(1, 1)));
    EXPECT_FALSE(ModelLibrary::Has(WornShoeModel(1, 2)));
    EXPECT_FALSE(ModelLibrary::Has(WornShoeModel(1, 3)));
    for (const auto& part : ModelLibrary::Get("Shoe1")->parts) {
        if (!part.mesh) continue;
        EXPECT_FALSE(part.mesh->CpuCopyDropped()) << part.name;
        EXPECT_FALSE(part.mesh->vertices.empty()) << part.name;
    }
}

}  // namespace
