#pragma once
// Tweens: animations of a node's position, rotation or scale, or of any value, that the engine
// advances at step 6 of Engine::Step (after the timed routines, before LateUpdate).
//
//   namespace tw = platform::tween;
//   tw::DoMove(node, {0, 1, 0}, 0.5f)                       // ease-out quadratic by default
//       .SetEase(tw::Ease::Linear)
//       .OnComplete([this] { Arrived(); });
//
//   tw::Sequence seq = tw::NewSequence();
//   seq.Append(tw::DoMove(camera, pos, 0.5f))
//       .Join(tw::DoRotate(camera, euler, 0.5f).OnComplete([this] { ShowPanel(); }))
//       .AppendInterval(0.3f)
//       .AppendCallback([this] { Next(); });
//
//   tw::CompleteTweens(button);                             // finish what runs on it first
//   tw::DoScale(button, 1.15f, 0.3f);
//   tw::DoFade([g] { return g->alpha; }, [g](float a) { g->alpha = a; }, 0, 0.2f)
//       .SetTarget(g).SetUpdate(true);                      // dies with g; runs while paused
//
// Rules of the game:
//  - Timing. A tween starts in the first step 6 after it was made (so one made in Update
//    starts in the same frame, one made in a tween callback in the next) and reads its start
//    value then, after its delay. Speed-based tweens compute duration = distance / speed then.
//  - Handles (Tween, Sequence) are weak: a handle to a finished or killed tween is safe to use
//    and reads IsPlaying() == false; calls on it do nothing.
//  - Targets. Node tweens target their node; value tweens target what SetTarget names (a node
//    or a component). A tween whose target (or an ancestor node of it) is destroyed stops at
//    once without touching it or calling back; a sequence stops when the target of any of its
//    unfinished members does. Value tweens without a target live until they end or are
//    killed, so give them one when their setter reaches into a scene object.
//  - Callbacks. Natural completions call back in step 6; Kill(true) / Complete finish the
//    tween at once, call included, so a new tween started next reads the end value.
//  - Sequences own their members: a member plays at its place in the sequence's time (its
//    own delay counts as part of its slot), on the sequence's clock, and its settings are
//    fixed once it is added (a speed-based member is measured from where its target is at
//    that moment). A sequence starts like any tween and cannot change once it plays.
#include <cstdint>
#include <functional>

#include "platform/core/math.h"
#include "platform/tween/ease.h"

namespace platform {
class Node;
class Object;
}  // namespace platform

namespace platform::tween {

enum class LoopType {
    Restart,  // each loop starts again from the start value
    Yoyo,     // every other loop plays backwards
};

// Weak handle to one tween (or to a sequence, seen as a tween). Setters return the handle so
// calls chain; they are meant for a tween that has not started yet (OnComplete, OnUpdate and
// SetEase may be changed at any time).
class Tween {
  public:
    Tween() = default;

    Tween SetEase(Ease ease) const;
    // Seconds to wait before the start (and before the start value is read).
    Tween SetDelay(float seconds) const;
    // The duration given at creation is a speed (units, or degrees for rotations, per
    // second); the duration becomes distance / speed when the tween starts.
    Tween SetSpeedBased(bool speedBased = true) const;
    // True: advance by the unscaled frame time (UI that moves while the game is paused).
    Tween SetUpdate(bool unscaledTime) const;
    // count -1 loops forever; count 1 plays once.
    Tween SetLoops(int count, LoopType type = LoopType::Restart) const;
    // The end value is an offset from the start value (moves, scales, Euler turns, values).
    Tween SetRelative(bool relative = true) const;
    // Ties a value tween or a sequence to an object (node or component): it dies with it and
    // KillTweens of the object or of its node reaches it. Node tweens keep their node.
    Tween SetTarget(Object* target) const;
    Tween OnComplete(std::function<void()> fn) const;
    Tween OnUpdate(std::function<void()> fn) const;

    // complete = true: jump to the end value and call OnComplete now; false: stop where it is
    // and call nothing.
    void Kill(bool complete = false) const;
    void Complete() const { Kill(true); }

    bool IsPlaying() const;
    // One loop, delay not included; 0 for a speed-based tween that has not started yet.
    float Duration() const;

    bool operator==(const Tween&) const = default;

  private:
    friend class Sequence;
    friend class TweenSystem;
    Tween(uint32_t index, uint32_t generation) : index(index), generation(generation) {}
    uint32_t index = 0;
    uint32_t generation = 0;  // 0: the empty handle
};

// A timeline of tweens and callbacks. Add members before it starts (in the same frame it was
// made in); each Append goes at the current end, each Join at the start of the member added
// before it, each Insert at a given time.
class Sequence {
  public:
    Sequence() = default;

    Sequence Append(Tween t) const;
    Sequence Join(Tween t) const;
    Sequence Insert(float atSeconds, Tween t) const;
    Sequence AppendInterval(float seconds) const;
    // Moves everything added so far later by seconds.
    Sequence PrependInterval(float seconds) const;
    Sequence AppendCallback(std::function<void()> fn) const;
    Sequence InsertCallback(float atSeconds, std::function<void()> fn) const;

    Sequence SetDelay(float seconds) const;
    Sequence SetUpdate(bool unscaledTime) const;
    // Each loop puts the members back to their start values first; Yoyo plays as Restart.
    Sequence SetLoops(int count, LoopType type = LoopType::Restart) const;
    Sequence SetTarget(Object* target) const;
    Sequence OnComplete(std::function<void()> fn) const;
    Sequence OnUpdate(std::function<void()> fn) const;

    void Kill(bool complete = false) const { handle.Kill(complete); }
    void Complete() const { handle.Kill(true); }
    bool IsPlaying() const { return handle.IsPlaying(); }
    float Duration() const { return handle.Duration(); }

    // A sequence nests in another sequence as a member.
    operator Tween() const { return handle; }

  private:
    friend class TweenSystem;
    explicit Sequence(Tween h) : handle(h) {}
    Tween handle;
};

// --- node tweens (the node is the target) ---
// World position.
Tween DoMove(Node* node, const Vec3& to, float duration);
Tween DoMoveX(Node* node, float to, float duration);
Tween DoMoveY(Node* node, float to, float duration);
Tween DoMoveZ(Node* node, float to, float duration);
Tween DoLocalMove(Node* node, const Vec3& to, float duration);
Tween DoLocalMoveX(Node* node, float to, float duration);
Tween DoLocalMoveY(Node* node, float to, float duration);
Tween DoLocalMoveZ(Node* node, float to, float duration);
// Rotations by the shortest way (spherical); Euler ends are in degrees (see math.h).
Tween DoRotate(Node* node, const Vec3& worldEuler, float duration);
Tween DoRotate(Node* node, const Quat& world, float duration);
Tween DoLocalRotate(Node* node, const Vec3& localEuler, float duration);
Tween DoLocalRotate(Node* node, const Quat& local, float duration);
// Local Euler angles, each turned by its shortest way across ±180 (relative: by exactly the
// given angles, so (0, 360, 0) spins once). The start is read back from the rotation, so a
// pitch beyond ±90 starts from an equivalent triple; prefer DoLocalRotate there.
Tween DoLocalEulerRotate(Node* node, const Vec3& localEuler, float duration);
// Local scale.
Tween DoScale(Node* node, const Vec3& to, float duration);
Tween DoScale(Node* node, float uniform, float duration);
// Shakes the local position around where it is and ends back there. strength is the largest
// offset (per axis for the Vec3 form), vibrato the shakes per second, randomness how far (in
// degrees, 0..180) each shake may turn away from straight back; fadeOut shrinks the shakes
// towards the end. Random draws come from platform::GetRandom().
Tween DoShakePosition(Node* node, float duration, float strength, int vibrato = 10,
                      float randomness = 90, bool fadeOut = true);
Tween DoShakePosition(Node* node, float duration, const Vec3& strength, int vibrato = 10,
                      float randomness = 90, bool fadeOut = true);

// --- value tweens (no target unless SetTarget names one) ---
Tween DoValue(float from, float to, float duration, std::function<void(float)> setter);
Tween DoValue(const Vec3& from, const Vec3& to, float duration,
              std::function<void(const Vec3&)> setter);
Tween DoValue(const Color& from, const Color& to, float duration,
              std::function<void(const Color&)> setter);
// From whatever getter returns at the start to end.
Tween DoFloat(std::function<float()> getter, std::function<void(float)> setter, float end,
              float duration);
Tween DoColor(std::function<Color()> getter, std::function<void(const Color&)> setter,
              const Color& end, float duration);
// An alpha fade (canvas group, image): DoFloat with the end clamped to [0, 1].
Tween DoFade(std::function<float()> getter, std::function<void(float)> setter, float endAlpha,
             float duration);

Sequence NewSequence();

// --- per target (a node also reaches the tweens of its components) ---
// Kills the running tweens of the target, completing them first when complete is true.
// Returns how many there were.
int KillTweens(const Object* target, bool complete = false);
inline int CompleteTweens(const Object* target) {
    return KillTweens(target, true);
}
int TweenCount(const Object* target);
inline bool IsTweening(const Object* target) {
    return TweenCount(target) > 0;
}
// Top-level tweens and sequences still running.
int ActiveTweenCount();

}  // namespace platform::tween
