/*
 * Sets stones into the heel's holes and keeps count until the heel is full. The holes come from
 * SetHeelHole, and StartImbueDiamond then opens input. A held finger either lets Update time the
 * dips of Imbue, or TweezerMove casts a ray that snaps the held stone to a hole and ClickUp leaves
 * it there. Both ways switch off the hole's collider, which marks it as taken, record the kind in
 * setKinds and end in CountSet, which moves the panel's bar and calls FullShow at the last stone.
 */
#include "phases/diamond/imbue_diamond.h"

#include "customer/customer_panel.h"
#include "flow/game_manager.h"
#include "phases/diamond/imbue_diamond_panel.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics3d/collider.h"
#include "platform/physics3d/physics3d.h"
#include "platform/resources/resources.h"
#include "platform/tween/tween.h"
#include "ui/play_ui.h"

namespace game {

namespace tw = platform::tween;
using platform::Node;
using platform::Vec3;

namespace {

PlayUI* Hud() {
    GameManager* gm = GameManager::instance.Get();
    return gm ? gm->playUI.Get() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- set-up

void ImbueDiamond::SetCurrentData(int id) {
    // Model 1 keeps the scene's pose of the tweezers.
    struct Pose {
        Vec3 position, euler;
    };
    static const Pose poses[] = {{Vec3(-0.042f, 0.066f, -0.096f), Vec3(126.259f, 63.125f, -130.013f)},
                                 {Vec3(0.0698f, 0.0522f, -0.0257f), Vec3(104.115f, 76.061f, 9.5779f)}};
    if ((id == 2 || id == 3) && tweezers) {
        tweezers->SetLocalPosition(poses[id - 2].position);
        tweezers->SetLocalEulerAngles(poses[id - 2].euler);
    }
    if (id >= 1 && id <= int(completeFxList.size()))
        completeFx = completeFxList[id - 1];
    else
        platform::Log("ImbueDiamond: no completion effect for model " + std::to_string(id));
}

void ImbueDiamond::SetShoe(Node* s) {
    shoe = s;
    if (s && shoePosition) s->SetParent(shoePosition.Get(), true);
}

void ImbueDiamond::SetHeelHole(Node* hole) {
    heelHole = hole;
    if (!hole) return;
    hole->SetActive(true);
    // The count comes from the direct children of the first child, and setKinds gets one zero per
    // hole; a heel without children gives 0 and an empty list.
    diamondMaxCount = hole->ChildCount() > 0 ? int(hole->GetChild(0)->ChildCount()) : 0;
    setKinds.assign(static_cast<size_t>(diamondMaxCount), 0);
}

void ImbueDiamond::Show() {
    GetNode()->SetActive(true);
}

void ImbueDiamond::Hide() {
    GetNode()->SetActive(false);
}

void ImbueDiamond::Start() {
    imbueCount = 0;
    if (PlayUI* hud = Hud()) imbueUI = hud->imbueUI;
    // Hides only the effect already picked, so SetCurrentData has to run before this for the
    // effect to stay hidden until FullShow.
    if (completeFx) completeFx->SetActive(false);
    if (DropPoint) DropPoint->SetActive(false);
    isAutoImbue = true;
    const platform::Vec2 screen = platform::Engine::Get().ScreenSize();
    limitPonitMin = -screen;
    limitPonitMax = screen;
    if (tweezers) startPos = tweezers->Position();
}

void ImbueDiamond::StartImbueDiamond() {
    if (heelHole) heelHole->SetActive(true);
    if (!imbueUI)
        if (PlayUI* hud = Hud()) imbueUI = hud->imbueUI;
    if (imbueUI) {
        imbueUI->Show();
        imbueUI->NoSelectOther(1);
    }
    UpdateDiamondParent(diamondPos.Get());
    isStart = true;
}

void ImbueDiamond::SelectDiamond(int id) {
    diamondId = id;
    platform::Log("SelectDiamond  " + std::to_string(id));
    if (Node* held = currentDiamond.Get()) {
        held->SetActive(false);  // gone from view now, destroyed at the end of the frame
        platform::Destroy(held);
    }
    // Cleared by hand because the node lives until the end of the frame; otherwise Diamond() would
    // return the old stone instead of creating the new kind.
    currentDiamond.Reset();
    UpdateDiamondParent(diamondPos.Get());
    if (imbueUI) imbueUI->NoSelectOther(id);
}

// ---------------------------------------------------------------- diamonds

Node* ImbueDiamond::Diamond() {
    if (currentDiamond) return currentDiamond.Get();
    Node* d = platform::Resources::Instantiate(TemplatePath(), diamondPos.Get());
    if (!d) {
        platform::Log("ImbueDiamond: no diamond template \"" + TemplatePath() + "\"");
        return nullptr;
    }
    currentDiamond = d;
    return d;
}

void ImbueDiamond::UpdateDiamondParent(Node* parent) {
    Node* d = Diamond();
    if (!d || !parent) return;
    d->SetParent(parent, false);
    d->SetLocalPosition(Vec3(0));
    d->SetLocalScale(Vec3(1));
    // The stone is turned differently about z in its two places: 180 in the tweezers' holder, 90
    // in a hole, as in PutDownDiamond.
    d->SetLocalEulerAngles(parent == diamondPos.Get() ? Vec3(0, 0, 180) : Vec3(0, 0, 90));
}

platform::Collider* ImbueDiamond::GetCurrentHole() const {
    if (!heelHole || heelHole->ChildCount() == 0) return nullptr;
    std::vector<platform::Collider*> colliders;
    heelHole->GetChild(0)->GetComponentsInChildren(colliders);
    // Setting a stone disables its hole's collider, so the first enabled one is the next free
    // hole; null means none is left.
    for (platform::Collider* c : colliders)
        if (c->Enabled()) return c;
    return nullptr;
}

// The automatic way puts a fresh copy in the hole; the stone in the tweezers stays there for the
// next dip.
void ImbueDiamond::PutDownDiamond(Node* diamondHole) {
    if (!diamondHole) return;
    Node* d = platform::Resources::Instantiate(TemplatePath(), diamondHole);
    if (!d) {
        platform::Log("ImbueDiamond: no diamond template \"" + TemplatePath() + "\"");
        return;
    }
    d->SetLocalPosition(Vec3(0));
    d->SetLocalEulerAngles(Vec3(0, 0, 90));
    d->SetLocalScale(Vec3(1));
    if (d->ChildCount() > 0) d->GetChild(0)->SetActive(true);
    if (diamondHole->ChildCount() > 0) diamondHole->GetChild(0)->SetActive(false);
    RecordSet(diamondHole);
}

void ImbueDiamond::RecordSet(Node* hole) {
    // Which hole of the heel it is: the one under the holes' node that holds it.
    Node* holes = heelHole && heelHole->ChildCount() > 0 ? heelHole->GetChild(0) : nullptr;
    // Climbs from the given node to the direct child of the holes' node, since the collider may
    // sit deeper; that child's sibling index is the slot in setKinds.
    Node* h = hole;
    while (h && h->Parent() != holes) h = h->Parent();
    if (holes && h && h->SiblingIndex() < setKinds.size()) setKinds[h->SiblingIndex()] = diamondId;
}

// ---------------------------------------------------------------- automatic setting

void ImbueDiamond::ClickDown() {
    if (!isStart) return;
    platform::Log("ClickDownClickDownClickDown");
    isClickDown = true;
    // A full timer makes the first dip start on the next Update, without a 0.3 s wait.
    timer = duration;
}

void ImbueDiamond::Update() {
    if (!isStart || !isAutoImbue || !isClickDown) return;
    timer += platform::GetTime().deltaTime;
    if (timer > duration) {
        Imbue();
        timer = 0;
    }
}

void ImbueDiamond::Imbue() {
    // currentHole counts automatic dips alone, so after a mix of both modes it stays below the
    // maximum and the lack of a free hole ends the dips instead.
    if (currentHole == diamondMaxCount || !tweezers || isImbuing) return;
    platform::Collider* hole = GetCurrentHole();
    if (!hole) return;
    isImbuing = true;
    const Vec3 holeAt = hole->GetNode()->Position();
    // Level with the hole in x and y but at the tweezers' present depth: the first move lines them
    // up, the second goes straight in along z. At 0.09 s and 0.06 s they land after 0.15 s, within
    // the 0.3 s between dips.
    const Vec3 lift(holeAt.x, holeAt.y, tweezers->Position().z);
    // The component or the hole may be gone when a move ends, so the callbacks hold references and
    // test them.
    platform::Ref<ImbueDiamond> self(this);
    platform::Ref<platform::Collider> holeRef(hole);
    Node* t = tweezers.Get();
    tw::DoMove(t, lift, duration * 0.3f).OnComplete([self, holeRef, holeAt, lift] {
        if (!self) return;
        if (!self->tweezers) {
            self->isImbuing = false;
            return;
        }
        tw::DoMove(self->tweezers.Get(), holeAt, self->duration * 0.2f)
            .OnComplete([self, holeRef, lift] {
                if (!self) return;
                // Releasing the finger does not stop a dip under way; the stone still lands and
                // counts.
                self->isImbuing = false;
                ++self->currentHole;
                ++self->imbueCount;
                // The parent sits at the origin, so the lift point's world coordinates are
                // also the local ones.
                if (self->tweezers) tw::DoLocalMove(self->tweezers.Get(), lift, 0.06f);
                if (platform::Collider* h = holeRef.Get()) {
                    h->SetEnabled(false);
                    self->PutDownDiamond(h->GetNode());
                }
                self->CountSet();
            });
    });
}

void ImbueDiamond::CountSet() {
    // The zero test guards the division. 3 stones of 12 give 0.25; the last one gives exactly 1,
    // which the panel tests for.
    if (imbueUI && diamondMaxCount > 0) imbueUI->UpdateProgress(float(imbueCount) / diamondMaxCount);
    if (imbueCount == diamondMaxCount) FullShow();
}

// ---------------------------------------------------------------- manual setting

Vec3 ImbueDiamond::AdjustViewPos(const platform::Camera* mainCamera, const Vec3& currentPos,
                                 const Vec3& lastPos, float offset) {
    if (!mainCamera) return currentPos;
    // Tweezers already past the margin may still come back towards it.
    return mainCamera->HoldInViewBand(currentPos, lastPos, offset);
}

void ImbueDiamond::TweezerMove(platform::Vec2 offset) {
    if (isAutoImbue || !tweezers) return;
    const float width = platform::Engine::Get().ScreenSize().x;
    if (width <= 0) return;
    // Both axes are divided by the width so a drag keeps its direction: 216 pixels on a screen
    // 1080 wide give 0.2 * 0.5 = 0.1 units.
    const Vec3 d = Vec3(offset.x / width, offset.y / width, 0) * moveSpeed;
    const Vec3 last = tweezers->Position();
    tweezers->SetPosition(AdjustViewPos(platform::Camera::Main(), last + d, last, 0.06f));
    EmittingRay();
}

void ImbueDiamond::EmittingRay() {
    if (!isStart || imbueCount == diamondMaxCount || !tweezers) return;
    platform::Ray ray{tweezers->Position(), tweezers->TransformDirection(Vec3(0, -1, 0))};
    auto hit = platform::Physics3D::Get().Raycast(ray);
    if (hit && isClickDown && hit->node && hit->node->tag == "HeelHole") {
        currentPos = hit->collider;
        UpdateDiamondParent(hit->node);
        if (DropPoint) DropPoint->SetActive(false);
        return;
    }
    if (hit && isClickDown) {
        if (DropPoint) {
            DropPoint->SetActive(true);
            DropPoint->SetPosition(hit->point);
        }
    } else if (DropPoint) {
        DropPoint->SetActive(false);
    }
    UpdateDiamondParent(diamondPos.Get());
}

void ImbueDiamond::ClickUp() {
    if (!isStart) return;
    isClickDown = false;
    if (isAutoImbue) return;
    Node* held = currentDiamond.Get();
    // currentPos still names the last hole after the ray has left it, so the stone's parent
    // decides whether it is snapped in right now.
    if (currentPos && held && held->Parent() != diamondPos.Get()) {
        Node* hole = currentPos->GetNode();
        if (hole->ChildCount() > 0) hole->GetChild(0)->SetActive(false);
        if (held->ChildCount() > 0) held->GetChild(0)->SetActive(true);
        currentPos->SetEnabled(false);
        RecordSet(hole);
        // Lets go of the set stone before the last line, where Diamond() then makes a new one;
        // otherwise that line would pull the stone back out of the hole.
        currentDiamond.Reset();
        currentPos.Reset();
        ++imbueCount;
        platform::Log("diamondMaxCount" + std::to_string(diamondMaxCount));
        CountSet();
    }
    if (DropPoint) DropPoint->SetActive(false);
    UpdateDiamondParent(diamondPos.Get());
}

// ---------------------------------------------------------------- completion

void ImbueDiamond::FullShow() {
    if (PlayUI* hud = Hud(); hud && hud->customerUI) hud->customerUI->ShowEmoji();
    if (completeFx) completeFx->SetActive(true);
    if (!tweezers) {
        if (imbueUI) imbueUI->NextBtnOnClick();
        return;
    }
    // Ends the lift begun by the last automatic dip before the position is read for the
    // withdrawal.
    tw::CompleteTweens(tweezers.Get());
    platform::Ref<ImbueDiamond> self(this);
    tw::DoMove(tweezers.Get(), tweezers->Position() + Vec3(-0.3f, 0, 0), 2).OnComplete([self] {
        if (!self) return;
        if (self->tweezers) self->tweezers->SetActive(false);
        if (self->imbueUI) self->imbueUI->NextBtnOnClick();
    });
}

}  // namespace game
