// The ModelLab. Sections: showcase registry · the stand and its models · the panel ·
// the scene.
#include "content/labs/model_lab.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "platform/camera/camera.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/process.h"
#include "platform/input/input.h"
#include "platform/model/kit.h"
#include "platform/model/model_library.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"
#include "platform/render/render_system.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace content {
namespace {

using namespace platform;
using namespace platform::ui;
using platform::model::ModelLibrary;

constexpr Color kInk = Color::Hex(0x5B3A55);
constexpr Color kInkSoft = Color::Hex(0x8F7489);
constexpr Color kPink = Color::Hex(0xFF8FB1);
constexpr Color kPinkEdge = Color::Hex(0xE46F95);
constexpr Color kCard = Color(1, 1, 1, 0.82f);
// Shared on purpose: the sky colour is both the top of the backdrop and the camera's clear colour,
// and the floor colour is also the backdrop's lowest one, which hides the joins.
constexpr Color kSkyTop = Color::Hex(0xFFE6EE);
constexpr Color kFloor = Color::Hex(0xF7D9CF);

// --- showcase registry (process-wide, reset for tests) ---

std::map<std::string, std::function<void(Node*)>>& Showcases() {
    // Built on the first call and then kept. The reset empties the map but does not destroy it, so
    // references to it stay good.
    static std::map<std::string, std::function<void(Node*)>> showcases;
    AddProcessReset(&showcases, [] { Showcases().clear(); });
    return showcases;
}

// --- the stand and its models ---

// The model's bounds in its root's space, from every part's mesh.
std::pair<Vec3, Vec3> TreeBounds(Node* root) {
    // The limits start inside out, so the first vertex sets both of them.
    Vec3 lo(INFINITY), hi(-INFINITY);
    std::vector<std::pair<Node*, const Mesh*>> meshes;
    std::vector<MeshFilter*> filters;
    root->GetComponentsInChildren(filters, true);
    for (MeshFilter* f : filters) meshes.emplace_back(f->GetNode(), f->sharedMesh.get());
    std::vector<SkinnedMeshRenderer*> skins;  // at rest
    root->GetComponentsInChildren(skins, true);
    for (SkinnedMeshRenderer* r : skins) meshes.emplace_back(r->GetNode(), r->sharedMesh.get());
    // Going through the world and back into the root's space cancels the turntable's rotation and
    // the root's own scale, so the result is the same at any moment of the turn.
    const Mat4 toRoot = root->WorldToLocal();
    for (auto [node, mesh] : meshes) {
        if (!mesh) continue;
        const Mat4 m = toRoot * node->LocalToWorld();
        for (const Vec3& v : mesh->vertices) {
            Vec3 p = TransformPoint(m, v);
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    // Still inside out means that no vertex was found, and a zero box is returned instead of
    // infinities.
    if (lo.x > hi.x) return {Vec3(0), Vec3(0)};
    return {lo, hi};
}

// Groups digits in threes with spaces. Working from the right keeps the remaining positions valid:
// 1234567 first becomes "1234 567", then "1 234 567", while a number of three digits or fewer is
// unchanged.
std::string WithThousands(size_t n) {
    std::string s = std::to_string(n);
    for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3)
        s.insert(static_cast<size_t>(i), " ");
    return s;
}

// Turns the stand, steps through the models and keeps the panel's labels current.
class ModelLabDirector : public Component {
public:
    // Models are instantiated as children of this node, so they turn with it and their y = 0 is
    // the stand's top.
    Ref<Node> turntable;
    Ref<Text> nameLabel;
    Ref<Text> infoLabel;
    Ref<Text> counterLabel;
    Ref<Node> weightsToggle;  // shown for models that carry skin weights
    // Read once, in Start, so it has to be set before that. A name the library doesn't have leads
    // to the first model.
    std::string startModel;
    float degreesPerSecond = 24;
    // Models fit this box on the stand (world units): as tall as fitHeight at most, and as
    // wide turning round (the diagonal in x and z) as fitWidth, so a 9:16 view never cuts them.
    float fitHeight = 1.5f;
    float fitWidth = 1.45f;

    void Start() override {
        auto names = ModelLibrary::Names();
        auto it = std::find(names.begin(), names.end(), startModel);
        index = it == names.end() ? 0 : static_cast<int>(it - names.begin());
        ShowCurrent();
    }

    void Update() override {
        Input& in = Engine::Get().GetInput();
        // Right and Space in one frame count as a single step.
        if (in.GetKeyDown(Key::Right) || in.GetKeyDown(Key::Space)) Step(1);
        if (in.GetKeyDown(Key::Left)) Step(-1);
        if (in.GetKeyDown(Key::Return)) ToggleWeights();
        if (Node* t = turntable.Get()) {
            Vec3 e = t->LocalEulerAngles();
            // Only the y angle is changed, and by time, so the stand turns evenly at any frame
            // rate.
            e.y += degreesPerSecond * GetTime().deltaTime;
            t->SetLocalEulerAngles(e);
        }
        // The first frame shows without waiting for a build; from the next one on the
        // model is asked for (and built here if the worker has not got to it).
        if (waiting && (++waitedFrames > 1 || ModelLibrary::TryGet(shownName))) Place();
    }

    // Shows the skin weights (each named group in its own colour, blended by weight)
    // instead of the model's colours, on models that have them.
    void ToggleWeights() {
        // A switch shows the model again from a new instance, because painting replaces its meshes
        // and colours. If no model is on the stand yet, just the flag changes, and the Place that
        // follows reads it.
        showWeights = !showWeights;
        if (current.Get()) ShowCurrent();
    }
    bool ShowingWeights() const { return showWeights; }

    void Step(int delta) {
        const int count = static_cast<int>(ModelLibrary::Names().size());
        if (count == 0) return;
        // The remainder of a negative number is negative in C++, hence the added count. With five
        // models, a step back from 0 gives -1, then 4; a step on from 4 gives 0.
        index = ((index + delta) % count + count) % count;
        ShowCurrent();
    }

private:
    // Clears the stand and asks for the model at index. A model that is ready is placed at once;
    // otherwise waiting stays set and Update finishes the work.
    void ShowCurrent() {
        // The old model goes first, so two models are never held as current, and current stays
        // null until Place succeeds.
        if (Node* old = current.Get()) Destroy(old);
        current = nullptr;
        auto names = ModelLibrary::Names();
        if (Text* c = counterLabel.Get())
            c->text = names.empty()
                          ? "0 / 0"
                          : std::to_string(index + 1) + " / " + std::to_string(names.size());
        if (names.empty()) {
            SetLabels("No models", "Register a family in content/models/models.cpp");
            // Without this, Update would go on to place a name left from earlier.
            waiting = false;
            return;
        }
        shownName = names[static_cast<size_t>(index)];
        // Set before the try below, so a model that is ready overwrites this text straight away.
        SetLabels(shownName, "building...");
        waiting = true;
        waitedFrames = 0;
        if (ModelLibrary::TryGet(shownName)) Place();
    }

    void Place() {
        // Cleared before anything can fail, so a model that can't be made is tried once and not
        // again on later frames.
        waiting = false;
        Node* table = turntable.Get();
        if (!table) return;
        // Instantiate comes before TryGet because it may have to build the model, after which the
        // lookup can find it.
        Node* root = ModelLibrary::Instantiate(shownName, table);
        auto model = ModelLibrary::TryGet(shownName);
        if (!root || !model) return;
        current = root;
        auto [lo, hi] = TreeBounds(root);
        const Vec3 size = hi - lo;
        // The diagonal is the widest the model gets while turning: a base of 1 by 1 sweeps 1.41
        // across.
        const float across = std::sqrt(size.x * size.x + size.z * size.z);
        // The tighter limit wins. For a model 1 wide, 3 tall and 1 deep, the height allows 1.5 / 3
        // = 0.5 and the width 1.45 / 1.41 = 1.03, so the scale is 0.5. A size near zero would make
        // the division blow up, so it gets a huge limit and leaves the choice to the other one.
        const float scale = std::min(size.y > 1e-4f ? fitHeight / size.y : 1e4f,
                                     across > 1e-4f ? fitWidth / across : 1e4f);
        // The offset below is multiplied by this scale because it acts in the turntable's space:
        // with a lowest point of -0.2 and a scale of 0.5 the model is lifted by 0.1.
        root->SetLocalScale(Vec3(scale));
        // Centred over the stand, standing on its top.
        root->SetLocalPosition(
            Vec3(-(lo.x + hi.x) * 0.5f * scale, -lo.y * scale, -(lo.z + hi.z) * 0.5f * scale));
        // The showcase runs after the fit, so what it adds doesn't change the model's size or
        // place. It also runs before the painting, and once for each time the model is shown,
        // including a switch of the weights view.
        auto& showcases = Showcases();
        if (auto it = showcases.find(shownName); it != showcases.end() && it->second)
            it->second(root);
        // Zero here, either because the view is off or because nothing was painted, also leaves
        // the group count out of the label.
        size_t groups = showWeights ? PaintWeights(root, *model) : 0;
        const bool weighted =
            std::any_of(model->parts.begin(), model->parts.end(),
                        [](const model::ModelPart& p) { return !p.influences.empty(); });
        // The button follows the model and not the flag, so the weights view stays on while
        // stepping past models that have no weights.
        if (Node* toggle = weightsToggle.Get()) toggle->SetActive(weighted);
        char ms[32];
        std::snprintf(ms, sizeof ms, "%.1f ms", ModelLibrary::BuildSeconds(shownName) * 1000);
        std::string family = ModelLibrary::FamilyOf(shownName);
        SetLabels((family.empty() ? std::string() : family + " / ") + shownName,
                  WithThousands(model->VertexCount()) + " vertices  \u00b7  " +
                      WithThousands(model->TriangleCount()) + " triangles  \u00b7  " + ms +
                      (groups ? "  \u00b7  " + std::to_string(groups) + " groups" : ""));
    }

    // Colours each part that has influences by its groups; returns how many groups.
    static size_t PaintWeights(Node* root, const model::Model& model) {
        // This is the largest group count among the painted parts, not their sum: parts with 3 and
        // 5 groups give 5.
        size_t most = 0;
        for (const model::ModelPart& part : model.parts) {
            if (part.influences.empty() || !part.mesh) continue;
            std::vector<MeshFilter*> filters;
            root->GetComponentsInChildren(filters, true);
            std::vector<SkinnedMeshRenderer*> skins;
            root->GetComponentsInChildren(skins, true);
            // Parts are matched to nodes by the mesh pointer, so a node whose mesh was swapped
            // earlier is left alone, and several nodes sharing one mesh are all painted.
            for (SkinnedMeshRenderer* r : skins)
                if (r->sharedMesh == part.mesh) {
                    // The node gets a painted copy and the model's own mesh keeps its colours,
                    // which is what lets the next instance appear unpainted.
                    r->sharedMesh = WeightColours(*part.mesh, part.influences);
                    // The material's colour is made white so that it doesn't tint the group
                    // colours.
                    for (auto& m : r->GetMaterials()) m->SetColor(Color::White());
                }
            for (MeshFilter* f : filters) {
                if (f->sharedMesh != part.mesh) continue;
                auto painted = WeightColours(*part.mesh, part.influences);
                f->sharedMesh = painted;
                if (auto* r = f->GetNode()->GetComponent<MeshRenderer>())
                    r->GetMaterial()->SetColor(Color::White());
            }
            most = std::max(most, part.groups.size());
        }
        return most;
    }

    // A copy of the mesh coloured by its groups' shares.
    static MeshPtr WeightColours(const Mesh& mesh,
                                 const std::vector<model::Influence>& influences) {
        auto painted = std::make_shared<Mesh>(mesh);
        // Stops at the shorter list, so a mesh without vertex colours is copied but not painted,
        // and vertices past the influences keep their colour.
        for (size_t v = 0; v < painted->colors.size() && v < influences.size(); ++v) {
            const model::Influence& in = influences[v];
            Color c(0, 0, 0, 1);
            // Each of the four slots adds its group's colour times its weight, starting from
            // black. Weights that add up to 1 give a true blend; 0.75 of one group and 0.25 of
            // group 0 add 0.15 of grey to three quarters of the first colour.
            for (int k = 0; k < 4; ++k) {
                Color g = GroupColor(in.group[k]);
                c = Color(c.r + g.r * in.weight[k], c.g + g.g * in.weight[k],
                          c.b + g.b * in.weight[k], 1);
            }
            painted->colors[v] = c;
        }
        // Comes after the last colour is written, since it announces the finished change.
        painted->MarkChanged();
        return painted;
    }

    // Well-spread pastel hues (golden-angle steps); group 0 (unnamed) is grey.
    static Color GroupColor(int group) {
        if (group == 0) return Color(0.6f, 0.6f, 0.6f);
        // The colour depends on the group number alone. For group 1, h is 0.618 * 6 = 3.71 and x
        // is 0.29, which gives the blue (0, 0.29, 1); the mix with white softens it to about
        // (0.35, 0.54, 1). Group 2 lands at h = 1.42, a yellow green.
        float h = std::fmod(group * 0.618034f, 1.f) * 6;
        float x = 1 - std::abs(std::fmod(h, 2.f) - 1);
        Color c = h < 1   ? Color(1, x, 0)
                  : h < 2 ? Color(x, 1, 0)
                  : h < 3 ? Color(0, 1, x)
                  : h < 4 ? Color(0, x, 1)
                  : h < 5 ? Color(x, 0, 1)
                          : Color(1, 0, x);
        return Lerp(c, Color::White(), 0.35f);
    }

    // A label that isn't there is skipped, so the director also works without a panel.
    void SetLabels(const std::string& name, const std::string& info) {
        if (Text* t = nameLabel.Get()) t->text = name;
        if (Text* t = infoLabel.Get()) t->text = info;
    }

    // Counts from 0 in the library's list of names; the counter label shows it plus 1.
    int index = 0;
    std::string shownName;
    // The model on the stand, or null while one is awaited or there are none.
    Ref<Node> current;
    bool waiting = false;
    // Counted up in Update. A key step sets it to 0 and the same Update raises it to 1, so the
    // "building..." text gets a frame on screen; the next Update reaches 2 and places the model in
    // any case.
    int waitedFrames = 0;
    bool showWeights = false;
};

// --- the panel ---

RectTransform* Place(Node* parent, const char* name, Vec2 anchor, Vec2 pivot, Vec2 size, Vec2 pos) {
    // Both anchors are the same point, so the size is absolute and doesn't follow the parent's.
    RectTransform* rt = CreateUINode(name, parent);
    rt->Set(anchor, anchor, pivot, size, pos);
    return rt;
}

Text* Label(Node* parent, const char* name, float size, Color color, FontStyle style) {
    RectTransform* rt = CreateUINode(name, parent);
    // The text fills its parent, so callers set its box through the parent's size and position.
    rt->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Text* t = rt->GetNode()->AddComponent<Text>();
    t->fontSize = size;
    t->color = color;
    t->fontStyle = style;
    return t;
}

// A round arrow button: a darker edge under a lighter face.
Button* ArrowButton(Node* parent, const char* name, const char* glyph, float x) {
    RectTransform* rt = Place(parent, name, {0.5f, 0}, {0.5f, 0}, {170, 170}, {x, 120});
    Image* edge = rt->GetNode()->AddComponent<Image>();
    // Half of 170, which makes the square a full circle.
    edge->SetRounded(85);
    edge->color = kPinkEdge;
    RectTransform* face = CreateUINode("Face", rt->GetNode());
    // The face is as wide as the edge but 12 shorter, and its pivot at the top keeps it flush
    // there, so 12 units of the darker edge show below. The radius of 79 is half of the remaining
    // 158.
    face->Set({0, 0}, {1, 1}, {0.5f, 1}, {0, -12}, {0, 0});
    Image* img = face->GetNode()->AddComponent<Image>();
    img->SetRounded(79);
    img->color = kPink;
    // The face covers most of the button, so it must let presses through to the edge image, whose
    // node holds the Button.
    img->raycastTarget = false;
    Text* t = Label(face->GetNode(), "Glyph", 96, Color::White(), FontStyle::Bold);
    t->shadow = true;
    t->shadowColor = Color(0.6f, 0.25f, 0.4f, 0.5f);
    t->text = glyph;
    return rt->GetNode()->AddComponent<Button>();
}

// Fills in the director's label and toggle references, so it needs the director to exist and
// should run before its Start, which writes to those labels.
void BuildPanel(ModelLabDirector* director) {
    Node* canvasNode = Node::Create("Canvas");
    canvasNode->AddComponent<Canvas>();
    RectTransform* card = Place(canvasNode, "Card", {0.5f, 1}, {0.5f, 1}, {960, 250}, {0, -70});
    Image* cardImg = card->GetNode()->AddComponent<Image>();
    cardImg->SetRounded(60);
    cardImg->color = kCard;
    cardImg->raycastTarget = false;
    RectTransform* nameRt =
        Place(card->GetNode(), "Name", {0.5f, 1}, {0.5f, 1}, {900, 120}, {0, -28});
    Text* name = Label(nameRt->GetNode(), "Text", 72, kInk, FontStyle::Bold);
    RectTransform* infoRt =
        Place(card->GetNode(), "Info", {0.5f, 0}, {0.5f, 0}, {900, 80}, {0, 28});
    Text* info = Label(infoRt->GetNode(), "Text", 34, kInkSoft, FontStyle::Normal);
    // The centre is 145 + 60 = 205 above the bottom edge, the same as the arrows' 120 + 85, so the
    // three stand in one row.
    RectTransform* counterRt =
        Place(canvasNode, "Counter", {0.5f, 0}, {0.5f, 0}, {300, 120}, {0, 145});
    Text* counter = Label(counterRt->GetNode(), "Text", 56, kInk, FontStyle::Bold);
    director->nameLabel = name;
    director->infoLabel = info;
    director->counterLabel = counter;
    // The listeners hold this reference and not the bare pointer, and test it on each press, so a
    // press after the director is gone does nothing.
    Ref<ModelLabDirector> ref(director);
    // The card ends 70 + 250 = 320 below the top, so this button begins 25 under it.
    RectTransform* weights = Place(canvasNode, "Weights", {1, 1}, {1, 1}, {250, 84}, {-70, -345});
    Image* wimg = weights->GetNode()->AddComponent<Image>();
    wimg->SetRounded(42);
    wimg->color = Color(1, 1, 1, 0.7f);
    Text* wlabel = Label(weights->GetNode(), "Text", 34, kInk, FontStyle::Bold);
    wlabel->text = "weights";
    weights->GetNode()->AddComponent<Button>()->onClick.AddListener([ref] {
        if (auto* d = ref.Get()) d->ToggleWeights();
    });
    // Hidden until Place finds a model whose parts carry influences.
    weights->GetNode()->SetActive(false);
    director->weightsToggle = weights->GetNode();
    ArrowButton(canvasNode, "Previous", "\u2039", -300)->onClick.AddListener([ref] {
        if (auto* d = ref.Get()) d->Step(-1);
    });
    ArrowButton(canvasNode, "Next", "\u203a", 300)->onClick.AddListener([ref] {
        if (auto* d = ref.Get()) d->Step(1);
    });
}

// --- the scene ---

MeshPtr Backdrop(Color top, Color bottom) {
    // The plane is divided into 12 along its length because the gradient lives in the vertex
    // colours and needs rows between top and bottom to bend.
    auto m = primitives::CreatePlane(1, 1, 1, 12);
    for (size_t i = 0; i < m->vertices.size(); ++i) {
        Vec3 v = m->vertices[i];
        // Stands the flat plane upright by using its z as height, and the normals are turned to
        // face the camera's side.
        m->vertices[i] = Vec3(v.x, v.z, 0);
        m->normals[i] = Vec3(0, 0, -1);
        float t = m->uv[i].y;
        // The curve flattens at both ends, so the colour changes slowly near the floor and the
        // top: t = 0.25 gives 0.16, while 0.5 stays 0.5.
        m->colors[i] = Lerp(bottom, top, t * t * (3 - 2 * t));
    }
    m->MarkChanged();
    return m;
}

Node* AddMesh(const char* name, MeshPtr mesh, Color color, Node* parent = nullptr,
              const char* shader = "Atelier/Lit") {
    Node* n = Node::Create(name, parent);
    n->AddComponent<MeshFilter>(std::move(mesh));
    n->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create(shader, color));
    return n;
}

// The stand, turned with the kit: a soft plinth with a rim and a top plate.
MeshPtr StandMesh() {
    using namespace platform::model;
    // The outline starts on the axis and ends on it at the same height as the rim, so the turned
    // solid has a closed bottom and top. The smooth part begins where the first straight line
    // ends, which leaves no gap.
    std::vector<Vec2> profile = {{0, 0}, {0.95f, 0}};
    for (Vec2 p : SmoothProfile({{0.95f, 0},
                                 {0.98f, 0.06f},
                                 {0.9f, 0.16f},
                                 {0.86f, 0.3f},
                                 {0.92f, 0.38f},
                                 {0.9f, 0.42f}},
                                5))
        profile.push_back(p);
    profile.push_back({0, 0.42f});
    Shape stand = Revolve(profile, {.segments = 72});
    stand.PaintBy([](Vec3 p, Vec3) {
        // The limit sits just under the top at 0.42, so the plate gets its own colour even with
        // small rounding errors. Below it the green lightens with height and is halfway at y =
        // 0.21.
        return p.y > 0.41f ? Color::Hex(0xFFE4EA)
                           : Lerp(Color::Hex(0x9FDCC3), Color::Hex(0xCDEFE1), p.y / 0.42f);
    });
    // The floor height of 0 matches both the stand's base and the scene's floor plane.
    stand.BakeOcclusion({.strength = 0.2f, .floor = true, .floorY = 0});
    return ToMesh(stand, {.name = "Stand"});
}

void BuildModelLab(const std::string& startModel) {
    // A reference to shared settings, so these values apply to the rendering as a whole and not to
    // a node of this scene.
    auto& settings = GetRenderSettings();
    settings.ambientSky = Color::Hex(0xFFEFF4);
    settings.ambientGround = Color::Hex(0xF4D9C6);
    settings.ambientIntensity = 0.5f;
    settings.rimColor = Color::Hex(0xFFFFFF);
    settings.rimStrength = 0.16f;

    Node* camNode = Node::Create("Main Camera");
    camNode->tag = "MainCamera";
    camNode->SetPosition(Vec3(0, 2.3f, -5.4f));
    // The stand's top is at 0.42 and the tallest model adds 1.5, so the view aims near the middle
    // of 0 to 1.92.
    camNode->LookAt(Vec3(0, 0.98f, 0));
    auto* cam = camNode->AddComponent<Camera>();
    cam->fieldOfView = 38;
    cam->backgroundColor = kSkyTop;

    Node* back =
        AddMesh("Backdrop", Backdrop(kSkyTop, kFloor), Color::White(), nullptr, "Atelier/Unlit");
    // The upright plane is one unit high, so scaled to 6.4 and centred at 3.2 it reaches down to y
    // = 0 and meets the floor.
    back->SetPosition(Vec3(0, 3.2f, 9));
    back->SetLocalScale(Vec3(40, 6.4f, 1));
    // Unlit, in the backdrop's lowest colour: the floor melts into the wall without a line.
    AddMesh("Floor", primitives::CreatePlane(50, 50), kFloor, nullptr, "Atelier/Unlit");

    Node* key = Node::Create("Key Light");
    key->SetEulerAngles(Vec3(35, 30, 0));
    auto* keyLight = key->AddComponent<Light>();
    keyLight->color = Color::Hex(0xFFF4E8);
    keyLight->intensity = 0.5f;
    Node* fill = Node::Create("Fill Light");
    fill->SetEulerAngles(Vec3(20, -140, 0));
    auto* fillLight = fill->AddComponent<Light>();
    fillLight->color = Color::Hex(0xDCE4FF);
    fillLight->intensity = 0.18f;

    // White leaves the colours painted into the mesh as they are.
    Node* stand = AddMesh("Stand", StandMesh(), Color::White());
    Node* table = Node::Create("Turntable", stand);
    // Must equal the height at which the stand's profile ends, or models would float above the
    // plate or sink into it. The stand itself does not turn, just this child.
    table->SetLocalPosition(Vec3(0, 0.42f, 0));

    Node* directorNode = Node::Create("ModelLab");
    auto* director = directorNode->AddComponent<ModelLabDirector>();
    // The director's fields are filled in before its Start, which already chooses and shows a
    // model.
    director->turntable = table;
    director->startModel = startModel;
    BuildPanel(director);
}

}  // namespace

void SetModelLabShowcase(const std::string& model, std::function<void(Node*)> decorate) {
    // A second call for the same model replaces the first. A model already on the stand is not
    // decorated until it is shown again.
    Showcases()[model] = std::move(decorate);
}

// The names are read once here, so families must be in the library before this call for their
// models to get a scene of their own. Each scene's function keeps its own copy of the name, since
// it runs long after the loop has ended.
void RegisterModelLab() {
    Engine::Get().RegisterScene("ModelLab", [] { BuildModelLab(""); });
    for (const std::string& name : ModelLibrary::Names())
        Engine::Get().RegisterScene("ModelLab:" + name, [name] { BuildModelLab(name); });
}

}  // namespace content
