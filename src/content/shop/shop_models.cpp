#include "content/shop/shop_models.h"

#include <cmath>
#include <memory>

#include "content/hud/hud_art.h"
#include "content/play/play_parts.h"
#include "content/shop/shop_art.h"
#include "content/shop/shop_tools.h"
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

// A cylinder lying along x.
Node* Roller(const char* name, Node* parent, float radius, float length, Color color, Vec3 pos) {
    Node* n = Shape(name, parent, primitives::CreateCylinder(radius, radius, length, 28), color, pos);
    n->SetLocalEulerAngles(Vec3(0, 0, 90));
    return n;
}

Node* Box(const char* name, Node* parent, Vec3 size, Color color, Vec3 pos) {
    return Shape(name, parent, primitives::CreateCube(size), color, pos);
}

platform::MeshPtr ExtrudedOutline(const std::vector<Vec2>& outline, float halfThickness) {
    auto m = std::make_shared<platform::Mesh>();
    const uint32_t n = static_cast<uint32_t>(outline.size());
    for (float z : {-halfThickness, halfThickness})
        for (const Vec2& p : outline) m->vertices.emplace_back(p.x, p.y, z);
    for (uint32_t i = 1; i + 1 < n; ++i) {
        m->indices.insert(m->indices.end(), {0, i + 1, i});
        m->indices.insert(m->indices.end(), {n, n + i, n + i + 1});
    }
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t j = (i + 1) % n;
        m->indices.insert(m->indices.end(), {i, j, n + j, i, n + j, n + i});
    }
    primitives::MakeFlatShaded(*m);
    return m;
}

platform::MaterialPtr Flat(Color c) {
    return platform::Material::Create("Atelier/Lit", c);
}

platform::TexturePtr VerticalGradient(Color top, Color bottom) {
    constexpr int n = 64;
    auto tex = std::make_shared<platform::Texture>(2, n);
    for (int y = 0; y < n; ++y) {
        Color c = platform::Lerp(bottom, top, (y + 0.5f) / n);
        tex->SetPixel(0, y, c);
        tex->SetPixel(1, y, c);
    }
    return tex;
}

// Follows the silhouette mesh of its parent: the band's top edge left to right, then its
// bottom edge back (BuildMeshFromShape's vertex order: profile and mirror alternate).
class SilhouetteOutline : public platform::Component {
public:
    platform::Ref<platform::LineRenderer> line;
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
        const size_t n = mesh->vertices.size() / 2;
        for (size_t i = 0; i < n; ++i) l->positions.push_back(mesh->vertices[2 * i]);
        for (size_t i = n; i-- > 0;) l->positions.push_back(mesh->vertices[2 * i + 1]);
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

void BuildResultStage(Node* parent, Vec3 right) {
    Node* stage = Node::Create("ResultStage", parent);
    // The pattern is drawn round its axis; the turned slab stands on one side of its own.
    const struct {
        float x, width;
    } cards[] = {{-right.x, 13.5f}, {right.x + 2.6f, 10.5f}};
    for (auto c : cards) {
        Node* card = Shape("StageCard", stage, primitives::CreateQuad(c.width, 23.5f), Color::White(),
                           Vec3(c.x, right.y + 0.3f, right.z), "Atelier/Transparent");
        card->GetComponent<platform::MeshRenderer>()->GetMaterial()->SetMainTexture(art::CardTexture());
    }
    stage->AddComponent<ResultStage>();
}

void AddSilhouetteOutline(Node* silhouette) {
    Node* n = Node::Create("Outline", silhouette);
    n->SetLocalPosition(Vec3(0, 0, -1.3f));
    auto* line = n->AddComponent<platform::LineRenderer>();
    line->useWorldSpace = false;
    line->loop = true;
    line->SetWidth(0.16f);
    line->SetColor(Color::Hex(0x2FA37A));
    n->AddComponent<SilhouetteOutline>()->line = line;
}

void BuildLatheSet(Node* parent) {
    Node* lathe = Node::Create("LatheSet", parent);
    const Color body = art::kLathe, dark = art::kLatheDark;
    // Bed: a long rail under the blank, with a darker slot.
    Box("Bed", lathe, Vec3(33, 1.6f, 4), body, Vec3(0, -8.3f, 0.8f));
    Box("BedSlot", lathe, Vec3(31, 0.35f, 0.2f), dark, Vec3(0, -8.0f, -1.25f));
    // Headstock with its motor cover and the drive centre.
    Box("Headstock", lathe, Vec3(5.2f, 10.5f, 6.2f), body, Vec3(-13.4f, -2.6f, 1.2f));
    Roller("MotorCover", lathe, 2.2f, 5.4f, Color::Hex(0xBFD6F0), Vec3(-13.4f, 3.0f, 1.2f));
    Roller("Spindle", lathe, 1.0f, 1.0f, art::kMetal, Vec3(-10.6f, 0, 0));
    Shape("DriveCentre", lathe, primitives::CreateCylinder(0.45f, 0.05f, 0.6f, 20), art::kMetalDark,
          Vec3(-10.05f, 0, 0))
        ->SetLocalEulerAngles(Vec3(0, 0, -90));
    // Tailstock with its quill and the live centre.
    Box("Tailstock", lathe, Vec3(4.4f, 9.0f, 5.2f), body, Vec3(13.1f, -3.4f, 1.2f));
    Roller("Quill", lathe, 0.8f, 1.2f, art::kMetal, Vec3(10.5f, 0, 0));
    Shape("LiveCentre", lathe, primitives::CreateCylinder(0.45f, 0.05f, 0.6f, 20), art::kMetalDark,
          Vec3(10.05f, 0, 0))
        ->SetLocalEulerAngles(Vec3(0, 0, 90));
    Roller("Handwheel", lathe, 1.6f, 0.5f, hud_art::kPink, Vec3(15.6f, -1.5f, 1.2f));
}

void BuildChiselModel(Node* chisel, const ChiselKind& kind) {
    float bottom = 1e9f;
    for (Vec2 p : kind.outline) bottom = std::min(bottom, p.y);
    Node* blade = Node::Create("Blade", chisel);
    blade->AddComponent<platform::MeshFilter>()->sharedMesh = ExtrudedOutline(kind.outline, 0.18f);
    auto metal = Flat(art::kMetal);
    metal->SetFloat("_Specular", 0.6f);
    metal->SetFloat("_Smoothness", 0.8f);
    blade->AddComponent<platform::MeshRenderer>()->SetSharedMaterial(metal);
    Shape("Ferrule", chisel, primitives::CreateCylinder(0.62f, 0.62f, 0.7f, 20),
          Color::Hex(0xE6C15A), Vec3(0, bottom - 0.3f, 0));
    Shape("Handle", chisel, primitives::CreateRevolved({{0.0f, -4.4f}, {0.5f, -4.3f}, {0.75f, -3.6f},
                                                        {0.78f, -1.0f}, {0.6f, 0}}, 24),
          kind.handle, Vec3(0, bottom - 0.6f, 0));
}

void BuildWorkshopInterior(Node* parent) {
    Node* room = Node::Create("Interior", parent);
    // Bench under the lathe.
    Box("BenchTop", room, Vec3(70, 2, 12), art::kBench, Vec3(0, -10.5f, 4.5f));
    Box("BenchEdge", room, Vec3(70, 0.5f, 0.4f), art::kBenchDark, Vec3(0, -11.3f, -1.6f));
    Box("BenchFront", room, Vec3(70, 12, 1), Color::Hex(0xC99670), Vec3(0, -17.5f, -1.0f));

    // Window with soft light falling in.
    Node* window = Node::Create("Window", room);
    window->SetLocalPosition(Vec3(-12, 15, 21));
    Box("Frame", window, Vec3(10.5f, 10, 0.6f), hud_art::kCream, Vec3(0, 0, 0));
    Node* sky = Shape("Sky", window, primitives::CreateQuad(9, 8.5f), Color::White(), Vec3(0, 0, -0.4f),
                      "Atelier/Unlit");
    sky->GetComponent<platform::MeshRenderer>()->GetMaterial()->SetMainTexture(
        VerticalGradient(Color::Hex(0xBFE3FF), Color::Hex(0xFFF6EC)));
    Box("MullionV", window, Vec3(0.4f, 8.5f, 0.3f), hud_art::kCream, Vec3(0, 0, -0.55f));
    Box("MullionH", window, Vec3(9, 0.4f, 0.3f), hud_art::kCream, Vec3(0, 0, -0.55f));
    Box("Sill", window, Vec3(12, 0.7f, 1.6f), hud_art::kCream, Vec3(0, -5.2f, -0.6f));
    for (int i = 0; i < 2; ++i) {
        Node* beam = Shape("LightBeam", room, primitives::CreateQuad(6.5f - i * 2.5f, 34),
                           Color(1.f, 0.97f, 0.9f, 0.16f), Vec3(-7.5f + i * 3.5f, 2, 12),
                           "Atelier/Transparent");
        beam->SetLocalEulerAngles(Vec3(0, 0, -28));
    }

    // Tools on the wall: a pegboard with a hammer, a saw and a ruler.
    Node* board = Node::Create("Pegboard", room);
    board->SetLocalPosition(Vec3(12.5f, 14, 21));
    Box("Board", board, Vec3(11, 9, 0.4f), Color::Hex(0xF1D2B0), Vec3(0, 0, 0));
    Node* hammer = Node::Create("Hammer", board);
    hammer->SetLocalPosition(Vec3(-3.2f, 0.5f, -0.6f));
    hammer->SetLocalEulerAngles(Vec3(0, 0, 8));
    Shape("Handle", hammer, primitives::CreateCylinder(0.28f, 0.32f, 5.5f, 16), art::kWoodDark,
          Vec3(0, -0.5f, 0));
    Box("Head", hammer, Vec3(2.4f, 0.9f, 0.9f), art::kMetalDark, Vec3(0, 2.4f, 0));
    Node* saw = Node::Create("Saw", board);
    saw->SetLocalPosition(Vec3(1.2f, 0.3f, -0.5f));
    saw->SetLocalEulerAngles(Vec3(0, 0, -6));
    Shape("Blade", saw, ExtrudedOutline({{-0.9f, -3.2f}, {0.9f, -3.2f}, {0.7f, 2.2f}, {-0.7f, 2.2f}}, 0.05f),
          art::kMetal, Vec3(0, 0, 0));
    Box("Grip", saw, Vec3(1.9f, 1.5f, 0.5f), hud_art::kCoral, Vec3(0, 2.8f, 0));
    Box("Ruler", board, Vec3(0.8f, 7, 0.2f), Color::Hex(0xFFD66B), Vec3(4.2f, 0, -0.4f));

    // A shelf of paint pots: the colours the workpiece gets.
    Node* shelf = Node::Create("Shelf", room);
    shelf->SetLocalPosition(Vec3(12.5f, 6.5f, 20));
    Box("Plank", shelf, Vec3(12, 0.5f, 2.4f), art::kBench, Vec3(0, 0, 0));
    const Color pots[4] = {hud_art::kPink, hud_art::kMint, hud_art::kGold, hud_art::kLavender};
    for (int i = 0; i < 4; ++i) {
        const float x = -4.2f + 2.8f * static_cast<float>(i);
        Shape("Pot", shelf, primitives::CreateCylinder(0.95f, 0.95f, 1.8f, 24), Color::Hex(0xF4F0FA),
              Vec3(x, 1.15f, 0));
        Shape("Paint", shelf, primitives::CreateCylinder(0.8f, 0.8f, 0.25f, 24), pots[i],
              Vec3(x, 2.0f, 0));
    }
}

platform::MaterialPtr WorkpieceMaterial() {
    game::workshop_shaders::Register();
    auto m = platform::Material::Create(game::workshop_shaders::kPaintedWoodName);
    m->name = "Workpiece";
    m->SetMainTexture(art::WoodGrainTexture());
    return m;
}

platform::MaterialPtr PatternMaterial() {
    game::workshop_shaders::Register();
    auto m = platform::Material::Create(game::workshop_shaders::kOverlayName,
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
