#include "content/play/gauge_models.h"

#include "content/models/foot_models.h"
#include "platform/core/component.h"
#include "platform/deform/bend_deformer.h"
#include "platform/model/model_library.h"
#include "platform/physics3d/box_collider.h"
#include "platform/render/mesh_renderer.h"

namespace content::play {

using platform::Node;
using platform::Vec3;
using platform::model::ModelLibrary;

namespace {

// Keeps the case on the roll: the bend's gizmo is where the tape leaves the floor.
class TapeCase : public platform::Component {
public:
    platform::Ref<platform::deform::BendDeformer> bend;
    platform::Ref<Node> tapeCase;
    void LateUpdate() override {
        if (!bend || !tapeCase) return;
        tapeCase->SetLocalPosition(models::TapeCasePosition(bend->GizmoPosition().x));
    }
};

}  // namespace

Node* BuildFootModel(Node* parent) {
    Node* foot = ModelLibrary::Instantiate("Foot", parent);
    if (!foot) foot = Node::Create("Foot", parent);
    // Touches on the foot lay no ruler: an untagged box over it.
    auto* box = foot->AddComponent<platform::BoxCollider>();
    box->size = Vec3(0.1f, 0.07f, kFootHeelZ - kFootToeZ);
    box->center = Vec3(-0.002f, 0.035f, 0.5f * (kFootHeelZ + kFootToeZ));
    return foot;
}

TapeRuler BuildTapeRuler(Node* parent) {
    // The ruler is the pivot at the hook, laid 2 cm up; the tape model lies on the mat
    // below it, turned so it runs along the ruler's +x, at a scale where a gizmo step of 1
    // pays out kTapePerGizmo metres.
    Node* ruler = Node::Create("Ruler", parent);
    Node* model = ModelLibrary::Instantiate("TapeRuler", ruler);
    if (!model) return {ruler, nullptr};
    // Just over the start pad, so the hook shows on it.
    model->SetLocalPosition(Vec3(0, -0.02f + 0.0062f, 0));
    model->SetLocalEulerAngles(Vec3(0, 180, 0));
    model->SetLocalScale(Vec3(kTapePerGizmo));
    Node* tape = model->FindChild("Tape");
    if (!tape) return {ruler, nullptr};
    auto* bend = tape->AddComponent<platform::deform::BendDeformer>(models::TapeBend(0));
    auto* keeper = ruler->AddComponent<TapeCase>();
    keeper->bend = bend;
    keeper->tapeCase = tape->FindChild("Case");
    return {ruler, bend};
}

Node* BuildMeasuringMat(Node* parent) {
    Node* mat = ModelLibrary::Instantiate("FootMat", parent);
    if (!mat) return Node::Create("Mat", parent);
    mat->name = "Mat";
    // The mat is the floor's print: it takes shadows, casts none.
    if (Node* top = mat->FindChild("Mat"))
        if (auto* r = top->GetComponent<platform::MeshRenderer>()) r->castShadows = false;
    return mat;
}

Node* BuildStartPad(Node* parent) {
    Node* pad = ModelLibrary::Instantiate("StartPad", parent);
    return pad ? pad : Node::Create("StartPad", parent);
}

}  // namespace content::play
