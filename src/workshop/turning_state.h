#pragma once
// Turning: the lathe spins the workpiece fast, the player cuts it with a chisel chosen by
// the chisel buttons; the pattern shows over the workpiece (turned as the wood is and
// turning with it) and, as a flat silhouette, over the workpiece's flat projection.
#include <string>

#include "platform/core/node.h"
#include "platform/resources/resources.h"
#include "workshop/play_state.h"

namespace game {

class TurningState : public PlayState {
public:
    TurningState(PlaySystem* system, platform::Node* workpiece, platform::Node* chiselSpawn,
                 platform::Node* targetProj, platform::Node* patternProj1,
                 platform::Node* patternProj2);

    platform::Ref<platform::Node> targetGo;
    platform::Ref<platform::Node> chiselGo;  // the chisel in use, or none
    platform::Ref<platform::Node> targetProjGo;
    platform::Ref<platform::Node> patternProjGo_1;
    platform::Ref<platform::Node> patternProjGo_2;
    platform::Ref<platform::Node> targetTransform;
    platform::Ref<platform::Node> chiselSpawnTransform;

    // Swaps in a chisel made from chiselPrefab at the old chisel's place (the spawn point
    // for the first); the chisel in use is kept when it came from the same template (same
    // name).
    void ReplaceChisel(const platform::Template& chiselPrefab);

    void Enter() override;
    void Exit() override;
    void Update() override;
    void Reset() override;

private:
    // Puts the guide over the wood (patternProjGo_1) on the workpiece's place and turn.
    void FollowWorkpiece();
    std::string chiselPrefabName;
};

}  // namespace game
