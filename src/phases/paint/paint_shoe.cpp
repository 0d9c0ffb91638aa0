#include "phases/paint/paint_shoe.h"

#include "flow/game_manager.h"
#include "phases/paint/paint_shoe_panel.h"
#include "platform/core/engine.h"
#include "platform/render/mesh_renderer.h"
#include "ui/play_ui.h"

namespace game {

void PaintShoe::Start() {
    if (GameManager* gm = GameManager::instance.Get(); gm && gm->playUI)
        paintUI = gm->playUI->paintUI;
    if (paintTool) paintTool->SetActive(false);
    if (brush) brush->SetActive(false);
}

void PaintShoe::SetCurrentData(int id) {
    currentDataId = id;
    for (auto& s : shoeList)
        if (s) s->SetActive(false);
    if (id < 1 || id > static_cast<int>(shoeList.size()) || !shoeList[id - 1]) return;
    shoe = shoeList[id - 1];
    shoe->SetActive(true);
    heelHole = shoe->FindChild("HeelHole");
}

void PaintShoe::StartPanit() {
    if (!paintUI)
        if (GameManager* gm = GameManager::instance.Get(); gm && gm->playUI)
            paintUI = gm->playUI->paintUI;
    if (paintUI) {
        paintUI->Show();
        paintUI->NoSelectOtherBtns(currrentBrushID);
    } else {
        SetPanitColor(currrentBrushID);
    }
    if (paintTool) paintTool->SetActive(true);
    if (brush) brush->SetActive(true);
}

void PaintShoe::SetPanitColor(int id) {
    isSetColor = true;
    colorId = id;
}

void PaintShoe::BrushMove(platform::Vec2 offset) {
    if (!brush) return;
    float width = platform::Engine::Get().ScreenSize().x;
    if (width <= 0) return;
    brush->Translate(platform::Vec3(offset.x, offset.y, 0) / width * moveSpeed);
}

void PaintShoe::ClickDown() {
    isClickDown = true;
}
void PaintShoe::ClickUp() {
    isClickDown = false;
}

void PaintShoe::StopPanit() {
    if (shoe)
        if (auto* r = shoe->GetComponentInChildren<platform::MeshRenderer>(true))
            drawMaterial = r->SharedMaterial();
    if (paintTool) paintTool->SetActive(false);
}

void PaintShoe::Hide() {
    GetNode()->SetActive(false);
}

}  // namespace game
