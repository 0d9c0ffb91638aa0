#include "workshop/turning_state.h"

#include "lathe/turning_chisel.h"
#include "lathe/turning_controller.h"
#include "lathe/turning_mesh_builder.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/mesh_filter.h"
#include "workshop/gui_event_dispatcher.h"
#include "workshop/pattern_shape.h"

namespace game {

namespace {

TurningController* WorkpieceOf(platform::Node* node) {
    return node ? node->GetComponent<TurningController>() : nullptr;
}

void SetMesh(platform::Node* node, const platform::MeshPtr& mesh) {
    if (!node) return;
    auto* filter = node->GetComponent<platform::MeshFilter>();
    if (!filter) filter = node->AddComponent<platform::MeshFilter>();
    filter->sharedMesh = mesh;
}

// The half-thickness of the workpiece's revolved slab: a sixth of its first ring's
// radius, fixed by its builder's first build (the fresh blank's depth before that).
float SlabHalfThickness(platform::Node* workpiece) {
    if (!workpiece) return 0;
    if (auto* builder = workpiece->GetComponent<TurningMeshBuilder>(); builder && !builder->isStart)
        return builder->startRaduis / 6.f;
    auto* turning = workpiece->GetComponent<TurningController>();
    return turning ? (turning->Height() - workpiece->LocalPosition().y) / 6.f : 0.f;
}

// The guide over the wood: the pattern turned as the wood is, in the workpiece's own
// frame (the pattern is given in its parent's plane, like the profile).
platform::MeshPtr GuideOverWood(const PatternShape& pattern, platform::Node* workpiece) {
    PatternShape local = pattern;
    if (workpiece) {
        const platform::Vec3 p = workpiece->LocalPosition();
        local.offset -= platform::Vec2(p.x, p.y);
    }
    return PatternShape::BuildSlabMeshFromShape(local, SlabHalfThickness(workpiece));
}

}  // namespace

TurningState::TurningState(PlaySystem* system, platform::Node* workpiece,
                           platform::Node* chiselSpawn, platform::Node* targetProj,
                           platform::Node* patternProj1, platform::Node* patternProj2)
    : PlayState(system),
      targetGo(workpiece),
      targetProjGo(targetProj),
      patternProjGo_1(patternProj1),
      patternProjGo_2(patternProj2),
      targetTransform(workpiece),
      chiselSpawnTransform(chiselSpawn) {}

void TurningState::Enter() {
    for (auto* n : {targetProjGo.Get(), patternProjGo_1.Get(), patternProjGo_2.Get()})
        if (n) n->SetActive(true);
    platform::Node* proj = targetProjGo.Get();
    platform::Node* pattern2 = patternProjGo_2.Get();
    if (proj && pattern2) {
        pattern2->SetPosition(proj->Position());
        pattern2->SetLocalScale(proj->LocalScale());
    }
    // Without a pattern the projections stay empty (and score 0 at the end). The card
    // shows the flat side view over the wood's flat projection; over the wood itself the
    // guide is the pattern turned as the wood is, turning with it (FollowWorkpiece).
    platform::MeshPtr silhouette, guide;
    if (auto pattern = PatternShape::Current()) {
        silhouette = PatternShape::BuildMeshFromShape(*pattern);
        guide = GuideOverWood(*pattern, targetGo.Get());
    }
    SetMesh(patternProjGo_1.Get(), guide);
    SetMesh(pattern2, silhouette);
    FollowWorkpiece();
    GUIEventDispatcher::Instance().NotifyEvent(GUIEventID::EnterTurning);
}

void TurningState::ReplaceChisel(const platform::Template& chiselPrefab) {
    if (!chiselPrefab) {
        platform::Log("TurningState: no chisel template to replace the chisel with");
        return;
    }
    platform::Node* old = chiselGo.Get();
    if (old && chiselPrefabName == chiselPrefab.name) return;
    platform::Vec3 position(0, 0, 0);
    if (platform::Node* spawn = chiselSpawnTransform.Get()) position = spawn->Position();
    if (old) {
        position = old->Position();
        platform::Destroy(old);
        chiselGo = nullptr;
    }
    platform::Node* chisel = platform::Instantiate(chiselPrefab);
    if (!chisel) return;
    chisel->SetPosition(position);
    chisel->SetRotation(platform::Quat(1, 0, 0, 0));
    chiselGo = chisel;
    chiselPrefabName = chiselPrefab.name;
    if (auto* cutter = chisel->GetComponentInChildren<TurningChisel>(true))
        cutter->SetSubject(WorkpieceOf(targetGo.Get()));
    else
        platform::Log("TurningState: chisel template " + chiselPrefab.name + " has no TurningChisel");
}

void TurningState::Update() {
    if (platform::Node* n = targetGo.Get())
        n->Rotate(platform::Vec3(kTurningSpin * platform::GetTime().deltaTime, 0, 0));
    FollowWorkpiece();
}

void TurningState::FollowWorkpiece() {
    platform::Node* workpiece = targetGo.Get();
    platform::Node* guide = patternProjGo_1.Get();
    if (!workpiece || !guide) return;
    guide->SetPosition(workpiece->Position());
    guide->SetRotation(workpiece->Rotation());
}

void TurningState::Exit() {
    if (platform::Node* chisel = chiselGo.Get()) platform::Destroy(chisel);
    chiselGo = nullptr;
    chiselPrefabName.clear();
    for (auto* n : {targetProjGo.Get(), patternProjGo_1.Get(), patternProjGo_2.Get()})
        if (n) n->SetActive(false);
    GUIEventDispatcher::Instance().NotifyEvent(GUIEventID::ExitTurning);
}

void TurningState::Reset() {
    if (platform::Node* chisel = chiselGo.Get()) {
        auto* cutter = chisel->GetComponentInChildren<TurningChisel>(true);
        platform::Node* spawn = chiselSpawnTransform.Get();
        if (cutter && spawn) cutter->ChangePosition(spawn->Position());
    }
    if (TurningController* workpiece = WorkpieceOf(targetTransform.Get())) workpiece->ResetState();
}

}  // namespace game
