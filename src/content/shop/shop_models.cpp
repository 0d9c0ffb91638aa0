#include "content/shop/shop_models.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "content/hud/hud_art.h"
#include "content/models/lathe_models.h"
#include "content/play/play_parts.h"
#include "content/shop/shop_art.h"
#include "content/shop/shop_tools.h"
#include "platform/model/model_library.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"
#include "workshop/gui_event_dispatcher.h"
#include "workshop/workshop_shaders.h"

namespace content::shop {

using platform::Color;
using platform::Node;
using platform::Vec2;
using platform::Vec3;
namespace primitives = platform::primitives;
using play::Shape;

namespace {

// Follows the silhouette mesh of its parent. A flat band (BuildMeshFromShape's order:
// profile and mirror alternate): its top edge left to right, then its bottom edge back. A
// slab (BuildSlabMeshFromShape's order: four corners a point): round its middle plane,
// along the axis left to right, then along the rim back.
class SilhouetteOutline : public platform::Component {
public:
    platform::Ref<platform::LineRenderer> line;
    bool slab = false;
    void LateUpdate() override {
        platform::Node* parent = GetNode()->Parent();
        auto* filter = parent ? parent->GetComponent<platform::MeshFilter>() : nullptr;
        platform::LineRenderer* l = line.Get();
        if (!filter || !l) return;
        const platform::Mesh* mesh = filter->sharedMesh.get();
        if (mesh == shown && (!mesh || mesh->Version() == shownVersion)) return;
        shown = mesh;
        shownVersion = mesh ? mesh->Version() : 0;
        l->positions.clear();
        if (!mesh) return;
        const std::vector<Vec3>& v = mesh->vertices;
        if (slab) {
            const size_t n = v.size() / 4;
            for (size_t i = 0; i < n; ++i) l->positions.push_back((v[4 * i] + v[4 * i + 3]) * 0.5f);
            for (size_t i = n; i-- > 0;) l->positions.push_back((v[4 * i + 1] + v[4 * i + 2]) * 0.5f);
            return;
        }
        const size_t n = v.size() / 2;
        for (size_t i = 0; i < n; ++i) l->positions.push_back(v[2 * i]);
        for (size_t i = n; i-- > 0;) l->positions.push_back(v[2 * i + 1]);
    }

private:
    const platform::Mesh* shown = nullptr;
    uint64_t shownVersion = 0;
};

// Shows its node's children from the score until the next level starts. It listens from
// its first frame, so the HUD's and the background's listeners keep their places.
class ResultStage : public platform::Component {
public:
    void Awake() override { Show(false); }
    void Start() override {
        platform::Ref<ResultStage> self(this);
        auto& bus = game::GUIEventDispatcher::Instance();
        bus.RegisterEvent(game::GUIEventID::StartEvaluating,
                          game::GUIEventCallback([self](const std::any&) {
                              if (ResultStage* s = self.Get()) s->Show(true);
                          }));
        bus.RegisterEvent(game::GUIEventID::StartLevel, game::GUIEventCallback([self](const std::any&) {
                              if (ResultStage* s = self.Get()) s->Show(false);
                          }));
    }
    void Show(bool on) {
        for (size_t i = 0; i < GetNode()->ChildCount(); ++i) GetNode()->GetChild(i)->SetActive(on);
    }
};

}  // namespace

void BuildResultStage(Node* parent, Vec3 right, float behind, Vec3 eye) {
    Node* stage = Node::Create("ResultStage", parent);
    // Both pieces stand round their axes (the workpiece shown turned round, TurnedBody).
    // Pushed back, a card is moved out and grown from the eye, so it frames its piece as
    // a card at the piece's own depth would.
    const float k = (right.z + behind - eye.z) / std::max(right.z - eye.z, 1e-3f);
    for (float x : {-right.x, right.x}) {
        const Vec3 centre = eye + (Vec3(x, right.y + 0.3f, right.z) - eye) * k;
        Node* card = Shape("StageCard", stage, primitives::CreateQuad(12.4f * k, 24.5f * k), Color::White(),
                           centre, "Atelier/Transparent");
        card->GetComponent<platform::MeshRenderer>()->GetMaterial()->SetMainTexture(art::CardTexture());
    }
    stage->AddComponent<ResultStage>();
}

void AddSilhouetteOutline(Node* silhouette, bool slab) {
    Node* n = Node::Create("Outline", silhouette);
    auto* line = n->AddComponent<platform::LineRenderer>();
    line->useWorldSpace = false;
    line->loop = true;
    line->SetWidth(0.16f);
    line->SetColor(Color::Hex(0x2FA37A));
    if (slab) {
        // Inside the slab, so drawn over the wood whatever lies in front, like the tint.
        game::workshop_shaders::Register();
        line->SetSharedMaterial(platform::Material::Create(game::workshop_shaders::kGuideLineName));
    } else {
        n->SetLocalPosition(Vec3(0, 0, -1.3f));
    }
    auto* outline = n->AddComponent<SilhouetteOutline>();
    outline->line = line;
    outline->slab = slab;
}

void BuildLatheSet(Node* parent) {
    // The centres 10 either side of the axis; its feet on the bench top (y = -9.5).
    Node* lathe = sets::PlaceLathe(parent, 10);
    sets::SpinDrivePlate(lathe, 540);
}

void BuildChiselModel(Node* chisel, const ChiselKind& kind) {
    // RegisterLatheModels builds this model's blade from kind.outline.
    platform::model::ModelLibrary::Instantiate(sets::ChiselModelName(kind.name), chisel);
}

void BuildWorkshopInterior(Node* parent) {
    Node* room = Node::Create("Interior", parent);
    auto place = [room](const char* model, Vec3 at) {
        if (Node* n = platform::model::ModelLibrary::Instantiate(model, room))
            n->SetLocalPosition(at);
    };
    // The bench under the lathe, its top's front edge at z = -1.5; the wall's pieces just
    // in front of the backdrop, the window's light falling behind the lathe.
    place("WorkBench", Vec3(0, -9.5f, -1.5f));
    place("WorkshopWindow", Vec3(-12, 15, 21));
    place("WorkshopSunlight", Vec3(-12, 15, 21));
    place("ToolBoard", Vec3(12.5f, 14.5f, 21.3f));
    place("PaintShelf", Vec3(12.5f, 6.2f, 20));
}

platform::MaterialPtr WorkpieceMaterial() {
    game::workshop_shaders::Register();
    auto m = platform::Material::Create(game::workshop_shaders::kPaintedWoodName);
    m->name = "Workpiece";
    m->SetMainTexture(sets::WoodGrainTexture());  // the same honey wood as the heels
    // The slab's faces are flat; its normals are a round body's (see workshop_shaders.h).
    m->SetFloat("_FlatFaces", 1);
    return m;
}

platform::MaterialPtr PatternMaterial(bool solid) {
    game::workshop_shaders::Register();
    auto m = platform::Material::Create(
        solid ? game::workshop_shaders::kOverlaySolidName : game::workshop_shaders::kOverlayName,
        Color(art::kPattern.r, art::kPattern.g, art::kPattern.b, 0.32f));
    m->name = "Pattern";
    return m;
}

void BuildProjectionCard(Node* parent, Vec3 centre, Vec2 size) {
    Node* card = Shape("ProjectionCard", parent, primitives::CreateQuad(size.x, size.y),
                       Color::White(), centre, "Atelier/Transparent");
    card->GetComponent<platform::MeshRenderer>()->GetMaterial()->SetMainTexture(art::CardTexture());
}

}  // namespace content::shop
