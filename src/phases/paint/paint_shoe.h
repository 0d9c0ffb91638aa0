#pragma once
// Shoe painting step controller. Minimal for now: the model choice, StartPanit showing the
// panel with colour 2 chosen, the colour choice, brush moves and finger state, StopPanit
// capturing the painted material, and the parts handed on to the diamond step. Painting
// and coverage come with the step's own work; until then the step completes through the
// paint panel's next button (GameScene::ColourShoeNext).
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/node.h"
#include "platform/render/material.h"

namespace game {

class PaintShoePanel;

class PaintShoe : public platform::Component {
public:
    // One node per shoe model (the model's own node, its first child named "HeelHole" holds
    // the diamond holes); index = model id - 1.
    std::vector<platform::Ref<platform::Node>> shoeList;  // scene
    platform::Ref<platform::Node> paintTool;              // scene
    platform::Ref<platform::Node> brush;                  // scene
    platform::Ref<platform::Node> shoe, heelHole;
    platform::MaterialPtr drawMaterial;
    platform::Ref<PaintShoePanel> paintUI;
    int currrentBrushID = 2;
    int currentDataId = 1;
    float moveSpeed = 0.28f;  // world units per screen width of finger travel
    bool isClickDown = false;
    bool isSetColor = false;
    int colorId = 0;

    void Start() override;
    void SetCurrentData(int id);
    void StartPanit();
    void SetPanitColor(int id);
    void BrushMove(platform::Vec2 offset);
    void ClickDown();
    void ClickUp();
    void StopPanit();
    void Hide();
    platform::Node* GetShoe() const { return shoe.Get(); }
    platform::Node* GetHeelHole() const { return heelHole.Get(); }
    platform::MaterialPtr GetPanitMaterial() const { return drawMaterial; }
};

}  // namespace game
