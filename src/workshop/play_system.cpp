/*
 * Holds one current state and picks its successor from its dynamic type, so the order of the cycle
 * lives in CreateOrChangeToNextState alone. Having no state means that a level start is due: that
 * is how the first frame, the step after an evaluation and a replay all reach StartLevel. A state
 * is stored as current before its Enter runs and gets its Exit before it is replaced or dropped.
 */
#include "workshop/play_system.h"

#include "lathe/turning_controller.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "workshop/color_painting_state.h"
#include "workshop/decal_painting_state.h"
#include "workshop/evaluating_state.h"
#include "workshop/gui_event_dispatcher.h"
#include "workshop/level_manager.h"
#include "workshop/level_start_value_cache.h"
#include "workshop/painter.h"
#include "workshop/painting_controller.h"
#include "workshop/turning_state.h"

namespace game {

PlaySystem* PlaySystem::Instance() {
    if (PlaySystem* live = instance.Get()) return live;
    // A driver in the scene may not have registered itself yet, so the scene is searched before a
    // new one is made.
    for (const auto& root : platform::Engine::Get().SceneRoots()) {
        if (auto* found = root->GetComponentInChildren<PlaySystem>()) {
            instance = found;
            return found;
        }
    }
    platform::BuildScope scope;
    auto* created = platform::Node::Create("PlaySystem")->AddComponent<PlaySystem>();
    instance = created;
    return created;
}

void PlaySystem::Awake() {
    // The first driver registered stays; a later one destroys its own node. Instance() may already
    // have registered this very object, hence the comparison with this.
    if (PlaySystem* live = instance.Get(); live && live != this) {
        platform::Destroy(GetNode());
        return;
    }
    instance = this;
}

void PlaySystem::OnDestroy() {
    // A surplus driver being destroyed must not clear the reference to the live one.
    if (instance.Get() == this) instance = nullptr;
}

void PlaySystem::Start() {
    if (instance.Get() != this) return;  // a second driver, on its way out
    CreateOrChangeToNextState();
}

void PlaySystem::Update() {
    if (currentState) currentState->Update();
}

void PlaySystem::SetState(std::shared_ptr<PlayState> state) {
    if (currentState) currentState->Exit();
    currentState = std::move(state);
    if (currentState) currentState->Enter();
}

void PlaySystem::ChangeState(std::shared_ptr<PlayState> next) {
    // Old exit, then the new state is current, then its entry: handlers of the entry's
    // events see the new state.
    if (currentState) currentState->Exit();
    currentState = std::move(next);
    // Unlike SetState, this needs a non-null next, because Enter is called without a check.
    currentState->Enter();
}

void PlaySystem::CreateOrChangeToNextState() {
    platform::Node* workpiece = targetGo.Get();
    PaintingController* paint = workpiece ? workpiece->GetComponent<PaintingController>() : nullptr;
    Painter* painter = painterGo ? painterGo->GetComponent<Painter>() : nullptr;
    PlayState* state = currentState.get();
    if (!state) {
        StartLevel();
    } else if (dynamic_cast<TurningState*>(state)) {
        ChangeState(std::make_shared<ColorPaintingState>(this, paint, painter));
    } else if (dynamic_cast<ColorPaintingState*>(state)) {
        ChangeState(std::make_shared<DecalPaintingState>(this, paint, painter));
    } else if (dynamic_cast<DecalPaintingState*>(state)) {
        ChangeState(std::make_shared<EvaluatingState>(this, workpiece, patternProjGo_2.Get()));
    } else if (dynamic_cast<EvaluatingState*>(state)) {
        // StartLevel overwrites currentState without calling Exit, so the evaluation has to be
        // left and dropped here first.
        currentState->Exit();
        currentState.reset();
        StartLevel();
    }
}

void PlaySystem::StartLevel() {
    LevelManager* levels = LevelManager::Instance();
    // Loading comes first because the money shown below and the pattern that TurningState::Enter
    // reads belong to the loaded level.
    levels->Load(true);
    auto& bus = GUIEventDispatcher::Instance();
    bus.NotifyEvent(GUIEventID::StartLevel);

    LevelStartValueCache* cache = startValueCache.Get();
    platform::Node* workpiece = targetGo.Get();
    // Returning here leaves no current state, so Update does nothing and the next
    // CreateOrChangeToNextState tries a level start again.
    if (!cache || !workpiece) {
        platform::Log("PlaySystem: the scene sets no workpiece or level start values");
        return;
    }
    if (platform::Node* spawn = cache->targetSpawnTransform.Get()) {
        workpiece->SetPosition(spawn->Position());
        workpiece->SetRotation(spawn->Rotation());
    }
    if (auto* turning = workpiece->GetComponent<TurningController>()) turning->ResetState();
    if (auto* paint = workpiece->GetComponent<PaintingController>()) paint->ResetState();
    workpiece->SetActive(true);
    if (painterGo)
        if (auto* painter = painterGo->GetComponent<Painter>())
            painter->brushTexture = cache->painterTexture;
    bus.NotifyEvent(GUIEventID::UpdateMoney, levels->playerData.moneyScore);
    // The pattern copies the workpiece's place, so this has to follow the move to the spawn point.
    if (platform::Node* pattern = patternProjGo_1.Get()) {
        pattern->SetPosition(workpiece->Position());
        pattern->SetRotation(workpiece->Rotation());
    }
    currentState = std::make_shared<TurningState>(this, workpiece, cache->chiselSpawnTransform.Get(),
                                                  targetProjGo.Get(), patternProjGo_1.Get(),
                                                  patternProjGo_2.Get());
    currentState->Enter();
}

void PlaySystem::ResetState() {
    PlayState* state = currentState.get();
    if (!state) return;
    auto* evaluating = dynamic_cast<EvaluatingState*>(state);
    if (!evaluating) {
        state->Reset();
        return;
    }
    if (evaluating->PlayerPassed()) {
        PlayerData& data = LevelManager::Instance()->playerData;
        // Steps back to the level just passed: a stored index of 4 becomes 3. It is saved because
        // the progress file is read again at level start, which would otherwise bring back the
        // higher index.
        data.levelIndex -= 1;
        data.Save();
    }
    evaluating->Exit();
    // With no current state the call below takes its level start branch; were the evaluation still
    // set, it would be exited twice.
    currentState.reset();
    CreateOrChangeToNextState();
}

}  // namespace game
