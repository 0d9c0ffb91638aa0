#pragma once
// The workshop's driver: starts the stored level on its first frame and runs the cycle
// turning -> colour painting -> decal painting -> evaluation -> next level. The scene's
// next button calls CreateOrChangeToNextState, its reset and try-again controls ResetState.
// One per scene, reached through Instance().
#include <memory>

#include "platform/core/component.h"
#include "platform/core/node.h"
#include "workshop/play_state.h"

namespace game {

class LevelStartValueCache;

class PlaySystem : public platform::Component {
public:
    platform::Ref<LevelStartValueCache> startValueCache;
    platform::Ref<platform::Node> patternProjGo_1;  // pattern over the workpiece (turning)
    platform::Ref<platform::Node> patternProjGo_2;  // over the flat projection; beside it after
    platform::Ref<platform::Node> targetProjGo;     // the workpiece's flat silhouette
    platform::Ref<platform::Node> targetGo;         // the workpiece
    platform::Ref<platform::Node> painterGo;        // carries the Painter

    static inline platform::Ref<PlaySystem> instance;
    // The live instance, else one in the loaded scene, else a new node "PlaySystem".
    static PlaySystem* Instance();

    // Leaves the current state and enters the next (a level start when there is none).
    void CreateOrChangeToNextState();
    // Undoes the current state's work; in the evaluation, plays the level again (a passed
    // level's index is lowered and saved first, its money kept).
    void ResetState();
    // Exits the current state, makes state current and enters it unless it is none.
    void SetState(std::shared_ptr<PlayState> state);
    PlayState* GetState() const { return currentState.get(); }

    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;

private:
    void ChangeState(std::shared_ptr<PlayState> next);
    void StartLevel();
    std::shared_ptr<PlayState> currentState;
};

}  // namespace game
