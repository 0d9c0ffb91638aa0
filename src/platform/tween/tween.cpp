// Handles, factories and per-target calls of the tween API; the work is in tween_system.cpp.
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/tween/tween_internal.h"

namespace platform::tween {
namespace {

// Handles carry an index and a generation, not a pointer, so each method below looks its slot up
// here again and does nothing when Find returns null.
TweenSystem::Impl& Pool() {
    return Tweens().GetImpl();
}

// Settings that decide when a tween plays are fixed once it plays or sits in a sequence.
bool Configurable(const Slot& s, const char* what) {
    // Asked before the state, so a sequence member gets this message whatever state it is in.
    if (s.parent != kNone) {
        Log(std::string("tween: ") + what + " on a sequence member is ignored");
        return false;
    }
    if (s.state != State::Waiting) {
        Log(std::string("tween: ") + what + " on a tween that already plays is ignored");
        return false;
    }
    return true;
}

// Negative, infinite and NaN durations become 0 with a log line; a plain 0 passes silently.
float CheckedDuration(float duration, const char* what) {
    if (std::isfinite(duration) && duration >= 0) return duration;
    Log(std::string("tween: ") + what + " with duration " + std::to_string(duration) +
        " ends at once");
    return 0;
}

// A node tween of the given kind, or the empty handle when there is no node.
Tween NodeTween(Kind kind, Node* node, float duration, const char* what, Slot** out) {
    *out = nullptr;
    // Checked before Alloc, so a missing node takes no slot. The setters can still be chained on
    // the empty handle.
    if (!node) {
        Log(std::string("tween: ") + what + " without a node");
        return {};
    }
    TweenSystem::Impl& pool = Pool();
    uint32_t i = pool.Alloc(kind);
    Slot& s = pool.slots[i];
    s.duration = CheckedDuration(duration, what);
    // Node kinds keep this target for good: Tween::SetTarget refuses to change it.
    pool.SetTarget(s, node);
    *out = &s;
    return TweenSystem::MakeHandle(i, s.generation);
}

// Needs no node, so unlike NodeTween it has no failing path and sets out every time; its callers
// use the pointer without a check. The tween has no target until SetTarget gives it one.
Tween ValueTween(Kind kind, float duration, const char* what, Slot** out) {
    TweenSystem::Impl& pool = Pool();
    uint32_t i = pool.Alloc(kind);
    Slot& s = pool.slots[i];
    s.duration = CheckedDuration(duration, what);
    *out = &s;
    return TweenSystem::MakeHandle(i, s.generation);
}

// axes is a bit mask: 1 for x, 2 for y, 4 for z, 7 for all three. DoMoveY passes {0, to, 0} with
// mask 2, so the zeros merely fill the vector and are not destinations.
Tween Vec3NodeTween(Kind kind, Node* node, const Vec3& to, float duration, uint8_t axes,
                    const char* what) {
    Slot* s;
    Tween t = NodeTween(kind, node, duration, what, &s);
    // Null here means there was no node; NodeTween clears the pointer first, so it is never left
    // unset.
    if (s) {
        s->toV = to;
        s->axes = axes;
    }
    return t;
}

Tween QuatNodeTween(Kind kind, Node* node, const Quat& to, float duration, const char* what) {
    Slot* s;
    Tween t = NodeTween(kind, node, duration, what, &s);
    // A rotation needs a unit quaternion, and callers may pass one of another length.
    if (s) s->toQ = glm::normalize(to);
    return t;
}

Tween ShakeTween(Node* node, float duration, const Vec3& strength, int vibrato, float randomness,
                 bool fadeOut) {
    Slot* s;
    Tween t = NodeTween(Kind::Shake, node, duration, "DoShakePosition", &s);
    if (s) {
        // A shake has no end value, so the field that holds it for moves carries the strength per
        // axis instead.
        s->toV = strength;
        // A negative count is taken as 0, without a log line.
        s->vibrato = std::max(0, vibrato);
        s->randomness = randomness;
        s->fadeOut = fadeOut;
    }
    return t;
}

}  // namespace

// ---------------------------------------------------------------- Tween handle

Tween Tween::SetEase(Ease ease) const {
    // No Configurable check, so the curve can also be changed on a playing tween or a sequence
    // member.
    if (Slot* s = Pool().Find(*this)) s->ease = ease;
    return *this;
}

Tween Tween::SetDelay(float seconds) const {
    Slot* s = Pool().Find(*this);
    // The null test must come first, as Configurable takes the slot by reference.
    if (!s || !Configurable(*s, "SetDelay")) return *this;
    // NaN and infinity are caught here too, not just negative values, so the stored delay is
    // finite and at least 0.
    if (!std::isfinite(seconds) || seconds < 0) {
        Log("tween: negative delay " + std::to_string(seconds) + " taken as 0");
        seconds = 0;
    }
    s->delay = seconds;
    return *this;
}

Tween Tween::SetSpeedBased(bool speedBased) const {
    Slot* s = Pool().Find(*this);
    if (!s || !Configurable(*s, "SetSpeedBased")) return *this;
    // Neither kind has a start and an end value of its own from which a distance, and so a time,
    // could follow.
    if (s->kind == Kind::Shake || s->kind == Kind::Sequence) {
        Log("tween: SetSpeedBased works for moves, turns, scales and values only");
        return *this;
    }
    s->speedBased = speedBased;
    return *this;
}

Tween Tween::SetUpdate(bool unscaledTime) const {
    Slot* s = Pool().Find(*this);
    if (!s) return *this;
    // Checked here instead of through Configurable, so the clock can still be switched while the
    // tween plays.
    if (s->parent != kNone) {
        Log("tween: SetUpdate on a sequence member is ignored; the sequence keeps the time");
        return *this;
    }
    s->unscaled = unscaledTime;
    return *this;
}

Tween Tween::SetLoops(int count, LoopType type) const {
    Slot* s = Pool().Find(*this);
    if (!s) return *this;
    if (s->parent != kNone) {
        Log("tween: SetLoops on a sequence member is ignored");
        return *this;
    }
    // -1 passes unchanged, as does every positive count; 0 and -2 become 1.
    if (count == 0 || count < -1) {
        Log("tween: SetLoops(" + std::to_string(count) + ") plays once");
        count = 1;
    }
    // Follows the count check, so both corrections can apply: SetLoops(0, Yoyo) on a sequence logs
    // twice and stores 1 with Restart.
    if (s->kind == Kind::Sequence && type == LoopType::Yoyo) {
        Log("tween: Yoyo loops of a sequence play as Restart");
        type = LoopType::Restart;
    }
    s->loops = count;
    s->loopType = type;
    return *this;
}

Tween Tween::SetRelative(bool relative) const {
    Slot* s = Pool().Find(*this);
    if (!s || !Configurable(*s, "SetRelative")) return *this;
    s->relative = relative;
    return *this;
}

Tween Tween::SetTarget(Object* target) const {
    TweenSystem::Impl& pool = Pool();
    Slot* s = pool.Find(*this);
    if (!s) return *this;
    // Relies on the order of the Kind enum: node kinds stand up to and including Shake, value
    // kinds and Sequence after it. A new kind must be placed on the matching side.
    if (s->kind <= Kind::Shake) {
        Log("tween: a node tween keeps its node as target; SetTarget ignored");
        return *this;
    }
    pool.SetTarget(*s, target);
    return *this;
}

Tween Tween::OnComplete(std::function<void()> fn) const {
    // There is one callback per tween: a second call replaces the first, and an empty function
    // removes it.
    if (Slot* s = Pool().Find(*this)) s->onComplete = std::move(fn);
    return *this;
}

Tween Tween::OnUpdate(std::function<void()> fn) const {
    if (Slot* s = Pool().Find(*this)) s->onUpdate = std::move(fn);
    return *this;
}

void Tween::Kill(bool complete) const {
    TweenSystem::Impl& pool = Pool();
    Slot* s = pool.Find(*this);
    // A stale handle or a tween no longer playing is left alone, so killing twice does no harm.
    if (!s || !s->Playing()) return;
    if (complete)
        pool.CompleteNow(index);
    else
        pool.Kill(index);
}

bool Tween::IsPlaying() const {
    Slot* s = Pool().Find(*this);
    return s && s->Playing();
}

float Tween::Duration() const {
    Slot* s = Pool().Find(*this);
    // Until its duration is fixed, a speed-based tween's stored number is not yet a time. One made
    // with 5 therefore reports 0 here, not 5.
    if (!s || (s->speedBased && !s->durationFixed)) return 0;
    return s->duration;
}

// ---------------------------------------------------------------- Sequence handle

Sequence Sequence::Append(Tween t) const {
    // The sequence and the member both go in as handles, and the pool does the placing. Insert is
    // the one placement that passes a time of its own.
    Pool().Adopt(handle, t, Placement::Append, 0);
    return *this;
}

Sequence Sequence::Join(Tween t) const {
    Pool().Adopt(handle, t, Placement::Join, 0);
    return *this;
}

Sequence Sequence::Insert(float atSeconds, Tween t) const {
    Pool().Adopt(handle, t, Placement::Insert, atSeconds);
    return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
    // The last argument picks the end: false appends the interval, true puts it in front.
    Pool().AddInterval(handle, seconds, false);
    return *this;
}

Sequence Sequence::PrependInterval(float seconds) const {
    Pool().AddInterval(handle, seconds, true);
    return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> fn) const {
    // true adds the callback at the end, with 0 filling the unused time; InsertCallback passes
    // false and a real time.
    Pool().AddCallback(handle, std::move(fn), true, 0);
    return *this;
}

Sequence Sequence::InsertCallback(float atSeconds, std::function<void()> fn) const {
    Pool().AddCallback(handle, std::move(fn), false, atSeconds);
    return *this;
}

Sequence Sequence::SetDelay(float seconds) const {
    // The sequence's own slot is set through its Tween handle, so the checks and log lines of the
    // Tween setters apply here and in the forwarders below. The returned Tween is dropped to let
    // the chain go on as a Sequence.
    handle.SetDelay(seconds);
    return *this;
}

Sequence Sequence::SetUpdate(bool unscaledTime) const {
    handle.SetUpdate(unscaledTime);
    return *this;
}

Sequence Sequence::SetLoops(int count, LoopType type) const {
    handle.SetLoops(count, type);
    return *this;
}

Sequence Sequence::SetTarget(Object* target) const {
    handle.SetTarget(target);
    return *this;
}

Sequence Sequence::OnComplete(std::function<void()> fn) const {
    handle.OnComplete(std::move(fn));
    return *this;
}

Sequence Sequence::OnUpdate(std::function<void()> fn) const {
    handle.OnUpdate(std::move(fn));
    return *this;
}

// ---------------------------------------------------------------- factories

Tween DoMove(Node* node, const Vec3& to, float duration) {
    return Vec3NodeTween(Kind::Move, node, to, duration, 7, "DoMove");
}
Tween DoMoveX(Node* node, float to, float duration) {
    return Vec3NodeTween(Kind::Move, node, {to, 0, 0}, duration, 1, "DoMoveX");
}
Tween DoMoveY(Node* node, float to, float duration) {
    return Vec3NodeTween(Kind::Move, node, {0, to, 0}, duration, 2, "DoMoveY");
}
Tween DoMoveZ(Node* node, float to, float duration) {
    return Vec3NodeTween(Kind::Move, node, {0, 0, to}, duration, 4, "DoMoveZ");
}
Tween DoLocalMove(Node* node, const Vec3& to, float duration) {
    return Vec3NodeTween(Kind::LocalMove, node, to, duration, 7, "DoLocalMove");
}
Tween DoLocalMoveX(Node* node, float to, float duration) {
    return Vec3NodeTween(Kind::LocalMove, node, {to, 0, 0}, duration, 1, "DoLocalMoveX");
}
Tween DoLocalMoveY(Node* node, float to, float duration) {
    return Vec3NodeTween(Kind::LocalMove, node, {0, to, 0}, duration, 2, "DoLocalMoveY");
}
Tween DoLocalMoveZ(Node* node, float to, float duration) {
    return Vec3NodeTween(Kind::LocalMove, node, {0, 0, to}, duration, 4, "DoLocalMoveZ");
}

Tween DoRotate(Node* node, const Vec3& worldEuler, float duration) {
    // The quaternion holds just the final orientation, so angles a full turn apart ask for the
    // same rotation.
    return QuatNodeTween(Kind::Rotate, node, EulerToQuat(worldEuler), duration, "DoRotate");
}
Tween DoRotate(Node* node, const Quat& world, float duration) {
    return QuatNodeTween(Kind::Rotate, node, world, duration, "DoRotate");
}
Tween DoLocalRotate(Node* node, const Vec3& localEuler, float duration) {
    return QuatNodeTween(Kind::LocalRotate, node, EulerToQuat(localEuler), duration,
                         "DoLocalRotate");
}
Tween DoLocalRotate(Node* node, const Quat& local, float duration) {
    return QuatNodeTween(Kind::LocalRotate, node, local, duration, "DoLocalRotate");
}
Tween DoLocalEulerRotate(Node* node, const Vec3& localEuler, float duration) {
    // Keeps the three angles as plain numbers instead of a quaternion, so a target a full turn
    // further on stays distinct.
    return Vec3NodeTween(Kind::LocalEuler, node, localEuler, duration, 7, "DoLocalEulerRotate");
}

Tween DoScale(Node* node, const Vec3& to, float duration) {
    return Vec3NodeTween(Kind::Scale, node, to, duration, 7, "DoScale");
}
Tween DoScale(Node* node, float uniform, float duration) {
    return Vec3NodeTween(Kind::Scale, node, Vec3(uniform), duration, 7, "DoScale");
}

Tween DoShakePosition(Node* node, float duration, float strength, int vibrato, float randomness,
                      bool fadeOut) {
    // One number shakes all three axes equally; the Vec3 overload can leave an axis still with a
    // 0.
    return ShakeTween(node, duration, Vec3(strength), vibrato, randomness, fadeOut);
}
Tween DoShakePosition(Node* node, float duration, const Vec3& strength, int vibrato,
                      float randomness, bool fadeOut) {
    return ShakeTween(node, duration, strength, vibrato, randomness, fadeOut);
}

Tween DoValue(float from, float to, float duration, std::function<void(float)> setter) {
    Slot* s;
    Tween t = ValueTween(Kind::Float, duration, "DoValue", &s);
    s->fromF = from;
    s->toF = to;
    // Marks the start value as supplied. DoFloat makes the same kind without this mark and stores
    // a getter to read the start from.
    s->fromGiven = true;
    s->setF = std::move(setter);
    return t;
}

Tween DoValue(const Vec3& from, const Vec3& to, float duration,
              std::function<void(const Vec3&)> setter) {
    Slot* s;
    Tween t = ValueTween(Kind::Vec3Value, duration, "DoValue", &s);
    s->fromV = from;
    s->toV = to;
    s->fromGiven = true;
    s->setV = std::move(setter);
    return t;
}

Tween DoValue(const Color& from, const Color& to, float duration,
              std::function<void(const Color&)> setter) {
    Slot* s;
    Tween t = ValueTween(Kind::ColorValue, duration, "DoValue", &s);
    s->fromC = from;
    s->toC = to;
    s->fromGiven = true;
    s->setC = std::move(setter);
    return t;
}

Tween DoFloat(std::function<float()> getter, std::function<void(float)> setter, float end,
              float duration) {
    // Logs but still makes the tween, so the caller gets an ordinary handle to chain on or put in
    // a sequence.
    if (!getter || !setter) Log("tween: DoFloat without a getter or a setter animates nothing");
    Slot* s;
    Tween t = ValueTween(Kind::Float, duration, "DoFloat", &s);
    s->getF = std::move(getter);
    s->setF = std::move(setter);
    s->toF = end;
    return t;
}

Tween DoColor(std::function<Color()> getter, std::function<void(const Color&)> setter,
              const Color& end, float duration) {
    if (!getter || !setter) Log("tween: DoColor without a getter or a setter animates nothing");
    Slot* s;
    Tween t = ValueTween(Kind::ColorValue, duration, "DoColor", &s);
    s->getC = std::move(getter);
    s->setC = std::move(setter);
    // No start colour is stored and fromGiven stays untouched; the getter is there to provide it.
    s->toC = end;
    return t;
}

Tween DoFade(std::function<float()> getter, std::function<void(float)> setter, float endAlpha,
             float duration) {
    // Only the end is limited: 1.5 becomes 1, while the getter's value is passed on as it is. Log
    // lines name DoFloat, which does the work.
    return DoFloat(std::move(getter), std::move(setter), std::clamp(endAlpha, 0.f, 1.f), duration);
}

Sequence NewSequence() {
    TweenSystem::Impl& pool = Pool();
    // A sequence is a slot like any tween, just of its own kind, which is why the Tween setters
    // work on its handle.
    uint32_t i = pool.Alloc(Kind::Sequence);
    return TweenSystem::MakeSequence(TweenSystem::MakeHandle(i, pool.slots[i].generation));
}

// ---------------------------------------------------------------- per target

int KillTweens(const Object* target, bool complete) {
    // Null ends nothing and counts as 0; it does not stand for tweens without a target.
    if (!target) return 0;
    // Tweens are matched by the object's id, not by its address. The result is the pool's count.
    return Pool().KillTarget(target->Id(), complete);
}

int TweenCount(const Object* target) {
    if (!target) return 0;
    return Pool().CountTarget(target->Id());
}

int ActiveTweenCount() {
    return static_cast<int>(Pool().ActiveCount());
}

}  // namespace platform::tween
