// The painting step: level set-up, the opening (heel, spin, sticker, camera, colour 2
// through its button), painting only once a colour is chosen, the brush's moves and view
// margin, the surface probe, and StopPanit with the sticker's peel and the hand-over.
#include "phases/paint/paint_shoe.h"

#include <gtest/gtest.h>

#include "paint_step_fixture.h"
#include "platform/core/log.h"
#include "platform/deform/bend_deformer.h"
#include "platform/physics3d/box_collider.h"

namespace {

using namespace painttest;

class PaintShoeTest : public PaintStepTest {};

TEST_F(PaintShoeTest, SetCurrentDataShowsOneModelAndStartTakesItsParts) {
    Step();
    paint->SetCurrentData(2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(paint->shoeList[i]->GetNode()->ActiveSelf(), i == 1) << i;
    paint->GetNode()->SetActive(true);
    Step();
    EXPECT_EQ(paint->shoe.Get(), paint->shoeList[1]->GetNode());
    EXPECT_EQ(paint->heelHole.Get(), paint->shoeList[1]->heelHole.Get());
    EXPECT_FALSE(paint->isPostSticker);
    EXPECT_FALSE(paint->heel->ActiveSelf());
    EXPECT_FALSE(paint->heelHole->ActiveSelf());
    EXPECT_FALSE(paint->brush->ActiveSelf());
    EXPECT_FALSE(paint->paintTool->ActiveSelf());
    EXPECT_FALSE(emitter->Enabled());
    EXPECT_EQ(paint->curBrush.size(), 3u);

    // An unknown model keeps every default and says so.
    ScopedLogCapture log;
    paint->SetCurrentData(7);
    EXPECT_TRUE(log.Contains("no shoe model 7"));
}

TEST_F(PaintShoeTest, OpeningWithAndWithoutSticker) {
    struct Case {
        int model;
        float seconds;  // until the tools are out
    } cases[] = {{1, 2.3f}, {2, 1.8f}};
    for (const Case& c : cases) {
        Restart();
        StartStep(c.model);
        Node* heel = paint->heel.Get();
        const Vec3 spinStart = paint->shoe->EulerAngles();
        paint->StartPanit();
        Step(15);  // half way through the slide
        EXPECT_TRUE(heel->ActiveSelf());
        EXPECT_NEAR(heel->LocalPosition().x, 0.1f, 0.01f) << c.model;
        int frames = 0;
        while (!panel->GetNode()->ActiveSelf() && frames < 300) {
            Step();
            ++frames;
        }
        EXPECT_NEAR((frames + 15) / 60.f, c.seconds, 0.05f) << c.model;
        EXPECT_EQ(heel->LocalPosition(), Vec3(0));
        // Exactly one turn: back on the starting rotation.
        EXPECT_NEAR(std::abs(glm::dot(paint->shoe->Rotation(), EulerToQuat(spinStart))), 1, 1e-4f);
        if (c.model == 1) {
            EXPECT_TRUE(paint->sticker->GetNode()->ActiveSelf());
            EXPECT_EQ(paint->sticker->Angle(), 0);
            EXPECT_EQ(paint->sticker->GetNode()->LocalPosition(), Vec3(0));
            EXPECT_FALSE(paint->sticketMask->ActiveSelf());
        }
        // The camera closed in; colour 2 came through its button; the tools are out.
        EXPECT_NEAR(glm::length(camNode->Position() - Vec3(0.01f, 0.28f, -0.44f)), 0, 1e-4f);
        EXPECT_NEAR(std::abs(glm::dot(camNode->Rotation(), EulerToQuat(Vec3(26.738f, 0, 0)))), 1, 1e-4f);
        EXPECT_TRUE(buttons[1]->isChoosed);
        EXPECT_TRUE(paint->isSetColor);
        EXPECT_EQ(paint->brushPaint->color, Palette()[1]);
        EXPECT_TRUE(paint->brush->ActiveSelf());
        EXPECT_TRUE(paint->paintTool->ActiveSelf());
    }
}

TEST_F(PaintShoeTest, PaintsOnlyOnceAColourIsChosenAndOnlyWhileTheFingerIsDown) {
    StartStep(1);
    paint->ClickDown();
    EXPECT_TRUE(paint->isClickDown);
    EXPECT_FALSE(emitter->Enabled());  // no colour yet
    paint->ClickUp();
    paint->SetPanitColor(3);
    EXPECT_EQ(paint->brushPaint->color, Palette()[2]);
    ASSERT_EQ(paint->paintBrush->SharedMaterials().size(), 3u);
    EXPECT_EQ(paint->paintBrush->SharedMaterials()[2], paint->brushHeads[2]);
    EXPECT_TRUE(buttons[2]->isChoosed);
    paint->ClickDown();
    EXPECT_TRUE(emitter->Enabled());
    paint->ClickUp();
    EXPECT_FALSE(paint->isClickDown);
    EXPECT_FALSE(emitter->Enabled());
}

TEST_F(PaintShoeTest, BrushMovesByScreenWidthsAndStaysInsideTheView) {
    StartStep(1);
    auto* cam = camNode->GetComponent<Camera>();
    const float w = Engine::Get().ScreenSize().x;
    struct Case {
        const char* name;
        Vec2 offset;
        Vec3 expectMove;
    } cases[] = {
        {"a full width right", Vec2(w, 0), Vec3(0.28f, 0, 0)},
        {"a full width up, also by the width", Vec2(0, w), Vec3(0, 0.28f, 0)},
        {"diagonal", Vec2(-w / 4, -w / 2), Vec3(-0.07f, -0.14f, 0)},
    };
    for (const Case& c : cases) {
        paint->brush->SetPosition(Vec3(0.01f, 0.066f, 1.2f));  // far enough that 0.28 stays in view
        paint->BrushMove(c.offset);
        Vec3 moved = paint->brush->Position() - Vec3(0.01f, 0.066f, 1.2f);
        EXPECT_NEAR(glm::length(moved - c.expectMove), 0, 1e-4f) << c.name;
    }
    // Near the view: the axis that would leave the inner 80 % keeps its value, the other moves.
    paint->brush->SetPosition(Vec3(0.01f, 0.066f, 0.3f));
    Vec3 start = paint->brush->Position();
    paint->BrushMove(Vec2(w, 20));
    Vec3 after = paint->brush->Position();
    EXPECT_FLOAT_EQ(after.x, start.x);
    EXPECT_GT(after.y, start.y);
    Vec3 v = cam->WorldToViewportPoint(after);
    EXPECT_GT(v.x, 0.1f);
    EXPECT_LT(v.x, 0.9f);
    // The margin rule on its own, per axis.
    Vec3 centre = cam->ViewportToWorldPoint(Vec3(0.5f, 0.5f, 1));
    Vec3 right = cam->ViewportToWorldPoint(Vec3(0.95f, 0.5f, 1));
    Vec3 top = cam->ViewportToWorldPoint(Vec3(0.5f, 0.92f, 1));
    EXPECT_EQ(game::PaintShoe::AdjustViewPos(cam, right, centre, 0.1f), Vec3(centre.x, right.y, right.z));
    EXPECT_EQ(game::PaintShoe::AdjustViewPos(cam, top, centre, 0.1f), Vec3(top.x, centre.y, top.z));
    // A brush already beyond the margin comes back when moved towards the middle, and
    // goes no further out.
    Vec3 beyond = cam->ViewportToWorldPoint(Vec3(0.03f, 0.5f, 1));
    Vec3 back = cam->ViewportToWorldPoint(Vec3(0.06f, 0.55f, 1));
    Vec3 further = cam->ViewportToWorldPoint(Vec3(0.01f, 0.55f, 1));
    EXPECT_EQ(game::PaintShoe::AdjustViewPos(cam, back, beyond, 0.1f), back);
    EXPECT_EQ(game::PaintShoe::AdjustViewPos(cam, further, beyond, 0.1f), Vec3(beyond.x, further.y, further.z));
}

TEST_F(PaintShoeTest, SurfaceProbeTakesTheBrushToAPaintFaceOnlyWithAFingerDown) {
    StartStep(1);
    paint->brushRay = Node::Create("BrushRay", paint->brush.Get());
    paint->brush->SetPosition(Vec3(0, 1, 0));
    Node* face = Node::Create("Face");
    face->SetPosition(Vec3(0, 0.2f, 0));
    face->AddComponent<BoxCollider>()->size = Vec3(1, 0.1f, 1);
    struct Case {
        const char* tag;
        bool down;
        bool moves;
    } cases[] = {{"PaintFace", true, true}, {"PaintFace", false, false}, {"Untagged", true, false}};
    for (const Case& c : cases) {
        face->tag = c.tag;
        paint->brush->SetPosition(Vec3(0, 1, 0));
        paint->isClickDown = c.down;
        paint->UpdateBrushZ();
        EXPECT_NEAR(paint->brush->Position().y, c.moves ? 0.25f : 1, 1e-4f) << c.tag << c.down;
    }
}

// NEXT pressed while the opening still runs (before any painting): the step ends and its
// panel stays hidden, though the opening's camera move completes afterwards.
TEST_F(PaintShoeTest, NextDuringTheOpeningLeavesThePanelHidden) {
    StartStep(1);
    paint->StartPanit();
    panel->Show();  // on screen early, as a stray NEXT finds it
    Step(30);
    panel->NextStepBtnOnClick();
    EXPECT_FALSE(panel->GetNode()->ActiveSelf());
    Step(240);  // the opening's 2.3 s and the hand-over 0.6 s later
    EXPECT_NE(scene->currentPhase, game::Phase::Colour);
    EXPECT_FALSE(paint->GetNode()->ActiveSelf());
    EXPECT_FALSE(panel->GetNode()->ActiveSelf());
    EXPECT_FALSE(paint->brush->ActiveSelf());
    EXPECT_FALSE(paint->paintTool->ActiveSelf());
}

TEST_F(PaintShoeTest, StopPanitKeepsThePaintedMaterialAndPeelsTheSticker) {
    StartStep(1);
    OpenToTools();
    paint->StopPanit();
    EXPECT_EQ(paint->GetPanitMaterial(), paint->shoeList[0]->draw->SharedMaterial());
    EXPECT_EQ(paint->GetPanitMaterial()->GetTexture("_PaintTex"), Surface(1)->GetTexture());
    EXPECT_TRUE(paint->sticketMask->ActiveSelf());
    Step(16);  // fully bent after a quarter second
    EXPECT_FLOAT_EQ(paint->sticker->Angle(), 80);
    EXPECT_TRUE(paint->sticker->GetNode()->ActiveSelf());
    // The deformer curls the sticker's far edge up off the shoe.
    ASSERT_TRUE(paint->sticker->BentMesh());
    float highest = -1;
    for (const Vec3& v : paint->sticker->BentMesh()->vertices) highest = std::max(highest, v.y);
    EXPECT_GT(highest, 0.008f);
    Step(16);
    EXPECT_FALSE(paint->sticker->GetNode()->ActiveSelf());
    EXPECT_EQ(paint->GetShoe(), paint->shoeList[0]->GetNode());
    EXPECT_EQ(paint->GetHeelHole(), paint->shoeList[0]->heelHole.Get());

    // Without a sticker nothing is peeled and no mask shows.
    Restart();
    StartStep(3);
    OpenToTools();
    paint->StopPanit();
    EXPECT_FALSE(paint->sticker);
    EXPECT_TRUE(paint->GetPanitMaterial());
}

}  // namespace
