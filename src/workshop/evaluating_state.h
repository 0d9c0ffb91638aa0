#pragma once
// Evaluation: after the "PaintingToEvaluating" animation the turned profile is scored
// against the pattern, the pattern's silhouette appears beside the workpiece and, 1.5 s
// later, a score above 0.2 pays accuracy x 500 and raises the level (saved); a lower one
// asks the player to try again.
#include <memory>

#include "platform/core/node.h"
#include "platform/core/routine.h"
#include "workshop/play_state.h"

namespace game {

class EvaluatingState : public PlayState, public std::enable_shared_from_this<EvaluatingState> {
public:
    EvaluatingState(PlaySystem* system, platform::Node* target, platform::Node* patternProjection);

    platform::Ref<platform::Node> target;
    platform::Ref<platform::Node> patternProjectionGo;

    bool PlayerPassed() const { return playerPassed; }
    void SetPlayerPassed(bool value) { playerPassed = value; }
    bool rotateTarget = false;

    static constexpr float kPassAbove = 0.2f;
    static constexpr float kMoneyPerAccuracy = 500;
    static constexpr float kShowSeconds = 1.5f;
    // accuracy x 500 to the nearest integer, a tie to the even one (62.5 -> 62).
    static int32_t Reward(float accuracy);

    void Enter() override;
    void Exit() override {}
    void Update() override;
    void Reset() override {}

private:
    // Keeps the state alive until it ends, even if the state machine moved on meanwhile.
    static platform::Routine Schedule(std::shared_ptr<EvaluatingState> self);
    bool playerPassed = false;
};

}  // namespace game
