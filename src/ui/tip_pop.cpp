/*
 * Plays the shared tip pop as one tween sequence, restarting from scale 0 when called again.
 */
#include "ui/tip_pop.h"

#include "platform/core/node.h"
#include "platform/tween/tween.h"

namespace game {

namespace tw = platform::tween;

void PopTip(platform::Node* tip, std::function<void()> done) {
    // Without a tip `done` isn't called either.
    if (!tip) return;
    tw::KillTweens(tip);
    tip->SetLocalScale(platform::Vec3(0));
    tip->SetActive(true);
    // Lets the completion check whether the tip still exists before hiding it.
    platform::Ref<platform::Node> ref(tip);
    tw::NewSequence()
        .Append(tw::DoScale(tip, 1.2f, 0.5f))
        .Append(tw::DoScale(tip, 1.f, 0.5f))
        .AppendInterval(0.3f)
        .Append(tw::DoScale(tip, 0.f, 0.5f))
        .SetTarget(tip)
        .OnComplete([ref, done = std::move(done)] {
            if (ref) ref->SetActive(false);
            if (done) done();
        });
}

}  // namespace game
