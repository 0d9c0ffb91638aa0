#pragma once
// An end-scene figure of the customer: wears one of the shoe models (with the diamonds of
// both shoes), takes the painted material on it and strikes three of her five poses.
#include <functional>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/core/routine.h"
#include "platform/render/material.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace game {

class RoleShow : public platform::Component {
public:
    std::vector<platform::Ref<platform::SkinnedMeshRenderer>> shoeList;  // scene, per shoe id
    std::vector<platform::Ref<platform::Node>> shoeDiamondR;  // parallel to shoeList
    std::vector<platform::Ref<platform::Node>> shoeDiamondL;  // parallel to shoeList
    platform::Ref<platform::SkinnedMeshRenderer> currentMR;
    platform::Ref<platform::anim::Animator> m_animator;  // looked up on the first frame
    // scene: readies shoe model id when the show picks it (a worn shoe is built only for
    // the order that shows it, and off the main thread before the show begins).
    std::function<void(int id)> prepareShoe;

    void Start() override;
    void SetCurrentShow(int id);
    // Model 2 takes the painted material in its second slot, the others in their first.
    void SetShoeMaterial(platform::MaterialPtr material, int id);
    // The stones the player set, one kind per hole in the heel's order ("Items/Diamond"
    // + kind), go into the holes of both shown shoes, in place of the stock gem. A figure
    // not yet dressed takes them when its gems join.
    void SetDiamonds(std::vector<int> kinds);
    void ShowPose();
    platform::Routine PoseRoutine();
    // The stones of the shown shoes catch the light one after another, heel to tip: each
    // swells a little and flashes, then keeps a brighter sparkle for the show. For the
    // close view of her shoes, as it arrives. Stones not yet joined are left out.
    void GlintDiamonds();
    static constexpr float kShowSparkle = 1.8f;  // the stones' glints in the show, 1 at the bench
    static constexpr float kGlintSparkle = 5.f;  // at the top of a flash
    // Their body colour's gain in the show's light, and at the top of a flash.
    static constexpr float kShowBrightness = 1.25f;
    static constexpr float kGlintBrightness = 2.2f;
    static constexpr float kGlintSwell = 1.3f;   // a stone's size at the top of its flash
    static constexpr float kGlintStagger = 0.07f;  // seconds from one stone's flash to the next
    void LateUpdate() override;

    std::vector<int> posesFired;  // the pose numbers fired so far, in order
    std::vector<int> diamondKinds;  // from SetDiamonds

private:
    bool ApplyDiamonds();
    bool diamondsPending = false;
    int shownId = 0;
    bool glinted = false;
};

}  // namespace game
