#pragma once
// The last crafting step: the painted shoe stands with its heel's holes shown and the
// tweezers hold a diamond above it. In automatic setting (the default) a finger held down
// dips a diamond into the next free hole every 0.3 s; in manual setting the player drags
// the tweezers over a hole, the diamond snaps in and is set on release. When every hole
// holds one, the customer reacts, the effect plays, the tweezers withdraw and the step
// reports to the order flow. Diamonds are the templates "Items/Diamond" + kind id.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/node.h"

namespace platform {
class Camera;
class Collider;
}  // namespace platform

namespace game {

class ImbueDiamondPanel;

class ImbueDiamond : public platform::Component {
public:
    // --- set in the scene ---
    platform::Ref<platform::Node> shoePosition;
    platform::Ref<platform::Node> tweezers;  // its parent sits at the world origin, unturned
    platform::Ref<platform::Node> diamondPos;  // the tweezers' diamond holder
    platform::Ref<platform::Node> DropPoint;   // marks where a held diamond points off a hole
    std::vector<platform::Ref<platform::Node>> completeFxList;  // index = model id - 1
    std::vector<platform::Ref<platform::Node>> diamondPrefabs;

    // --- state ---
    platform::Ref<platform::Node> completeFx;
    platform::Ref<platform::Node> shoe;
    platform::Ref<platform::Node> heelHole;  // its first child holds one child per hole
    bool isStart = false;
    platform::Ref<platform::Node> currentDiamond;
    int diamondId = 1;
    bool isClickDown = false;
    const float moveSpeed = 0.5f;  // world units per screen width of finger travel
    platform::Ref<platform::Collider> currentPos;  // the hole the held diamond snapped to
    int diamondMaxCount = 0;
    int imbueCount = 0;
    // The kind set in each hole of the heel, in the holes' order (0: still empty); the
    // worn shoe of the show gets the same stones.
    std::vector<int> setKinds;
    platform::Ref<ImbueDiamondPanel> imbueUI;
    const float duration = 0.3f;
    float timer = 0;
    int currentHole = 0;
    bool isAutoImbue = true;
    // A dip is on its way into a hole; the next one waits (its hole is still free until
    // the stone is in, and two dips would set the same hole twice).
    bool isImbuing = false;
    platform::Vec2 limitPonitMin{0, 0}, limitPonitMax{0, 0};
    platform::Vec3 startPos{0, 0, 0};
    const float imubeSpeed = 2;

    void Start() override;
    // The automatic setting's clock.
    void Update() override;

    void SetCurrentData(int id);
    void SetShoe(platform::Node* shoe);
    void SetHeelHole(platform::Node* hole);
    void Show();
    void Hide();
    void StartImbueDiamond();
    void SelectDiamond(int id);
    void ClickDown();
    void TweezerMove(platform::Vec2 offset);
    void ClickUp();
    void ChangeImbueModel() { isAutoImbue = !isAutoImbue; }

    // --- steps ---
    platform::Node* Diamond();
    void UpdateDiamondParent(platform::Node* parent);
    platform::Collider* GetCurrentHole() const;
    void Imbue();
    void PutDownDiamond(platform::Node* diamondHole);
    void EmittingRay();
    void FullShow();
    static platform::Vec3 AdjustViewPos(const platform::Camera* mainCamera,
                                        const platform::Vec3& currentPos,
                                        const platform::Vec3& lastPos, float offset);

private:
    void CountSet();
    void RecordSet(platform::Node* hole);  // into setKinds, the kind held now
    std::string TemplatePath() const { return "Items/Diamond" + std::to_string(diamondId); }
};

}  // namespace game
