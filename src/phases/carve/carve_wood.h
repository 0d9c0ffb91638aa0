#pragma once
// The heel carving step on the lathe. The heel is carved in two passes: the lower outline
// from the first workpiece (its markers, the down points, disappear as the chisel touches
// them), then the wood turns over and the upper outline is carved from the second (the up
// points). Progress is the share of markers cleared; at 1 the panel offers Next, and the
// finish follows: a ray traces the heel, smoke, and the finished heel turns and slides
// aside. The player can switch chisels, let the chisel follow a path while a finger is
// held down (auto mode), and switch into the strict mode on a third workpiece, where the
// fail outline no longer bounces the chisel back and the first piece cut off fails.
//
//   sections (carve_wood.cpp): set-up and per-frame checks; chisels and modes; opening,
//   turn-over and finish animations.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/node.h"
#include "platform/core/routine.h"
#include "platform/resources/resources.h"

namespace platform {
class Camera;
class LineRenderer;
}  // namespace platform

namespace game {

class CarveWoddPanel;
class TurningController;

class CarveWood : public platform::Component {
public:
    // --- set in the scene ---
    platform::Ref<platform::Node> showWood, targetWood;  // the blank, and its place on the lathe
    platform::Ref<platform::Node> scene1, scene2,
        scene3;                               // stage set-ups of the opening and finish
    std::vector<platform::Template> chisels;  // chisel id k (1-based) is entry k - 1
    platform::Ref<platform::Node> woodScene;  // parent of the created chisels
    platform::Ref<platform::Node> wood;       // turns the wood over between the passes
    platform::Ref<TurningController> wood1, wood2, wood3;  // first pass, second pass, strict
    platform::Ref<platform::Camera> carveCamera;
    platform::Ref<platform::Node> smokefx;
    // One heel set per shoe model; its first six children are, in order: down points, up
    // points, fire path, target show, down path, up path.
    std::vector<platform::Ref<platform::Node>> heelPositionList;
    platform::Ref<platform::Node> completeHeel;  // one finished heel per model, in order
    platform::Ref<platform::LineRenderer> rayShow;
    platform::Ref<platform::Node> fireFx;
    bool change = false;    // one-shot request: turn the wood over
    bool istest = false;    // one-shot request: switch to the strict mode
    bool isFinish = false;  // the finish is over; the order flow waits for it
    bool isComplete = false;

    // --- state ---
    int currentDataId = 1;
    platform::Ref<TurningController> currentWood;
    platform::Ref<CarveWoddPanel> carveUI;
    platform::Ref<platform::Node> currentChisel;
    int chiselID = 0;
    platform::Ref<platform::Node> downPoints, UpPoints, firePath, targetShow, downPath, upPath;
    platform::Ref<platform::Node> currentPath;
    int currentIndex = 0;
    int allPoints = 0;
    bool isFlip = false;
    bool isRebound = true;
    bool isAuto = false;
    bool isAutoMove = false;
    float autoMoveSpeed = 6;  // units per second
    float offsetY = 0;        // -4 in the strict mode
    platform::Vec3 cameraStartPos{0, 0, 0};
    bool isShake = false;
    float RayMoveSpeed = 5;  // units per second
    int curretPathPoint = 0;
    bool isStartFire = false;

    // Where the main camera frames the lathe from the front, and the first chisel.
    static const platform::Vec3 kLatheViewPosition;
    static constexpr int kFirstChisel = 3;
    static constexpr float kChiselDrop = 8;    // chisels start this far below the axis
    static constexpr float kAutoTipAbove = 3;  // the blade's tip above the chisel's origin
    static constexpr float kStrictDrop = 4;    // the strict workpiece lies this far lower

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    void SetCurrentData(int id);
    void Show();
    void Hide();
    void StartCarve();
    void SelectChise(int id);
    void SetAuto();
    void ChangeReboundStatus();
    void StopCarve();
    // The chisel touched the fail outline: back to its last place, with a camera shake.
    void FailReset();

    void ChangeScene();
    void FlipWood();
    void FinalShow();

    // Active 2D colliders under a marker group (0 while the group is inactive).
    static int ActiveMarkers(const platform::Node* group);
    // The share of markers cleared, 0..1, as the panel shows it.
    float Progress() const;

private:
    void AutoMove();
    void TestCliper();
    void FireRayMove();
    platform::Node* CreateChisel(int id, platform::Vec3 localPosition, bool autoFlag);
    platform::Routine StartCarve_(float delay);
    platform::Routine FlipWood_();
    platform::Routine ShowRayAnimation();
    platform::Routine HeelAnimation();
};

}  // namespace game
