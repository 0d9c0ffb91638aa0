#pragma once
// The workpiece's transition animations ("TurningToPainting", "PaintingToEvaluating") go
// through this: it plays a state on the node's animator and tells how long it runs. The
// animator is on only while a transition plays, so the states can turn the workpiece freely.
#include <string>

#include "platform/core/component.h"

namespace platform::anim {
class Animator;
}

namespace game {

class AnimationControllerProxy : public platform::Component {
public:
    static constexpr const char* kBaseLayer = "Base Layer";

    platform::Ref<platform::anim::Animator> animator;  // taken from the node when created

    // Plays stateName; duration = the length in seconds of the animator's current state on
    // its "Base Layer", read right after the request (0 without an animator or state).
    void Play(const std::string& stateName, float& duration);
    void SetEnabled(bool enable);

    void Awake() override;
};

}  // namespace game
