/*
 * Counts frame time against a delay drawn once at the start, and once past it disables the node's
 * animator on every frame.
 */
#include "customer/rag_doll.h"

#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"

namespace game {

void RagDoll::Start() {
    time = platform::GetRandom().Range(1.f, 4.f);
}

void RagDoll::Update() {
    counter += platform::GetTime().deltaTime;
    if (counter > time)
        if (auto* animator = GetNode()->GetComponent<platform::anim::Animator>())
            animator->SetEnabled(false);
}

}  // namespace game
