/*
 * Dresses a figure in one shoe model, puts the painted material and the chosen stones on it, and
 * fires three random pose triggers. SetCurrentShow comes first: it records the shown id and
 * renderer that the material, stone and glint methods work on. SetDiamonds tries to place the
 * stones at once, and LateUpdate repeats the try while a gem holder is still empty. GlintDiamonds
 * copies the materials the gems wear at that moment, so it belongs after the stones are in; a
 * later dressing would replace the flashing copies.
 */
#include "customer/role_show.h"

#include <map>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/resources/resources.h"
#include "platform/tween/tween.h"

namespace game {

namespace {

// Skips an index past the end or an empty reference, so the diamond lists may be shorter than
// shoeList. For a list of components, the node carrying the component is switched.
template <class T>
void SetNodeActive(std::vector<platform::Ref<T>>& list, size_t i, bool active) {
    if (i >= list.size() || !list[i]) return;
    if constexpr (std::is_same_v<T, platform::Node>)
        list[i]->SetActive(active);
    else
        list[i]->GetNode()->SetActive(active);
}

}  // namespace

void RoleShow::Start() {
    if (!m_animator) m_animator = GetNode()->GetComponentInChildren<platform::anim::Animator>(true);
}

void RoleShow::SetCurrentShow(int id) {
    for (size_t i = 0; i < shoeList.size(); ++i) {
        SetNodeActive(shoeList, i, false);
        SetNodeActive(shoeDiamondR, i, false);
        SetNodeActive(shoeDiamondL, i, false);
    }
    // Ids count from 1. After a bad one every shoe stays hidden and the cleared fields make the
    // material, stone and glint methods return early.
    if (id < 1 || id > static_cast<int>(shoeList.size()) || !shoeList[id - 1]) {
        platform::Log("RoleShow: no shoe model " + std::to_string(id));
        currentMR = nullptr;
        shownId = 0;
        return;
    }
    shownId = id;
    glinted = false;
    // Runs before the nodes are switched on, so the model is readied before it shows.
    if (prepareShoe) prepareShoe(id);
    size_t i = static_cast<size_t>(id - 1);
    SetNodeActive(shoeList, i, true);
    SetNodeActive(shoeDiamondR, i, true);
    SetNodeActive(shoeDiamondL, i, true);
    currentMR = shoeList[i];
}

void RoleShow::SetShoeMaterial(platform::MaterialPtr material, int id) {
    if (!currentMR || !material) {
        platform::Log("RoleShow: no shown shoe or no painted material");
        return;
    }
    // A copy of the slot list is changed and set back whole, which keeps the materials in the
    // other slots.
    std::vector<platform::MaterialPtr> materials = currentMR->SharedMaterials();
    // The slot follows the id passed in, not shownId, so callers pass the id they gave to
    // SetCurrentShow.
    size_t slot = id == 2 ? 1 : 0;
    // A shoe whose skin has not joined yet has no slots: the empty ones it gets now are
    // filled from the model when it joins, the painted one is kept.
    if (slot >= materials.size()) materials.resize(slot + 1);
    materials[slot] = std::move(material);
    currentMR->SetSharedMaterials(std::move(materials));
}

void RoleShow::SetDiamonds(std::vector<int> kinds) {
    diamondKinds = std::move(kinds);
    // Call this after SetCurrentShow: with no shoe shown ApplyDiamonds returns true, and nothing
    // stays pending for a shoe picked later.
    diamondsPending = !ApplyDiamonds();
}

void RoleShow::LateUpdate() {
    if (diamondsPending) diamondsPending = !ApplyDiamonds();
}

// Gives the gems of the shown shoes the mesh and materials of the kinds set in their
// holes; false while the figure's gems have not joined yet (they come with her skin).
bool RoleShow::ApplyDiamonds() {
    // Nothing to wear counts as done, which ends the retries.
    if (shownId < 1 || diamondKinds.empty()) return true;
    const size_t shoe = static_cast<size_t>(shownId - 1);
    struct Look {
        platform::MeshPtr mesh;
        std::vector<platform::MaterialPtr> materials;
    };
    // A stone of each kind as the diamond step sets it, made once under a hidden node
    // to read its look from, and dropped.
    std::map<int, Look> looks;
    platform::Node* scratch = nullptr;
    // The entry is added before the stone is loaded, so a kind without a usable stone is tried and
    // logged once per call and keeps a null mesh, which the loop below skips. Returned references
    // stay valid as kinds are added, because std::map does not move its elements.
    auto lookOf = [&](int kind) -> const Look& {
        auto [it, added] = looks.try_emplace(kind);
        if (!added) return it->second;
        if (!scratch) {
            scratch = platform::Node::Create("StoneLooks", GetNode());
            scratch->SetActive(false);
        }
        const std::string path = "Items/Diamond" + std::to_string(kind);
        platform::Node* stone = platform::Resources::Instantiate(path, scratch);
        auto* r = stone ? stone->GetComponentInChildren<platform::MeshRenderer>(true) : nullptr;
        auto* f = r ? r->GetNode()->GetComponent<platform::MeshFilter>() : nullptr;
        if (f && f->sharedMesh)
            it->second = {f->sharedMesh, r->SharedMaterials()};
        else
            platform::Log("RoleShow: no stone \"" + path + "\" to wear; the stock gem stays");
        return it->second;
    };
    bool dressed = true;
    for (auto* list : {&shoeDiamondR, &shoeDiamondL}) {
        if (shoe >= list->size() || !(*list)[shoe]) continue;
        platform::Node* holder = (*list)[shoe].Get();
        // An empty holder makes the result false, but the loop goes on, so the other shoe is
        // dressed now and simply dressed again on the next try.
        if (holder->ChildCount() == 0) {
            dressed = false;
            continue;
        }
        if (holder->ChildCount() != diamondKinds.size())
            platform::Log("RoleShow: " + std::to_string(diamondKinds.size()) + " stones set for " +
                          std::to_string(holder->ChildCount()) + " holes of " + holder->name);
        // Stops at the shorter of the two: 5 kinds for 7 holes fill holes 0 to 4, and the last two
        // keep their stock gem.
        for (size_t g = 0; g < holder->ChildCount() && g < diamondKinds.size(); ++g) {
            // A kind of 0 or less leaves the gem in this hole as it is.
            if (diamondKinds[g] <= 0) continue;
            platform::Node* gem = holder->GetChild(g);
            auto* filter = gem->GetComponent<platform::MeshFilter>();
            auto* renderer = gem->GetComponent<platform::MeshRenderer>();
            const Look& look = lookOf(diamondKinds[g]);
            if (!filter || !renderer || !look.mesh) continue;
            filter->sharedMesh = look.mesh;
            renderer->SetSharedMaterials(look.materials);
        }
    }
    if (scratch) platform::Destroy(scratch);
    return dressed;
}

void RoleShow::GlintDiamonds() {
    namespace tw = platform::tween;
    // Once a show: the stones keep their own materials from the first flash on.
    if (shownId < 1 || glinted) return;
    // Set even when no gem has joined yet, so gems that come later get no flash until
    // SetCurrentShow clears it.
    glinted = true;
    const size_t shoe = static_cast<size_t>(shownId - 1);
    for (auto* list : {&shoeDiamondR, &shoeDiamondL}) {
        if (shoe >= list->size() || !(*list)[shoe]) continue;
        platform::Node* holder = (*list)[shoe].Get();
        for (size_t g = 0; g < holder->ChildCount(); ++g) {
            platform::Node* gem = holder->GetChild(g);
            auto* renderer = gem->GetComponent<platform::MeshRenderer>();
            if (!renderer) continue;
            // Its own materials, so its flash is its own (the kinds share theirs).
            std::vector<platform::MaterialPtr> own;
            for (const auto& m : renderer->SharedMaterials())
                own.push_back(m ? std::make_shared<platform::Material>(*m) : m);
            renderer->SetSharedMaterials(own);
            // The index starts again for each holder, so both shoes flash in step: gem 0 at once,
            // gem 3 after 0.21 s.
            const float delay = kGlintStagger * static_cast<float>(g);
            // 0: lit for the show, 1: the top of the flash, facets near white.
            std::vector<platform::Color> tints;
            for (const auto& m : own) tints.push_back(m ? m->GetColor() : platform::Color::White());
            // Captures copies, because the tweens call it after this method has returned. Colours
            // are worked out from the saved tints, so gains do not pile up from frame to frame. At
            // t = 0.5 the sparkle is 1.8 + 3.2 * 0.5 = 3.4 and the gain 1.25 + 0.95 * 0.5 = 1.725.
            auto flash = [own, tints](float t) {
                for (size_t k = 0; k < own.size(); ++k) {
                    if (!own[k]) continue;
                    own[k]->SetFloat("_Sparkle", kShowSparkle + (kGlintSparkle - kShowSparkle) * t);
                    const platform::Color c = tints[k];
                    const float gain = kShowBrightness + (kGlintBrightness - kShowBrightness) * t;
                    own[k]->SetColor(platform::Color(c.r * gain, c.g * gain, c.b * gain, c.a));
                }
            };
            // Gives the show look at once, without waiting for the delay; the falling tween ends
            // on these same values.
            flash(0);
            platform::Ref<platform::Node> ref(gem);
            tw::DoValue(0.f, 1.f, 0.15f, flash)
                .SetDelay(delay)
                .SetTarget(gem)
                .OnComplete([flash, ref] {
                    if (ref) tw::DoValue(1.f, 0.f, 0.45f, flash).SetTarget(ref.Get());
                });
            // Read before the swelling starts, so the second tween returns the gem to its own
            // scale.
            const platform::Vec3 size = gem->LocalScale();
            tw::DoScale(gem, size * kGlintSwell, 0.15f)
                .SetDelay(delay)
                .SetEase(platform::tween::Ease::OutQuad)
                .OnComplete([size, ref] {
                    if (ref) tw::DoScale(ref.Get(), size, 0.3f).SetEase(platform::tween::Ease::InOutSine);
                });
        }
    }
}

void RoleShow::ShowPose() {
    StartRoutine(PoseRoutine());
}

// Fires at the start and after each of two half-second waits. A drawn pose leaves the list, so
// none repeats within a run: index 1 of 1..5 gives pose 2, and index 1 again then gives pose 3.
platform::Routine RoleShow::PoseRoutine() {
    std::vector<int> left{1, 2, 3, 4, 5};
    for (int shown = 0; shown < 3; ++shown) {
        if (shown > 0) co_await platform::Wait(0.5f);
        // The upper end is left out, so the index fits the shrinking list: 0 to 4, then 0 to 3,
        // then 0 to 2.
        int index = platform::GetRandom().Range(0, static_cast<int>(left.size()));
        int pose = left[static_cast<size_t>(index)];
        left.erase(left.begin() + index);
        posesFired.push_back(pose);
        if (m_animator) m_animator->SetTrigger("Pose" + std::to_string(pose));
    }
}

}  // namespace game
