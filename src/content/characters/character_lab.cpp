// Scenes to look at the characters closely, in the game's light on a plain floor:
//  - "CharacterLook:<model>:<view>": a figure at rest (views front, side, back, face,
//    feet, profile, shoe, show);
//  - "CharacterClip:<figure>:<clip>:<view>": a figure playing a clip from its start
//    (--at-frame picks the moment: frame / 60 s); an end figure wears shoe model 1, or
//    the one after a slash ("EndFigure2/3");
//  - "CharacterSheet:<customer>": the picture of the docs, customer 1 or 2 mid-stride,
//    seated and in the five show poses, each wearing a shoe model.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "content/art/palette.h"
#include "content/characters/characters.h"
#include "content/labs/model_lab.h"
#include "platform/anim/animator.h"
#include "platform/camera/camera.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/model/kit.h"
#include "platform/model/model_library.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"
#include "platform/render/render_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace content::characters {
namespace {

using namespace platform;
using platform::model::ModelLibrary;
using platform::ui::Text;

void Floor() {
    Node* n = Node::Create("Floor");
    n->AddComponent<MeshFilter>(primitives::CreatePlane(30, 30));
    auto m = Material::Create("Atelier/Lit", palette::kStage);
    m->SetFloat("_Rim", 0);
    n->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
}

struct View {
    const char* name;
    Vec3 eye;
    Vec3 at;
    float fov;
};

const View kViews[] = {
    {"front", {0, 1.0f, -3.4f}, {0, 0.84f, 0}, 34},
    {"side", {-3.4f, 1.0f, 0}, {0, 0.84f, 0}, 34},
    {"back", {0, 1.0f, 3.4f}, {0, 0.84f, 0}, 34},
    {"face", {0.0f, 1.5f, -0.9f}, {0, 1.47f, 0}, 22},
    {"feet", {-0.5f, 0.35f, -1.0f}, {0, 0.1f, 0}, 28},
    {"profile", {-1.1f, 1.5f, -0.3f}, {0, 1.45f, 0}, 24},
    {"shoe", {-0.9f, 0.18f, -0.25f}, {0.1f, 0.06f, 0}, 16},
    // As the end show's camera frames her.
    {"show",
     {0.03f, 0.96f, -2.23f},
     {0.03f + 0.0222f * 2.23f / 0.992f, 0.96f - 0.124f * 2.23f / 0.992f, 0},
     60},
};

Camera* Set(Vec3 eye, Vec3 at, float fov) {
    palette::ApplyLook(GetRenderSettings());
    palette::AddKeyLight();
    palette::AddFillLight();
    Floor();
    Node* camNode = Node::Create("Main Camera");
    camNode->tag = "MainCamera";
    camNode->SetPosition(eye);
    camNode->LookAt(at);
    auto* cam = camNode->AddComponent<Camera>();
    cam->fieldOfView = fov;
    cam->backgroundColor = palette::kBackground;
    return cam;
}

const View& FindView(const std::string& view) {
    for (const View& v : kViews)
        if (view == v.name) return v;
    return kViews[0];
}

void BuildLook(const std::string& model, const std::string& view) {
    const View& v = FindView(view);
    Set(v.eye, v.at, v.fov);
    // Turned to face the camera, as in the game (she faces +z).
    if (Node* figure = ModelLibrary::Instantiate(model)) figure->SetEulerAngles(Vec3(0, 180, 0));
}

// An end figure shows one shoe model with its diamonds, as the show has it.
void ShowOnlyShoe(Node* root, int shown) {
    std::vector<Node*> stack{root};
    while (!stack.empty()) {
        Node* x = stack.back();
        stack.pop_back();
        for (int id = 1; id <= 3; ++id)
            for (const char* n : {"Shoe", "DiamondsL", "DiamondsR"})
                if (x->name == n + std::to_string(id)) x->SetActive(id == shown);
        for (size_t c = 0; c < x->ChildCount(); ++c) stack.push_back(x->GetChild(c));
    }
}

// Plays a state from the figure's first frame (a Play before the animator is enabled is
// undone by its entry state).
class PlayOnStart : public Component {
public:
    std::string state;
    void Start() override {
        if (auto* a = GetNode()->GetComponent<anim::Animator>()) {
            a->Play(state);
            a->Advance(0);
        }
    }
};

// A figure of either kind playing any clip.
Node* Figure(const std::string& figure, Node* parent = nullptr) {
    const int customer = figure.back() == '2' ? 2 : 1;
    ModelLibrary::Get(figure);  // a lab may wait for its model: the picture needs it
    Node* root = figure.starts_with("End") ? CreateEndFigure(customer, parent).root
                                           : CreateCustomer(customer, parent);
    if (auto* a = root ? root->GetComponent<anim::Animator>() : nullptr)
        a->controller = AllClipsController();
    return root;
}

// A round pouf of the seat's height behind a figure, where she sits down.
void Pouf(Node* figure) {
    using namespace platform::model;
    Shape pouf = Revolve(SmoothProfile({{0, 0},
                                        {0.17f, 0},
                                        {0.19f, 0.04f},
                                        {0.2f, kSeatHeight * 0.6f},
                                        {0.19f, kSeatHeight - 0.03f},
                                        {0.14f, kSeatHeight},
                                        {0, kSeatHeight}},
                                       5),
                         {.segments = 48});
    pouf.PaintGradient(Axis::Y, 0, kSeatHeight, Color::Hex(0x93DCC2), Color::Hex(0xC9F0E2))
        .BakeOcclusion({.strength = 0.25f, .floor = true});
    Node* n = Node::Create("Pouf", figure);
    n->SetLocalPosition(Vec3(0, 0, -kSeatBack));
    n->AddComponent<MeshFilter>(ToMesh(pouf));
    n->AddComponent<MeshRenderer>()->SetSharedMaterial(
        Material::Create("Atelier/Lit", Color::White()));
}

void BuildClip(const std::string& figure, const std::string& clip, const std::string& view,
               int shoe) {
    const View& v = FindView(view);
    Set(v.eye, v.at, v.fov);
    Node* root = Figure(figure);
    if (!root) return;
    root->SetEulerAngles(Vec3(0, 180, 0));
    if (figure.starts_with("End")) ShowOnlyShoe(root, shoe);
    if (clip.starts_with("Seat") || clip.starts_with("Sit")) Pouf(root);
    root->AddComponent<PlayOnStart>()->state = clip;
}

// The docs' sheet: one customer in a row of moments, each wearing one of the shoe models.
void BuildSheet(int customer) {
    struct Moment {
        const char* clip;
        float seconds;
    };
    const Moment moments[] = {{"Walk", 0.2f},  {"SeatedIdle", 0.3f}, {"Pose1", 1.0f},
                              {"Pose2", 1.0f}, {"Pose3", 1.0f},      {"Pose4", 1.0f},
                              {"Pose5", 1.0f}};
    const float spacing = 0.78f;
    const int count = static_cast<int>(std::size(moments));
    Set({0, 1.05f, -14}, {0, 0.82f, 0}, 8.5f);
    for (int i = 0; i < count; ++i) {
        Node* root = Figure(customer == 2 ? "EndFigure2" : "EndFigure1");
        if (!root) continue;
        root->SetPosition(Vec3((i - (count - 1) * 0.5f) * spacing, 0, 0));
        // The walk turned three-quarters so the stride shows; the seated one on a pouf.
        root->SetEulerAngles(Vec3(0, i == 0 ? 128.f : 180.f, 0));
        if (std::string(moments[i].clip).starts_with("Seated")) Pouf(root);
        ShowOnlyShoe(root, i % 3 + 1);
        auto* a = root->GetComponent<anim::Animator>();
        const float length =
            std::max(a->controller->FindState(moments[i].clip)->clip->Length(), 1e-3f);
        a->Play(moments[i].clip, 0, moments[i].seconds / length);
        a->Advance(0);
        a->SetEnabled(false);  // hold the moment
    }
}

}  // namespace

// In the ModelLab each figure plays every clip in turn (an end figure changing shoes as
// it goes), the clip's name shown under the lab's card.
class ClipCycler : public Component {
public:
    Ref<Text> caption;
    bool endFigure = false;
    void Start() override {
        names = ClipNames();
        std::erase(names, "Blink");
        Next();
    }
    void Update() override {
        left -= GetTime().deltaTime;
        if (left <= 0) Next();
    }
    void OnDestroy() override {
        if (Text* t = caption.Get()) Destroy(t->GetNode()->Parent());
    }

private:
    void Next() {
        auto* a = GetNode()->GetComponent<anim::Animator>();
        if (!a || names.empty()) return;
        const std::string& name = names[index % names.size()];
        a->CrossFade(name, 0.2f);
        auto clip = FindClip(name);
        const float length = clip ? clip->Length() : 1;
        // Loops play for a few seconds, one-shots once and a breath more.
        left = clip && clip->loop ? std::max(3.f, length * std::ceil(3.f / std::max(length, 0.1f)))
                                  : length + 0.8f;
        if (Text* t = caption.Get()) t->text = name;
        if (endFigure) ShowOnlyShoe(GetNode(), static_cast<int>(index % 3) + 1);
        ++index;
    }
    std::vector<std::string> names;
    size_t index = 0;
    float left = 0;
};

void ShowInModelLab(Node* root, bool endFigure) {
    AddAnimator(root, AllClipsController());
    auto* cycler = root->AddComponent<ClipCycler>();
    cycler->endFigure = endFigure;
    for (const auto& n : Engine::Get().SceneRoots()) {
        if (n->name != "Canvas") continue;
        ui::RectTransform* pill = ui::CreateUINode("ClipCaption", n.get());
        pill->Set({0, 1}, {0, 1}, {0, 1}, {420, 84}, {70, -345});
        auto* img = pill->GetNode()->AddComponent<ui::Image>();
        img->SetRounded(42);
        img->color = Color(1, 1, 1, 0.7f);
        img->raycastTarget = false;
        ui::RectTransform* label = ui::CreateUINode("Text", pill->GetNode());
        label->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        auto* text = label->GetNode()->AddComponent<Text>();
        text->fontSize = 40;
        text->color = Color::Hex(0x5B3A55);
        text->fontStyle = ui::FontStyle::Bold;
        cycler->caption = text;
    }
}

void RegisterCharacterLab() {
    for (const char* m : {"Customer1", "Customer2"})
        SetModelLabShowcase(m, [](Node* r) { ShowInModelLab(r, false); });
    for (const char* m : {"EndFigure1", "EndFigure2"})
        SetModelLabShowcase(m, [](Node* r) { ShowInModelLab(r, true); });
    Engine& engine = Engine::Get();
    for (const char* model : {"Customer1", "Customer2"})
        for (const View& v : kViews) {
            std::string m = model, view = v.name;
            engine.RegisterScene("CharacterLook:" + m + ":" + view,
                                 [m, view] { BuildLook(m, view); });
        }
    for (const char* figure : {"Customer1", "Customer2", "EndFigure1", "EndFigure2"})
        for (const std::string& clip : ClipNames())
            for (const View& view : kViews) {
                std::string f = figure, v = view.name;
                engine.RegisterScene("CharacterClip:" + f + ":" + clip + ":" + v,
                                     [f, clip, v] { BuildClip(f, clip, v, 1); });
                // End figures in another shoe model: "EndFigure1/2" wears Shoe2.
                if (f.starts_with("End"))
                    for (int shoe = 2; shoe <= 3; ++shoe)
                        engine.RegisterScene("CharacterClip:" + f + "/" + std::to_string(shoe) +
                                                 ":" + clip + ":" + v,
                                             [f, clip, v, shoe] { BuildClip(f, clip, v, shoe); });
            }
    for (int c = 1; c <= 2; ++c)
        engine.RegisterScene("CharacterSheet:" + std::to_string(c), [c] { BuildSheet(c); });
}

}  // namespace content::characters
