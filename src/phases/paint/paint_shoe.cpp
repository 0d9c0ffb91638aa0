/*
 * Runs the painting of one shoe model, from its opening to the peeled sticker. SetCurrentData has
 * to come before Start, which takes over the chosen model's parts once and sets the goal on the
 * panel. StartPanit plays the opening and ends in OpeningDone, which brings out the panel and
 * tools. After that SetPanitColor arms painting, BrushMove and UpdateBrushZ place the brush, and
 * ClickDown and ClickUp switch its hit emitter. StopPanit stores the painted material for
 * GetPanitMaterial and sets isStopped, which keeps a late OpeningDone from acting.
 */
#include "phases/paint/paint_shoe.h"

#include <algorithm>

#include "flow/game_manager.h"
#include "flow/game_scene.h"
#include "phases/paint/color_palette.h"
#include "phases/paint/high_heel_data.h"
#include "phases/paint/paint_shoe_panel.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/deform/bend_deformer.h"
#include "platform/paint/line_hit_emitter.h"
#include "platform/paint/reference_color.h"
#include "platform/paint/sphere_brush.h"
#include "platform/physics3d/collider.h"
#include "platform/physics3d/physics3d.h"
#include "platform/render/renderer.h"
#include "platform/tween/tween.h"
#include "ui/play_ui.h"

namespace game {

namespace tw = platform::tween;
using platform::Vec3;

namespace {

PaintShoePanel* PanelFromHud() {
    GameManager* gm = GameManager::instance.Get();
    return gm && gm->playUI ? gm->playUI->paintUI.Get() : nullptr;
}

// Palette colour of a 0-based index, if the palette has it.
bool PaletteColor(int index, platform::Color& out) {
    // On failure out is left untouched, so callers use it only after true. Colour id 2 is index 1
    // here.
    ColorPalette* palette = ColorPalette::instance.Get();
    if (!palette || index < 0 || index >= int(palette->colors.size())) return false;
    out = palette->colors[index];
    return true;
}

}  // namespace

// ---------------------------------------------------------------- set-up

void PaintShoe::SetCurrentData(int id) {
    currentDataId = id;
    for (auto& data : shoeList)
        if (data) data->GetNode()->SetActive(false);
    if (id < 1 || id > int(shoeList.size()) || !shoeList[id - 1]) {
        platform::Log("PaintShoe: no shoe model " + std::to_string(id));
        return;
    }
    shoeList[id - 1]->GetNode()->SetActive(true);
}

void PaintShoe::Start() {
    paintUI = PanelFromHud();
    if (paintTool) paintTool->SetActive(false);
    if (brush) {
        brushHit = brush->GetComponent<platform::paint::LineHitEmitter>();
        brushPaint = brush->GetComponent<platform::paint::SphereBrush>();
        // The emitter starts off, so the brush can appear in OpeningDone without painting before a
        // press.
        if (brushHit) brushHit->SetEnabled(false);
        brush->SetActive(false);
    }

    if (currentDataId >= 1 && currentDataId <= int(shoeList.size()) && shoeList[currentDataId - 1]) {
        HighHeelData* data = shoeList[currentDataId - 1].Get();
        shoe = data->GetNode();
        heel = data->heel;
        heelHole = data->heelHole;
        sticker = data->sticker;
        sticketMask = data->sticketMask;
        draw = data->draw;
    }
    isPostSticker = bool(sticker);

    if (heel) heel->SetActive(false);
    if (heelHole) heelHole->SetActive(false);
    if (isPostSticker) {
        sticker->GetNode()->SetActive(false);
        if (sticketMask) sticketMask->SetActive(false);
    }

    currrentBrushID = 2;
    // SetPanitColor swaps one entry of this list and hands the whole list back, keeping the other
    // slots.
    if (paintBrush) curBrush = paintBrush->SharedMaterials();

    // Per model: the required share and the target colour.
    struct ModelGoal {
        float fullMaxValue;
        int colorIndex;
    };
    // colorIndex is 0-based: model 1 gets colors[1], which is colour id 2. fullMaxValue is the
    // percentage that must no longer show the base colour: for model 1, a base share of 90 % sends
    // the bar to 10 / 25 = 0.4.
    static constexpr ModelGoal goals[] = {{25, 1}, {40, 3}, {30, 2}};
    if (currentDataId >= 1 && currentDataId <= 3) {
        const ModelGoal& goal = goals[currentDataId - 1];
        if (paintUI) paintUI->fullMaxValue = goal.fullMaxValue;
        platform::Color c;
        if (targetColor && PaletteColor(goal.colorIndex, c)) targetColor->SetColor(c);
    }
    if (paintUI) paintUI->currentColor = targetColor;
}

void PaintShoe::Update() {
    if (isShowEmojiFx || !paintUI || !paintUI->isComplete(0.3f)) return;
    isShowEmojiFx = true;
    if (GameScene* scene = GameScene::instance.Get()) scene->ShowEmoji();
}

// ---------------------------------------------------------------- opening

void PaintShoe::StartPanit() {
    StartRoutine(ShowAnimation());
}

platform::Routine PaintShoe::ShowAnimation() {
    // 1. The heel slides in to its place.
    if (platform::Node* h = heel.Get()) {
        h->SetActive(true);
        const Vec3 start = h->LocalPosition();
        float timer = 0;
        // heel is tested each frame because the node can be destroyed while the routine waits.
        while (timer < 0.5f && heel) {
            timer += platform::GetTime().deltaTime;
            heel->SetLocalPosition(glm::mix(start, Vec3(0), std::min(timer / 0.5f, 1.f)));
            co_await platform::EndOfFrame();
        }
        if (heel) heel->SetLocalPosition(Vec3(0));
    }
    co_await platform::Wait(0.1f);

    // 2. One spin.
    if (platform::Node* s = shoe.Get()) {
        // Raw angles are mixed, which gives a full turn; as orientations the two ends are the
        // same.
        const Vec3 start = s->EulerAngles(), end = start + Vec3(0, 360, 0);
        float timer = 0;
        while (timer < 0.5f && shoe) {
            timer += platform::GetTime().deltaTime;
            shoe->SetEulerAngles(glm::mix(start, end, std::min(timer / 0.5f, 1.f)));
            co_await platform::EndOfFrame();
        }
        if (shoe) shoe->SetEulerAngles(end);
    }
    co_await platform::Wait(0.2f);

    // 3. The sticker settles: it arrives after a quarter second, flattens over a half.
    if (isPostSticker && sticker) {
        platform::Node* n = sticker->GetNode();
        n->SetActive(true);
        const float startAngle = sticker->Angle();
        const Vec3 startPos = n->LocalPosition();
        float timer = 0;
        while (timer < 0.5f && sticker) {
            timer += platform::GetTime().deltaTime;
            // At 0.125 s the position is halfway and the angle has lost a quarter; from 0.25 s on
            // the position stays at 0 while the angle goes on.
            sticker->GetNode()->SetLocalPosition(
                glm::mix(startPos, Vec3(0), std::min(2 * timer / 0.5f, 1.f)));
            sticker->SetAngle(startAngle + (0 - startAngle) * std::min(timer / 0.5f, 1.f));
            co_await platform::EndOfFrame();
        }
        if (sticker) sticker->SetAngle(0);
    }

    // 4. The camera closes in; 5. the tools appear when it has turned.
    platform::Camera* cam = platform::Camera::Main();
    // Without a camera there is no tween to call OpeningDone, so it is called directly to bring
    // out the tools.
    if (!cam) {
        platform::Log("PaintShoe: no main camera to move");
        OpeningDone();
        co_return;
    }
    platform::Node* camNode = cam->GetNode();
    // Move and turn run side by side for 0.5 s. The Ref is tested because the step may be gone
    // when the turn ends.
    tw::NewSequence()
        .Append(tw::DoMove(camNode, Vec3(0.01f, 0.28f, -0.44f), 0.5f))
        .Join(tw::DoRotate(camNode, Vec3(26.738f, 0, 0), 0.5f)
                  .OnComplete([self = platform::Ref<PaintShoe>(this)] {
                      if (self) self->OpeningDone();
                  }));
}

void PaintShoe::OpeningDone() {
    if (isStopped) return;
    if (paintUI) {
        paintUI->Show();
        // Also runs the chosen colour button's own click handler, besides deselecting the others.
        paintUI->NoSelectOtherBtns(currrentBrushID);
    }
    if (paintTool) paintTool->SetActive(true);
    if (brush) brush->SetActive(true);
}

// ---------------------------------------------------------------- painting

void PaintShoe::SetPanitColor(int id) {
    // From now on ClickDown may enable the emitter. A finger already down starts painting only at
    // its next press.
    isSetColor = true;
    platform::Color c;
    if (brushPaint && PaletteColor(id - 1, c)) brushPaint->color = c;
    else platform::Log("PaintShoe: no palette colour " + std::to_string(id));
    if (id >= 1 && id <= int(brushHeads.size()) && curBrush.size() > 2) {
        curBrush[2] = brushHeads[id - 1];
        if (paintBrush) paintBrush->SetSharedMaterials(curBrush);
    }
    if (paintUI) paintUI->NoSelectOtherBtns(id);
}

Vec3 PaintShoe::AdjustViewPos(const platform::Camera* camera, const Vec3& candidate,
                              const Vec3& current, float margin) {
    if (!camera) return candidate;
    // A brush already past the margin (the camera moved, the surface probe took it there)
    // may still come back; otherwise it could never move along that axis again.
    return camera->HoldInViewBand(candidate, current, margin);
}

void PaintShoe::BrushMove(platform::Vec2 offset) {
    if (!brush) return;
    const float width = platform::Engine::Get().ScreenSize().x;
    if (width <= 0) return;
    // Both axes are divided by the width, so equal finger travel gives equal brush travel. At
    // width 1000 an offset of (100, 50) moves the brush by (0.028, 0.014).
    const Vec3 d = Vec3(offset.x / width, offset.y / width, 0) * moveSpeed;
    const Vec3 current = brush->Position();
    brush->SetPosition(AdjustViewPos(platform::Camera::Main(), current + d, current, 0.1f));
}

void PaintShoe::ClickDown() {
    // Recorded even with no colour chosen, since UpdateBrushZ depends on it.
    isClickDown = true;
    if (isSetColor && brushHit) brushHit->SetEnabled(true);
}

void PaintShoe::ClickUp() {
    isClickDown = false;
    if (brushHit) brushHit->SetEnabled(false);
}

void PaintShoe::UpdateBrushZ() {
    if (!brushRay || !brush) return;
    // Probes from brushRay along the brush's local -y. A hit on a PaintFace while the finger is
    // down moves the whole brush position there, not just its depth.
    platform::Ray ray{brushRay->Position(), brush->TransformDirection(Vec3(0, -1, 0))};
    auto hit = platform::Physics3D::Get().Raycast(ray);
    if (hit && isClickDown && hit->node && hit->node->tag == "PaintFace")
        brush->SetPosition(hit->point);
}

// ---------------------------------------------------------------- end

void PaintShoe::StopPanit() {
    isStopped = true;
    // Read at this moment, so GetPanitMaterial has no painted material to give before StopPanit.
    if (draw) drawMaterial = draw->SharedMaterial();
    if (!isPostSticker) return;
    // Shown before the peel, so the pattern is already there as the sticker lifts.
    if (sticketMask) sticketMask->SetActive(true);
    StartRoutine(StickerAnimation());
}

platform::Routine PaintShoe::StickerAnimation() {
    float timer = 0;
    while (timer < 0.5f && sticker) {
        timer += platform::GetTime().deltaTime;
        sticker->GetNode()->SetLocalPosition(
            glm::mix(Vec3(0), Vec3(0, 0.06f, 0), std::min(timer / 0.5f, 1.f)));
        // The bend runs twice as fast as the lift: at 0.125 s the sticker is 0.015 up with angle
        // 40, and from 0.25 s the angle stays at 80.
        sticker->SetAngle(80 * std::min(2 * timer / 0.5f, 1.f));
        co_await platform::EndOfFrame();
    }
    if (sticker) sticker->GetNode()->SetActive(false);
}

void PaintShoe::Hide() {
    // The step's panel goes with it, whichever way the step ended.
    if (paintUI) paintUI->Hide();
    GetNode()->SetActive(false);
}

}  // namespace game
