// The ModelLab headless: stepping through the library with keys and the on-screen arrows,
// an empty library, and a showcase that plays on its model.
#include "content/labs/model_lab.h"

#include <gtest/gtest.h>

#include "content/models/models.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/deform/bend_deformer.h"
#include "platform/input/input.h"
#include "platform/model/model_library.h"
#include "platform/render/mesh_filter.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

namespace {

using namespace platform;
using platform::model::ModelLibrary;

// Drives the ModelLab scene frame by frame without drawing it. Each test registers the content it
// needs, loads the scene by name (a suffix after the colon picks the opening model), steps a few
// frames, then reads the outcome from named nodes under Stand and Canvas. Expected names and
// meshes come from ModelLibrary, so registration has to come before the scene load.
class ModelLabTest : public testsupport::EngineTest {
protected:
    // The model now on the stand, or "".
    static std::string Shown() {
        Node* table = FindNode("Stand/Turntable");
        return table && table->ChildCount() ? table->GetChild(0)->name : "";
    }
    // Press and release fall in separate frames, so pressing the same key again straight after
    // counts as a new press. The two frames after release let the stand settle before a test reads
    // it.
    static void Press(Key key) {
        Engine::Get().GetInput().InjectKey(key, true);
        Step();
        Engine::Get().GetInput().InjectKey(key, false);
        Step(2);
    }
};

TEST_F(ModelLabTest, KeysAndArrowsStepThroughEveryModelAndWrap) {
    content::RegisterModels();
    content::RegisterModelLab();
    const auto names = ModelLibrary::Names();
    ASSERT_GE(names.size(), 5u);
    Engine::Get().LoadSceneNow("ModelLab");
    Step(3);
    EXPECT_EQ(Shown(), names[0]);
    Press(Key::Right);
    EXPECT_EQ(Shown(), names[1]);
    Press(Key::Space);
    EXPECT_EQ(Shown(), names[2]);
    // From index 2, three steps left go to 1, then 0, then wrap round to the last name.
    Press(Key::Left);
    Press(Key::Left);
    Press(Key::Left);
    EXPECT_EQ(Shown(), names.back());
    // Fires the button's handler directly, with no pointer involved. It steps on from the last
    // model, so it covers the forward wrap, and the counter reads from 1, not 0.
    FindNode("Canvas/Next")->GetComponent<ui::Button>()->onClick.Invoke();
    Step(2);
    EXPECT_EQ(Shown(), names[0]);
    EXPECT_EQ(FindNode("Canvas/Counter/Text")->GetComponent<ui::Text>()->text,
              "1 / " + std::to_string(names.size()));
    // One model on the stand at a time, fitted to it.
    EXPECT_EQ(FindNode("Stand/Turntable")->ChildCount(), 1u);
}

TEST_F(ModelLabTest, OpensOnTheNamedModelAndPlaysItsShowcase) {
    content::RegisterModels();
    content::RegisterModelLab();
    Engine::Get().LoadSceneNow("ModelLab:TapeRoll");
    Step(3);
    ASSERT_EQ(Shown(), "TapeRoll");
    EXPECT_FALSE(
        FindNode("Canvas")->FindChild("Weights")->ActiveSelf());  // no skin weights on a tape
    auto* bend = FindNode("Stand/Turntable/TapeRoll/Tape")->GetComponent<deform::BendDeformer>();
    ASSERT_NE(bend, nullptr);
    Vec3 before = bend->GizmoPosition();
    Step(60);
    EXPECT_NE(bend->GizmoPosition(), before);  // unrolling
    // The library's mesh stays as built; the deformer bends its own copy.
    EXPECT_NE(bend->BentMesh(), bend->OriginalMesh());
    // Compares mesh pointers, not contents: the deformer's original has to be the very mesh the
    // library holds.
    EXPECT_EQ(bend->OriginalMesh(), ModelLibrary::Get("TapeRoll")->parts[0].mesh);
}

TEST_F(ModelLabTest, ReturnShowsTheSkinWeightsOfAModelThatHasThem) {
    content::RegisterModels();
    content::RegisterModelLab();
    Engine::Get().LoadSceneNow("ModelLab:Doll");
    Step(3);
    auto doll = ModelLibrary::Get("Doll");
    ASSERT_FALSE(doll->parts[0].influences.empty());
    ASSERT_EQ(doll->parts[0].influences.size(), doll->parts[0].mesh->vertices.size());
    auto* filter = FindNode("Stand/Turntable/Doll/Doll")->GetComponent<MeshFilter>();
    EXPECT_EQ(filter->sharedMesh, doll->parts[0].mesh);
    EXPECT_TRUE(FindNode("Canvas")->FindChild("Weights")->ActiveSelf());
    Press(Key::Return);
    // Looked up again after every press, so the check doesn't rely on the old node or component
    // surviving the switch.
    filter = FindNode("Stand/Turntable/Doll/Doll")->GetComponent<MeshFilter>();
    ASSERT_NE(filter->sharedMesh, doll->parts[0].mesh);
    // The weights view is a separate mesh with other vertex colours over the same positions; the
    // library's own mesh isn't the one recoloured.
    EXPECT_NE(filter->sharedMesh->colors, doll->parts[0].mesh->colors);
    EXPECT_EQ(filter->sharedMesh->vertices, doll->parts[0].mesh->vertices);
    Press(Key::Return);
    filter = FindNode("Stand/Turntable/Doll/Doll")->GetComponent<MeshFilter>();
    EXPECT_EQ(filter->sharedMesh, doll->parts[0].mesh);
}

TEST_F(ModelLabTest, AnEmptyLibraryShowsANoteInsteadOfAModel) {
    // RegisterModels is left out, which is what makes the library empty here; models registered by
    // an earlier test must not carry over.
    content::RegisterModelLab();
    Engine::Get().LoadSceneNow("ModelLab");
    Step(3);
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(FindNode("Canvas/Card/Name/Text")->GetComponent<ui::Text>()->text, "No models");
    Press(Key::Right);  // nothing to step to, nothing breaks
    EXPECT_EQ(Shown(), "");
}

}  // namespace
