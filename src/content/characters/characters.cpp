#include "content/characters/characters.h"

#include <algorithm>
#include <string>

#include "content/characters/rig.h"
#include "content/characters/shoe_fit.h"
#include "platform/anim/animator.h"
#include "platform/core/node.h"
#include "platform/render/skeleton.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/resources/resources.h"

namespace content::characters {

using namespace platform;
using platform::model::Model;
using platform::model::ModelLibrary;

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

anim::Animator* AddAnimator(Node* root, std::shared_ptr<const anim::AnimatorController> controller) {
    auto* skeleton = root->AddComponent<Skeleton>();
    for (const BoneDef& b : kBones) {
        Node* n = FindDeep(root, b.name);
        skeleton->bones.emplace_back(n);
    }
    auto* animator = root->AddComponent<anim::Animator>();
    animator->controller = std::move(controller);
    animator->Advance(0);
    return animator;
}

int PaintedSlot(int shoeId) {
    return shoeId == 2 ? 1 : 0;
}

Model BuildEndFigureModel(int customer) {
    const std::string body = Numbered("Customer", customer);
    model::ModelPtr base = ModelLibrary::Get(body);
    Model m;
    m.name = Numbered("EndFigure", customer);
    if (!base || base->Empty()) return m;
    // Her body as in the shop, without her own pumps.
    for (const model::ModelPart& part : base->parts)
        if (part.name != "Shoes") m.parts.push_back(part);
    for (int id = 1; id <= 3; ++id) AddWornShoe(m, id);
    return m;
}

void RegisterCharacters() {
    for (int c = 1; c <= 2; ++c)
        ModelLibrary::Register(Numbered("Customer", c), [c] { return BuildCustomerModel(c); }, "Characters");
    for (int c = 1; c <= 2; ++c)
        ModelLibrary::Register(Numbered("EndFigure", c), [c] { return BuildEndFigureModel(c); }, "Characters");
    for (int c = 1; c <= 2; ++c) {
        Resources::RegisterTemplate(Numbered("Characters/Customer", c),
                                    Template{Numbered("Customer", c), [c](Node* p) { return CreateCustomer(c, p); }});
        Resources::RegisterTemplate(Numbered("Characters/EndFigure", c),
                                    Template{Numbered("EndFigure", c), [c](Node* p) { return CreateEndFigure(c, p).root; }});
        Resources::RegisterTemplate(Numbered("Characters/Posing", c),
                                    Template{Numbered("Posing", c), [c](Node* p) { return CreatePosingFigure(c, p); }});
    }
}

Node* CreateCustomer(int customer, Node* parent) {
    Node* root = ModelLibrary::Instantiate(Numbered("Customer", customer), parent);
    if (root) AddAnimator(root, ShopController());
    return root;
}

EndFigure CreateEndFigure(int customer, Node* parent) {
    EndFigure f;
    f.root = ModelLibrary::Instantiate(Numbered("EndFigure", customer), parent);
    if (!f.root) return f;
    for (int id = 1; id <= 3; ++id) {
        Node* shoe = FindDeep(f.root, "Shoe" + std::to_string(id));
        f.shoeList.push_back(shoe ? shoe->GetComponent<SkinnedMeshRenderer>() : nullptr);
        f.shoeDiamondR.push_back(FindDeep(f.root, "DiamondsR" + std::to_string(id)));
        f.shoeDiamondL.push_back(FindDeep(f.root, "DiamondsL" + std::to_string(id)));
    }
    f.animator = AddAnimator(f.root, ShowController());
    return f;
}

Node* CreatePosingFigure(int customer, Node* parent) {
    Node* root = ModelLibrary::Instantiate(Numbered("EndFigure", customer), parent);
    if (!root) return nullptr;
    // She wears the first shoe model.
    for (int id = 2; id <= 3; ++id)
        for (const char* n : {"Shoe", "DiamondsL", "DiamondsR"})
            if (Node* x = FindDeep(root, n + std::to_string(id))) x->SetActive(false);
    AddAnimator(root, PosesController());
    return root;
}

}  // namespace content::characters
