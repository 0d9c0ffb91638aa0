// The figures the game instantiates. Their rig is built at once from the rig's table, so
// the animator runs from the first frame; the skin (meshes and materials) joins when the
// model library has built the model, never holding up the first frame.
// Sections: registration · assembling a figure · the figures.
#include "content/characters/characters.h"

#include <algorithm>
#include <map>
#include <string>

#include "content/characters/rig.h"
#include "content/characters/shoe_fit.h"
#include "content/characters/skin_weights.h"
#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/process.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_lod.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/skeleton.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/resources/resources.h"

namespace content::characters {

using namespace platform;
using platform::model::Model;
using platform::model::ModelLibrary;
using platform::model::ModelPart;
using platform::model::ModelPtr;

namespace {

Node* FindDeep(Node* root, const std::string& name) {
    if (root->name == name) return root;
    for (size_t i = 0; i < root->ChildCount(); ++i)
        if (Node* n = FindDeep(root->GetChild(i), name)) return n;
    return nullptr;
}

std::string Numbered(const char* name, int customer) {
    return name + std::to_string(std::clamp(customer, 1, 2));
}

}  // namespace

// --- registration ---

const std::vector<float> kFigureLevels = {0.0015f, 0.004f};
const std::vector<float> kFaceLevels = {0.0005f};
const std::vector<float> kWornShoeLevels = {0.0005f, 0.0015f, 0.004f};

int PaintedSlot(int shoeId) {
    return shoeId == 2 ? 1 : 0;
}

Model BuildEndFigureModel(int customer) {
    const std::string body = Numbered("Customer", customer);
    ModelPtr base = ModelLibrary::Get(body);
    Model m;
    m.name = Numbered("EndFigure", customer);
    if (!base || base->Empty()) return m;
    // Her body as in the shop (with its coarser levels), without her own pumps; the shoe
    // she wears is a model of its own (BuildWornShoeModel).
    for (const ModelPart& part : base->parts) {
        std::string of;
        IsCoarseLevel(part.name, &of);
        if (part.name != "Shoes" && of != "Shoes") m.parts.push_back(part);
    }
    return m;
}

std::string WornShoeModel(int customer, int shoeId) {
    return Numbered("EndFigure", customer) + "/Shoe" + std::to_string(std::clamp(shoeId, 1, 3));
}

Model BuildWornShoeModel(int customer, int shoeId) {
    Model m;
    m.name = Numbered("EndFigure", customer);
    for (int b = 0; b < kBoneCount; ++b)
        m.AddPivot(kBones[b].name, RestLocalPosition(b), kBones[b].parent);
    // Hers alone, and nothing reads it on the CPU once drawn. Its mesh is the shoe model's
    // own, far finer than the stage shows it: coarser levels for the stage, all but the
    // painted leather, whose texture must stay where the player painted it.
    if (int part = AddWornShoe(m, std::clamp(shoeId, 1, 3));
        part >= 0 && m.parts[static_cast<size_t>(part)].mesh) {
        m.parts[static_cast<size_t>(part)].mesh->dropCpuCopyAfterUpload = true;
        AddCoarseLevels(m, m.parts[static_cast<size_t>(part)].name, kWornShoeLevels,
                        PaintedSlot(shoeId));
    }
    m.name = WornShoeModel(customer, shoeId);
    return m;
}

void PrepareWornShoe(int customer, int shoeId) {
    const std::string name = WornShoeModel(customer, shoeId);
    if (ModelLibrary::Has(name)) return;
    const int c = std::clamp(customer, 1, 2), id = std::clamp(shoeId, 1, 3);
    ModelLibrary::Register(
        name, [c, id] { return BuildWornShoeModel(c, id); }, "Characters");
    // Where the library's worker has built everything else (the game, the benchmarks) a
    // worker builds this one now, off the main thread; where models are built on demand
    // (tests, the browser) it is built when first shown.
    if (ModelLibrary::PendingCount() == 1) ModelLibrary::PrewarmInBackground();
}

void RegisterCharacters() {
    for (int c = 1; c <= 2; ++c)
        ModelLibrary::Register(
            Numbered("Customer", c), [c] { return BuildCustomerModel(c); }, "Characters");
    for (int c = 1; c <= 2; ++c)
        ModelLibrary::Register(
            Numbered("EndFigure", c), [c] { return BuildEndFigureModel(c); }, "Characters");
    for (int c = 1; c <= 2; ++c) {
        Resources::RegisterTemplate(
            Numbered("Characters/Customer", c),
            Template{Numbered("Customer", c), [c](Node* p) { return CreateCustomer(c, p); }});
        Resources::RegisterTemplate(Numbered("Characters/EndFigure", c),
                                    Template{Numbered("EndFigure", c),
                                             [c](Node* p) { return CreateEndFigure(c, p).root; }});
        Resources::RegisterTemplate(
            Numbered("Characters/Posing", c),
            Template{Numbered("Posing", c), [c](Node* p) { return CreatePosingFigure(c, p); }});
    }
}

// --- assembling a figure ---

namespace {

MaterialPtr MakeMaterial(const model::Surface& s) {
    auto m = Material::Create(s.shader, s.color);
    for (const auto& [property, value] : s.floats) m->SetFloat(property, value);
    if (s.texture) m->SetMainTexture(s.texture);
    return m;
}

// One set of materials per model part, shared by every figure of the model.
const std::vector<MaterialPtr>& MaterialsOf(const std::string& model, size_t part,
                                            const ModelPart& p) {
    static std::map<std::pair<std::string, size_t>, std::vector<MaterialPtr>> cache;
    AddProcessReset(&cache, [] { cache.clear(); });
    auto& slots = cache[{model, part}];
    if (slots.empty()) {
        slots.push_back(MakeMaterial(p.surface));
        for (const auto& s : p.moreSurfaces) slots.push_back(MakeMaterial(s));
    }
    return slots;
}

// Gives the figure's nodes the model's meshes: a skinned part on the figure's bones, a
// rigid one (a gem) under its parent part's node. Nodes that already stand (made for the
// show's lists, or bones) are reused; materials a renderer was given meanwhile are kept.
void Dress(Node* root, const std::string& name, const Model& model) {
    std::vector<Node*> nodes(model.parts.size(), nullptr);
    auto* skeleton = root->GetComponent<Skeleton>();
    for (size_t i = 0; i < model.parts.size(); ++i) {
        const ModelPart& part = model.parts[i];
        // A coarser level of an earlier part draws on that part's node when it stands small.
        std::string of;
        if (const float error = IsCoarseLevel(part.name, &of); error > 0) {
            const int full = model.Find(of);
            Node* n = full >= 0 && full < static_cast<int>(i) ? nodes[static_cast<size_t>(full)]
                                                              : nullptr;
            if (!n || !part.mesh) continue;
            auto* lod = n->GetComponent<MeshLod>();
            if (!lod) {
                lod = n->AddComponent<MeshLod>();
                lod->levels.push_back({model.parts[static_cast<size_t>(full)].mesh, 0});
            }
            lod->levels.push_back({part.mesh, error});
            continue;
        }
        Node* under = part.parent >= 0 ? nodes[static_cast<size_t>(part.parent)] : root;
        if (!under) under = root;
        Node* n = nullptr;
        const bool bone = FindBone(part.name) >= 0;
        if (bone || part.name.starts_with("Diamonds") || part.name.starts_with("Shoe"))
            n = FindDeep(root, part.name);
        if (!n) {
            n = Node::Create(part.name, under);
            n->SetLocalPosition(part.position);
            n->SetLocalEulerAngles(part.rotation);
            n->SetLocalScale(part.scale);
        }
        nodes[i] = n;
        if (!part.mesh) continue;
        std::vector<MaterialPtr> slots = MaterialsOf(name, i, part);
        if (!part.bones.empty()) {
            auto* r = n->GetComponent<SkinnedMeshRenderer>();
            if (!r) r = n->AddComponent<SkinnedMeshRenderer>();
            r->sharedMesh = part.mesh;
            if (skeleton) r->bones = skeleton->bones;
            const auto& given = r->SharedMaterials();
            for (size_t s = 0; s < slots.size() && s < given.size(); ++s)
                if (given[s]) slots[s] = given[s];
            r->SetSharedMaterials(std::move(slots));
        } else {
            n->AddComponent<MeshFilter>(part.mesh);
            n->AddComponent<MeshRenderer>()->SetSharedMaterials(std::move(slots));
        }
    }
}

// Dresses the figure when the model is built. Its first frame never waits (the figure
// is bare then); from the next one on the model is asked for, as the model lab does: a
// worker that has not finished it is waited for, and where there is none (the browser)
// it is built here. A figure that is not shown waits until it is.
class CharacterSkin : public Component {
public:
    std::string model;
    int frames = 0;
    void Update() override {
        ModelPtr m = ModelLibrary::TryGet(model);
        if (!m && ++frames > 1) m = ModelLibrary::Get(model);
        if (!m) return;
        Dress(GetNode(), model, *m);
        Destroy(this);
    }
};

// On a worn shoe's node: asks for the order's shoe when the show first shows it (if the
// show has not asked already), and dresses the figure's feet in it when it is built, as
// CharacterSkin does (one frame without waiting, then waited for). Hidden shoes are never
// built.
class WornShoeSkin : public Component {
public:
    int customer = 1;
    int shoeId = 1;
    int frames = 0;
    void Start() override { PrepareWornShoe(customer, shoeId); }
    void Update() override {
        const std::string model = WornShoeModel(customer, shoeId);
        ModelPtr m = ModelLibrary::TryGet(model);
        if (!m && ++frames > 1) m = ModelLibrary::Get(model);
        if (!m) return;
        if (Node* figure = GetNode()->Parent()) Dress(figure, model, *m);
        Destroy(this);
    }
};

// The rig's bones at rest under a new root, its Skeleton, and the skin now or later.
Node* Assemble(const std::string& model, Node* parent) {
    Node* root = Node::Create(model, parent);
    std::vector<Node*> bones;
    for (int b = 0; b < kBoneCount; ++b) {
        Node* under = kBones[b].parent < 0 ? root : bones[static_cast<size_t>(kBones[b].parent)];
        Node* n = Node::Create(kBones[b].name, under);
        n->SetLocalPosition(RestLocalPosition(b));
        bones.push_back(n);
    }
    auto* skeleton = root->AddComponent<Skeleton>();
    for (Node* b : bones) skeleton->bones.emplace_back(b);
    if (!ModelLibrary::Has(model)) {
        Log("characters: no model \"" + model + "\"");
    } else if (ModelPtr m = ModelLibrary::TryGet(model)) {
        Dress(root, model, *m);
    } else {
        root->AddComponent<CharacterSkin>()->model = model;
    }
    return root;
}

}  // namespace

anim::Animator* AddAnimator(Node* root,
                            std::shared_ptr<const anim::AnimatorController> controller) {
    if (!root->GetComponent<Skeleton>()) {
        auto* skeleton = root->AddComponent<Skeleton>();
        for (const BoneDef& b : kBones) skeleton->bones.emplace_back(FindDeep(root, b.name));
    }
    auto* animator = root->AddComponent<anim::Animator>();
    animator->controller = std::move(controller);
    animator->Advance(0);
    return animator;
}

// --- the figures ---

Node* CreateCustomer(int customer, Node* parent) {
    Node* root = Assemble(Numbered("Customer", customer), parent);
    AddAnimator(root, ShopController());
    return root;
}

EndFigure CreateEndFigure(int customer, Node* parent) {
    EndFigure f;
    f.root = Assemble(Numbered("EndFigure", customer), parent);
    Node* footL = FindDeep(f.root, "Foot.L");
    Node* footR = FindDeep(f.root, "Foot.R");
    auto* skeleton = f.root->GetComponent<Skeleton>();
    // What the show lists, there from the start even while the skin is on its way.
    for (int id = 1; id <= 3; ++id) {
        const std::string n = std::to_string(id);
        Node* shoe = FindDeep(f.root, "Shoe" + n);
        if (!shoe) shoe = Node::Create("Shoe" + n, f.root);
        auto* r = shoe->GetComponent<SkinnedMeshRenderer>();
        if (!r) {
            r = shoe->AddComponent<SkinnedMeshRenderer>();
            r->bones = skeleton->bones;
        }
        auto* skin = shoe->AddComponent<WornShoeSkin>();
        skin->customer = std::clamp(customer, 1, 2);
        skin->shoeId = id;
        f.shoeList.push_back(r);
        Node* right = FindDeep(f.root, "DiamondsR" + n);
        Node* left = FindDeep(f.root, "DiamondsL" + n);
        f.shoeDiamondR.push_back(right ? right : Node::Create("DiamondsR" + n, footR));
        f.shoeDiamondL.push_back(left ? left : Node::Create("DiamondsL" + n, footL));
    }
    // She wears the first model until the show picks one.
    for (size_t i = 1; i < 3; ++i) {
        f.shoeList[i]->GetNode()->SetActive(false);
        f.shoeDiamondR[i]->SetActive(false);
        f.shoeDiamondL[i]->SetActive(false);
    }
    f.animator = AddAnimator(f.root, ShowController());
    f.prepareShoe = [c = std::clamp(customer, 1, 2)](int id) { PrepareWornShoe(c, id); };
    return f;
}

Node* CreatePosingFigure(int customer, Node* parent) {
    EndFigure f = CreateEndFigure(customer, parent);
    f.animator->controller = PosesController();
    // She stays in the first model: built now on the worker, ready when the stage shows.
    f.prepareShoe(1);
    return f.root;
}

}  // namespace content::characters
