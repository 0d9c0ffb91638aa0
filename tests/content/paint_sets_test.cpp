// The painting and diamond sets as the play scene builds them on the shoe, tool and gem
// models: the paint counted over the side of the upper the painting camera sees, the
// model's holes made settable, the model's sticker on the bend deformer, and the gems
// the diamond step sets.
#include <gtest/gtest.h>

#include <string>

#include "content/models/models.h"
#include "content/models/shoe_models.h"
#include "content/play/play_parts.h"
#include "phases/diamond/imbue_diamond.h"
#include "phases/paint/high_heel_data.h"
#include "phases/paint/paint_shoe.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/deform/bend_deformer.h"
#include "platform/model/model_library.h"
#include "platform/paint/color_counter.h"
#include "platform/paint/reference_color.h"
#include "platform/physics3d/sphere_collider.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/resources/resources.h"
#include "support/engine_fixture.h"

namespace {

using namespace platform;
using platform::model::ModelLibrary;

// Where the painting step's camera stands when the tools appear.
const Vec3 kPaintingCamera(0.01f, 0.28f, -0.44f);

class PaintSetsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        content::RegisterModels();
        BuildScope scope;
        paint = content::play::BuildPaintSet(nullptr);
        imbue = content::play::BuildDiamondSet(nullptr);
    }
    // The mesh the model's part of that name draws.
    static MeshPtr ModelMesh(int model, const std::string& part) {
        auto m = ModelLibrary::Get(content::models::ShoeModelName(model));
        const int i = m ? m->Find(part) : -1;
        return i < 0 ? nullptr : m->parts[size_t(i)].mesh;
    }
    game::PaintShoe* paint = nullptr;
    game::ImbueDiamond* imbue = nullptr;
};

TEST_F(PaintSetsTest, PaintIsCountedOnTheSideOfTheRealUpperTheCameraSees) {
    for (int model = 1; model <= 3; ++model) {
        SCOPED_TRACE(model);
        game::HighHeelData* data = paint->shoeList[size_t(model - 1)].Get();
        ASSERT_TRUE(data && data->draw);
        Node* upper = data->draw->GetNode();
        const MeshPtr mesh = upper->GetComponent<MeshFilter>()->sharedMesh;
        ASSERT_EQ(mesh, ModelMesh(model, "Upper"));  // the model's atlas, not a copy
        auto* counter = upper->GetComponent<paint::ColorCounter>();
        ASSERT_TRUE(counter && counter->countingMask);
        const Texture& mask = *counter->countingMask;

        // Every triangle as the set places it: those turned to the camera are counted,
        // those turned away are not (a few share texels with counted neighbours).
        int toward = 0, towardCounted = 0, away = 0, awayCounted = 0;
        for (size_t k = 0; k + 2 < mesh->indices.size(); k += 3) {
            const uint32_t a = mesh->indices[k], b = mesh->indices[k + 1], c = mesh->indices[k + 2];
            const Vec3 pa = upper->TransformPoint(mesh->vertices[a]);
            const Vec3 pb = upper->TransformPoint(mesh->vertices[b]);
            const Vec3 pc = upper->TransformPoint(mesh->vertices[c]);
            const Vec3 n = glm::cross(pb - pa, pc - pa);
            if (glm::length(n) < 1e-10f) continue;
            const float facing = glm::dot(glm::normalize(n), glm::normalize(kPaintingCamera - (pa + pb + pc) / 3.f));
            const Vec2 uv = (mesh->uv[a] + mesh->uv[b] + mesh->uv[c]) / 3.f;
            const bool counted = mask.GetPixel(int(uv.x * mask.Width()), int(uv.y * mask.Height())).r > 0.5f;
            if (facing > 0.4f) {
                ++toward;
                towardCounted += counted;
            } else if (facing < -0.3f) {
                ++away;
                awayCounted += counted;
            }
        }
        ASSERT_GT(toward, 100);
        ASSERT_GT(away, 100);
        EXPECT_GT(towardCounted, 0.98 * toward);
        EXPECT_LT(awayCounted, 0.05 * away);
    }
}

TEST_F(PaintSetsTest, TheModelsHolesAreSettableAndItsStickerBends) {
    for (int model = 1; model <= 3; ++model) {
        SCOPED_TRACE(model);
        game::HighHeelData* data = paint->shoeList[size_t(model - 1)].Get();
        ASSERT_TRUE(data->heelHole && data->heel);
        EXPECT_FALSE(data->heelHole->ActiveSelf());  // shown by the diamond step
        Node* holes = data->heelHole->GetChild(0);
        ASSERT_EQ(int(holes->ChildCount()), content::models::ShoeSpecOf(model).holes);
        for (size_t i = 0; i < holes->ChildCount(); ++i) {
            Node* hole = holes->GetChild(i);
            EXPECT_EQ(hole->tag, "HeelHole");
            auto* collider = hole->GetComponent<SphereCollider>();
            ASSERT_TRUE(collider);
            // Wide enough to catch a gem in it, narrower than the gap to the next hole.
            const float radius = collider->radius * hole->LossyScale().x;
            EXPECT_GT(radius, 0.002f);
            if (i > 0) {
                EXPECT_LT(radius, glm::distance(hole->Position(), holes->GetChild(i - 1)->Position()));
            }
            ASSERT_GT(hole->ChildCount(), 0u);
            EXPECT_EQ(hole->GetChild(0)->name, "Empty");
        }
        // The heel is the model's, waiting behind the shoe to slide in.
        EXPECT_GT(data->heel->LocalPosition().x, 0.1f);
        Node* wood = data->heel->FindChild("HeelWood");
        ASSERT_TRUE(wood);
        EXPECT_EQ(wood->GetComponent<MeshFilter>()->sharedMesh, ModelMesh(model, "HeelWood"));

        const bool sticker = content::models::ShoeSpecOf(model).sticker;
        ASSERT_EQ(bool(data->sticker), sticker);
        if (!sticker) continue;
        ASSERT_TRUE(data->sticketMask);
        EXPECT_EQ(data->sticketMask->GetComponent<MeshFilter>()->sharedMesh, ModelMesh(model, "StickerMask"));
        Node* bent = data->sticker->GetNode();
        EXPECT_EQ(bent->Parent(), data->sticketMask->Parent());
        paint->GetNode()->SetActive(true);  // wakes the deformer on the model's mesh
        bent->SetActive(true);
        ASSERT_EQ(data->sticker->OriginalMesh(), ModelMesh(model, "Sticker"));
        data->sticker->SetAngle(90);
        const MeshPtr flat = data->sticker->OriginalMesh(), curled = data->sticker->BentMesh();
        ASSERT_TRUE(curled);
        float flatTop = -1, curledTop = -1;
        for (const Vec3& v : flat->vertices) flatTop = std::max(flatTop, v.y);
        for (const Vec3& v : curled->vertices) curledTop = std::max(curledTop, v.y);
        EXPECT_GT(curledTop, flatTop + 0.005f);  // it lifts off the upper
    }
}

TEST_F(PaintSetsTest, SheWishesTheColourThePaintingAsksFor) {
    for (int model = 1; model <= 3; ++model) {
        if (model > 1) {  // the step takes its target colour when it starts
            TearDown();
            SetUp();
        }
        paint->SetCurrentData(model);
        paint->GetNode()->SetActive(true);
        Step();
        EXPECT_EQ(paint->targetColor->color, content::play::WishedColor(model)) << model;
    }
}

TEST_F(PaintSetsTest, GemsAndToolsAreTheModels) {
    content::play::RegisterDiamondTemplates();
    for (int kind = 1; kind <= 4; ++kind) {
        SCOPED_TRACE(kind);
        const std::string name = "Diamond" + std::to_string(kind);
        Node* gem = Resources::Instantiate("Items/" + name);
        ASSERT_TRUE(gem);
        EXPECT_EQ(gem->name, name);
        ASSERT_GE(gem->ChildCount(), 2u);
        EXPECT_FALSE(gem->GetChild(0)->ActiveSelf());  // the glint, shown once set
        auto* stone = gem->GetComponentInChildren<MeshFilter>(true);
        ASSERT_TRUE(stone);
        auto m = ModelLibrary::Get(name);
        EXPECT_EQ(stone->sharedMesh, m->parts[size_t(m->Find("Stone"))].mesh);
    }
    ASSERT_TRUE(imbue->diamondPos);
    EXPECT_EQ(imbue->diamondPos->name, "DiamondPos");
    EXPECT_TRUE(imbue->diamondPos->IsChildOf(imbue->tweezers.Get()));
    EXPECT_TRUE(imbue->DropPoint->GetComponentInChildren<MeshFilter>(true));
    auto* brush = paint->paintBrush.Get();
    ASSERT_TRUE(brush);
    EXPECT_EQ(brush->SharedMaterials().size(), 3u);  // handle, ferrule, head
}

}  // namespace
