// The tween system: pool, per-frame advance, evaluation of tweens and sequences.
// Sections: pool | targets | evaluation | sequences | frame and engine hooks.
#include "platform/tween/tween_system.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/tween/tween_internal.h"

namespace platform::tween {
namespace {

// Frame-time sums drift in floating point; a tween due within this is due.
constexpr double kTimeEpsilon = 1e-6;
// GoTo swaps this in for the time when it is forced. The finished branch is then taken, so the
// infinity is not divided or floored.
constexpr double kForever = std::numeric_limits<double>::infinity();

// User code (setters, callbacks) must not unwind through the engine's frame.
template <class F>
void Guarded(F&& f) {
    // An exception is logged and dropped, and the caller goes on as if the call had returned. A
    // start getter that throws leaves the start value as it was.
    try {
        f();
    } catch (const std::exception& e) {
        Log(std::string("tween: a callback threw: ") + e.what());
    } catch (...) {
        Log("tween: a callback threw");
    }
}

// t is not clamped, so an eased value outside 0..1 lands beyond a or b.
Vec3 Mix(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * t;
}
Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Keeps the components not driven by an axis move (DoMoveX and kin) as they are now.
Vec3 Masked(uint8_t axes, const Vec3& driven, Vec3 current) {
    // With axes = 2 (y alone), x and z come from current. The callers read current at each write,
    // so other code can move those axes meanwhile.
    for (int a = 0; a < 3; ++a)
        if (axes & (1 << a)) current[a] = driven[a];
    return current;
}

Vec3 RandomUnit() {
    Random& r = GetRandom();
    // Uniform z with a uniform angle spreads directions evenly over the sphere; the max keeps
    // rounding from handing sqrt a negative number.
    float z = r.Range(-1.f, 1.f);
    float phi = r.Range(0.f, 6.2831853f);
    float s = std::sqrt(std::max(0.f, 1 - z * z));
    return {s * std::cos(phi), s * std::sin(phi), z};
}

}  // namespace

// ---------------------------------------------------------------- pool

uint32_t TweenSystem::Impl::Alloc(Kind kind) {
    uint32_t i;
    // A recycled slot was already reset by Free, so only state and kind need setting here. A new
    // one goes on the end of the deque, which leaves references to other slots valid.
    if (!freeList.empty()) {
        i = freeList.back();
        freeList.pop_back();
    } else {
        slots.emplace_back();
        i = static_cast<uint32_t>(slots.size() - 1);
    }
    Slot& s = slots[i];
    s.state = State::Waiting;
    s.kind = kind;
    // Tweens that later join a sequence are listed here too; Compact takes them out.
    active.push_back(i);
    return i;
}

Slot* TweenSystem::Impl::Find(const Tween& t) {
    uint32_t i = TweenSystem::IndexOf(t), g = TweenSystem::GenerationOf(t);
    // Finished slots that are not yet freed still pass, so a caller that needs a live tween must
    // also test Playing().
    if (g == 0 || i >= slots.size()) return nullptr;
    Slot& s = slots[i];
    if (s.generation != g || s.state == State::Free) return nullptr;
    return &s;
}

void TweenSystem::Impl::Free(uint32_t i) {
    // A sequence frees its members with it, nested ones included.
    Slot& s = slots[i];
    for (Entry& e : s.entries)
        if (e.child != kNone) Free(e.child);
    // Field by field, so the vectors keep their capacity for the next tween.
    uint32_t generation = s.generation + 1;
    std::vector<Vec3> shake = std::move(s.shake);
    std::vector<Entry> entries = std::move(s.entries);
    std::vector<uint32_t> order = std::move(s.order);
    // This also releases the callbacks and whatever they captured.
    s = Slot{};
    // Raising the generation makes old handles miss in Find. After 4294967295 it would wrap to 0,
    // the mark of the empty handle, so 1 is used instead.
    s.generation = generation == 0 ? 1 : generation;
    s.shake = std::move(shake);
    s.shake.clear();
    s.entries = std::move(entries);
    s.entries.clear();
    s.order = std::move(order);
    s.order.clear();
    freeList.push_back(i);
}

void TweenSystem::Impl::Compact() {
    // Call raises callDepth while a callback runs, and frames further up the stack still hold Slot
    // references then. Finished slots simply wait for a later Compact.
    if (callDepth > 0) return;
    size_t w = 0;
    for (size_t k = 0; k < active.size(); ++k) {
        uint32_t i = active[k];
        Slot& s = slots[i];
        if (s.parent != kNone) continue;  // its sequence owns it now
        if (s.Done()) {
            Free(i);
            continue;
        }
        // w is at most k, so entries shift down without overwriting unread ones, and creation
        // order is kept.
        active[w++] = i;
    }
    active.resize(w);
}

// ---------------------------------------------------------------- targets

void TweenSystem::Impl::SetTarget(Slot& s, Object* target) {
    // hasTarget stays true after the object dies, which lets Alive tell a lost target from a tween
    // that had none.
    s.hasTarget = target != nullptr;
    s.target = Ref<Object>(target);
    s.targetId = target ? target->Id() : 0;
    s.node = nullptr;
    if (auto* n = dynamic_cast<Node*>(target))
        s.node = n;
    else if (auto* c = dynamic_cast<Component*>(target))
        s.node = c->GetNode();
    // For a component target this is the id of its node, so a kill by node id also finds tweens
    // tied to its components.
    s.nodeId = s.node ? s.node->Id() : 0;
}

// Step and CompleteNow ask this before GoTo, because Capture and Apply dereference s.node without
// a test of their own. The Ref is checked before the plain node pointer is followed.
bool TweenSystem::Impl::Alive(uint32_t i) const {
    const Slot& s = slots[i];
    if (s.hasTarget) {
        const Object* o = s.target.Get();
        if (!o || o->IsDestroying()) return false;
        // Destroy marks only the root of a subtree until step 10.
        for (const Node* p = s.node; p; p = p->Parent())
            if (p->IsDestroying()) return false;
    }
    // Members already done are skipped, so losing the target of a finished member does not stop
    // the rest.
    if (s.kind == Kind::Sequence)
        for (const Entry& e : s.entries)
            if (!e.done && e.child != kNone && !Alive(e.child)) return false;
    return true;
}

bool TweenSystem::Impl::Touches(uint32_t i, uint64_t id) const {
    const Slot& s = slots[i];
    // One matching unfinished member is enough for a whole sequence to count as touching the id,
    // and so to be killed or completed as a unit.
    if (s.hasTarget && (s.targetId == id || s.nodeId == id)) return true;
    if (s.kind == Kind::Sequence)
        for (const Entry& e : s.entries)
            if (!e.done && e.child != kNone && Touches(e.child, id)) return true;
    return false;
}

// ---------------------------------------------------------------- evaluation

bool TweenSystem::Impl::CallOnUpdate(uint32_t i) {
    Slot& s = slots[i];
    if (!s.onUpdate) return true;
    // Moved out while it runs, so the callback may replace itself.
    std::function<void()> fn = std::move(s.onUpdate);
    // A moved-from std::function has an unspecified value. It is emptied so the test after the
    // call can tell whether the callback installed a new one.
    s.onUpdate = nullptr;
    Call(fn);
    if (!s.onUpdate) s.onUpdate = std::move(fn);
    // False makes the caller skip Finish, so a tween killed in its own OnUpdate does not call
    // OnComplete.
    return s.state == State::Running;
}

void TweenSystem::Impl::Call(std::function<void()>& fn) {
    if (!fn) return;
    // A counter rather than a flag, since callbacks can nest by completing other tweens. Guarded
    // swallows what fn throws, so the decrement is reached.
    ++callDepth;
    Guarded(fn);
    --callDepth;
}

// Reads the start value and resolves the end from it. Start calls it when the tween begins; Adopt
// calls it earlier for speed-based members, which need a length at once.
void TweenSystem::Impl::Capture(Slot& s) {
    switch (s.kind) {
        case Kind::Move:
        case Kind::LocalMove:
            s.fromV = s.kind == Kind::Move ? s.node->Position() : s.node->LocalPosition();
            s.endV = s.relative ? s.fromV + s.toV : s.toV;
            break;
        case Kind::Rotate:
        case Kind::LocalRotate:
            s.fromQ = s.kind == Kind::Rotate ? s.node->Rotation() : s.node->LocalRotation();
            // The offset is multiplied on the right, so it turns about the node's own axes as they
            // are at the start. Normalizing removes rounding from the product.
            s.endQ = s.relative ? glm::normalize(s.fromQ * s.toQ) : s.toQ;
            break;
        case Kind::LocalEuler:
            s.fromV = s.node->LocalEulerAngles();
            if (s.relative) {
                // The given angles are kept whole, so a relative (0, 360, 0) is a full turn and
                // not zero.
                s.spanV = s.toV;
                s.endV = s.fromV + s.toV;
            } else {
                // Going from 170 to -170 gives a span of 20, not -340.
                for (int a = 0; a < 3; ++a) s.spanV[a] = DeltaAngle(s.fromV[a], s.toV[a]);
                s.endV = s.toV;
            }
            break;
        case Kind::Scale:
            s.fromV = s.node->LocalScale();
            s.endV = s.relative ? s.fromV + s.toV : s.toV;
            break;
        case Kind::Shake:
            // Only the resting position is needed; toV holds the strength per axis and the path
            // comes from MakeShake.
            s.fromV = s.node->LocalPosition();
            break;
        case Kind::Float:
            if (!s.fromGiven && s.getF) Guarded([&] { s.fromF = s.getF(); });
            s.endF = s.relative ? s.fromF + s.toF : s.toF;
            break;
        case Kind::Vec3Value:
            // Vec3 values have no getter form, so the start is the one given at creation.
            s.endV = s.relative ? s.fromV + s.toV : s.toV;
            break;
        case Kind::ColorValue:
            if (!s.fromGiven && s.getC) Guarded([&] { s.fromC = s.getC(); });
            s.endC = s.relative ? Color{s.fromC.r + s.toC.r, s.fromC.g + s.toC.g,
                                        s.fromC.b + s.toC.b, s.fromC.a + s.toC.a}
                                : s.toC;
            break;
        case Kind::Sequence:
            break;
    }
}

// Needs Capture to have run. Undriven axes do not count: a move by (3, 9, 4) with only x and z
// driven is 5 units long, which takes 2 seconds at speed 2.5.
float TweenSystem::Impl::Distance(const Slot& s) const {
    switch (s.kind) {
        case Kind::Move:
        case Kind::LocalMove: {
            Vec3 d = s.endV - s.fromV;
            for (int a = 0; a < 3; ++a)
                if (!(s.axes & (1 << a))) d[a] = 0;
            return glm::length(d);
        }
        case Kind::Rotate:
        case Kind::LocalRotate: {
            // q and -q are the same rotation, hence the abs; the min keeps rounding from pushing
            // acos out of its domain. A 90 degree turn has dot 0.7071, acos gives 45 degrees, and
            // doubling returns 90.
            float dot = std::min(1.f, std::abs(glm::dot(s.fromQ, s.endQ)));
            return 2 * std::acos(dot) * kRad2Deg;
        }
        case Kind::LocalEuler:
            // The three angles are measured as one vector, so a span of (30, 40, 0) counts as 50
            // degrees.
            return glm::length(s.spanV);
        case Kind::Scale:
        case Kind::Vec3Value:
            return glm::length(s.endV - s.fromV);
        case Kind::Float:
            return std::abs(s.endF - s.fromF);
        case Kind::ColorValue: {
            Vec4 d(s.endC.r - s.fromC.r, s.endC.g - s.fromC.g, s.endC.b - s.fromC.b,
                   s.endC.a - s.fromC.a);
            return glm::length(d);
        }
        case Kind::Shake:
        case Kind::Sequence:
            break;
    }
    // Shakes and sequences have no distance; a speed-based shake therefore gets duration 0 and
    // ends at once.
    return 0;
}

void TweenSystem::Impl::MakeShake(Slot& s) {
    // Equal-time legs between random points; each point turns back from the last one by up
    // to `randomness` degrees, so the shake jitters instead of drifting.
    int legs = std::max(2, static_cast<int>(static_cast<float>(s.vibrato) * s.duration));
    float randomness = std::clamp(s.randomness, 0.f, 180.f);
    // Vibrato 10 over 0.5 seconds gives 5 legs and 6 points. The loop fills points 1 to 4 and
    // leaves both ends zero, so the shake leaves from and returns to rest. At least two legs are
    // needed for one displaced point.
    s.shake.assign(static_cast<size_t>(legs) + 1, Vec3(0));
    Vec3 dir = RandomUnit();
    for (int k = 1; k < legs; ++k) {
        if (k > 1) {
            // The cross product gives an axis perpendicular to dir. When the two are nearly
            // parallel it is too short to normalize, so a fixed direction is tried instead.
            Vec3 axis = glm::cross(dir, RandomUnit());
            if (glm::length(axis) < 1e-4f) axis = glm::cross(dir, Vec3(0, 1, 0.5f));
            axis = glm::normalize(axis);
            float angle = GetRandom().Range(-randomness, randomness) * kDeg2Rad;
            // Randomness 0 gives angle 0, so the shake goes straight back and forth along one
            // line.
            dir = glm::angleAxis(angle, axis) * -dir;
        }
        // With 5 legs the factors for points 1 to 4 are 0.8, 0.6, 0.4 and 0.2.
        float fade = s.fadeOut ? static_cast<float>(legs - k) / static_cast<float>(legs) : 1.f;
        s.shake[k] = dir * s.toV * fade;
    }
}

void TweenSystem::Impl::Start(uint32_t i) {
    Slot& s = slots[i];
    // Set before Capture, which may run a user getter: if that getter kills the tween, the Killed
    // state survives and GoTo stops.
    s.state = State::Running;
    Capture(s);
    if (s.kind == Kind::Sequence) {
        // Entries stay where they are and only their indices are sorted. The stable sort keeps
        // members with equal times in the order added: starts 0.5, 0, 0.5 give the order 1, 0, 2.
        s.order.resize(s.entries.size());
        for (uint32_t k = 0; k < s.order.size(); ++k) s.order[k] = k;
        std::stable_sort(s.order.begin(), s.order.end(), [&s](uint32_t a, uint32_t b) {
            return s.entries[a].start < s.entries[b].start;
        });
    }
    if (s.speedBased && !s.durationFixed) {
        // Until now duration holds the speed: a distance of 10 at speed 4 becomes 2.5 seconds.
        // This must follow Capture, which supplies both ends.
        float speed = s.duration;
        if (speed > 0) {
            s.duration = Distance(s) / speed;
        } else {
            Log("tween: speed-based tween with speed " + std::to_string(speed) + " ends at once");
            s.duration = 0;
        }
        // Marks duration as seconds, so it is not divided a second time. Members converted in
        // Adopt arrive here with it already set.
        s.durationFixed = true;
    }
    // Comes last because the number of legs depends on the final duration. The path is built once,
    // so loops repeat the same shake.
    if (s.kind == Kind::Shake) MakeShake(s);
}

void TweenSystem::Impl::Apply(Slot& s, float e) {
    switch (s.kind) {
        case Kind::Move:
            s.node->SetPosition(Masked(s.axes, Mix(s.fromV, s.endV, e), s.node->Position()));
            break;
        case Kind::LocalMove:
            s.node->SetLocalPosition(
                Masked(s.axes, Mix(s.fromV, s.endV, e), s.node->LocalPosition()));
            break;
        case Kind::Rotate:
            s.node->SetRotation(glm::normalize(glm::slerp(s.fromQ, s.endQ, e)));
            break;
        case Kind::LocalRotate:
            s.node->SetLocalRotation(glm::normalize(glm::slerp(s.fromQ, s.endQ, e)));
            break;
        case Kind::LocalEuler:
            // Uses the span and not endV: from 170 towards -170 it passes through 180, where a mix
            // of the two ends would swing back through 0.
            s.node->SetLocalEulerAngles(s.fromV + s.spanV * e);
            break;
        case Kind::Scale:
            s.node->SetLocalScale(Mix(s.fromV, s.endV, e));
            break;
        case Kind::Shake: {
            int legs = static_cast<int>(s.shake.size()) - 1;
            // The clamp keeps an ease that overshoots inside the waypoint list. With 5 legs, e =
            // 0.5 gives at = 2.5, halfway between points 2 and 3; e = 1 gives k = 4 with a full
            // mix to point 5.
            float at = std::clamp(e, 0.f, 1.f) * static_cast<float>(legs);
            int k = std::min(static_cast<int>(at), legs - 1);
            s.node->SetLocalPosition(s.fromV +
                                     Mix(s.shake[k], s.shake[k + 1], at - static_cast<float>(k)));
            break;
        }
        case Kind::Float:
            if (s.setF) Guarded([&] { s.setF(s.fromF + (s.endF - s.fromF) * e); });
            break;
        case Kind::Vec3Value:
            if (s.setV) Guarded([&] { s.setV(Mix(s.fromV, s.endV, e)); });
            break;
        case Kind::ColorValue:
            if (s.setC) Guarded([&] { s.setC(Mix(s.fromC, s.endC, e)); });
            break;
        case Kind::Sequence:
            break;
    }
}

// atStart serves two cases: a Yoyo tween that ends after an even number of loops, and Rewind.
void TweenSystem::Impl::ApplyEnd(Slot& s, bool atStart) {
    // Exact values: a finished tween sits on its end, not on a rounding of it.
    switch (s.kind) {
        case Kind::Move:
            s.node->SetPosition(Masked(s.axes, atStart ? s.fromV : s.endV, s.node->Position()));
            break;
        case Kind::LocalMove:
            s.node->SetLocalPosition(
                Masked(s.axes, atStart ? s.fromV : s.endV, s.node->LocalPosition()));
            break;
        case Kind::Rotate:
            s.node->SetRotation(atStart ? s.fromQ : s.endQ);
            break;
        case Kind::LocalRotate:
            s.node->SetLocalRotation(atStart ? s.fromQ : s.endQ);
            break;
        case Kind::LocalEuler:
            s.node->SetLocalEulerAngles(atStart ? s.fromV : s.endV);
            break;
        case Kind::Scale:
            s.node->SetLocalScale(atStart ? s.fromV : s.endV);
            break;
        case Kind::Shake:
            // A shake begins and ends at its resting position, so atStart makes no difference.
            s.node->SetLocalPosition(s.fromV);
            break;
        case Kind::Float:
            if (s.setF) Guarded([&] { s.setF(atStart ? s.fromF : s.endF); });
            break;
        case Kind::Vec3Value:
            if (s.setV) Guarded([&] { s.setV(atStart ? s.fromV : s.endV); });
            break;
        case Kind::ColorValue:
            if (s.setC) Guarded([&] { s.setC(atStart ? s.fromC : s.endC); });
            break;
        case Kind::Sequence:
            break;
    }
}

void TweenSystem::Impl::Finish(uint32_t i) {
    Slot& s = slots[i];
    // Set before the callback, so a Kill or Complete of this tween from inside it finds nothing
    // playing and does not finish it again.
    s.state = State::Completed;
    std::function<void()> fn = std::move(s.onComplete);
    s.onComplete = nullptr;
    Call(fn);
}

// t: time since the tween's own start, delay included. force: run to the end now.
void TweenSystem::Impl::GoTo(uint32_t i, double t, bool force) {
    Slot& s = slots[i];
    if (!s.Playing()) return;
    double local = force ? kForever : t - s.delay;
    // Still in the delay, so the tween stays Waiting and its start value is not read yet. With
    // delay 0.5 and t = 0.3, local is -0.2. A forced run skips the delay.
    if (local < 0) return;
    if (s.state == State::Waiting) {
        Start(i);
        if (s.state != State::Running) return;
    }
    if (s.kind == Kind::Sequence) {
        GoToSequence(i, local, force);
        return;
    }
    double d = s.duration;
    bool forever = s.loops < 0;
    int loops = std::max(1, s.loops);
    // A zero duration counts as finished even when looping forever, which also protects the
    // divisions by d below. With d = 0.5 and 3 loops the end is at 1.5.
    bool finished = force || d <= 0 || (!forever && local >= d * loops - kTimeEpsilon);
    if (finished) {
        // Two Yoyo loops go out and back, so the resting value is the start. A tween that loops
        // forever has no last loop and is forced to its end value.
        bool backAtStart = s.loopType == LoopType::Yoyo && !forever && loops % 2 == 0;
        ApplyEnd(s, backAtStart);
    } else {
        // With d = 0.5 and local = 0.7, loop is 1 and frac is 0.4; Yoyo turns that into 0.6.
        // Mirroring before the ease makes the way back retrace the same curve.
        double loop = std::floor(local / d);
        float frac = static_cast<float>((local - loop * d) / d);
        if (s.loopType == LoopType::Yoyo && (static_cast<long long>(loop) & 1)) frac = 1 - frac;
        Apply(s, Evaluate(s.ease, frac));
    }
    if (s.state != State::Running) return;  // a setter killed it
    // The order is value, then OnUpdate, then OnComplete, so both callbacks see the new value.
    if (!CallOnUpdate(i)) return;
    if (finished) Finish(i);
}

void TweenSystem::Impl::Kill(uint32_t i) {
    Slot& s = slots[i];
    if (!s.Playing()) return;
    // Only marks the slot; Compact frees it later. Members that already completed keep their
    // state, as Kill ignores slots that are not playing.
    s.state = State::Killed;
    for (Entry& e : s.entries)
        if (e.child != kNone) Kill(e.child);
}

void TweenSystem::Impl::CompleteNow(uint32_t i) {
    if (!slots[i].Playing()) return;
    if (!Alive(i)) {
        Kill(i);  // its target is gone: nothing to land on, no one to call
        return;
    }
    // A tween still waiting is started on the way, so its start value is read before it jumps to
    // the end.
    GoTo(i, kForever, true);
}

// ---------------------------------------------------------------- sequences

void TweenSystem::Impl::GoToSequence(uint32_t i, double local, bool force) {
    Slot& s = slots[i];
    double d = s.duration;
    bool forever = s.loops < 0;
    int loops = std::max(1, s.loops);
    bool finished = force || d <= 0 || (!forever && local >= d * loops - kTimeEpsilon);
    long targetLoop;
    double seqTime;
    if (finished) {
        // A forced finite sequence plays out its remaining loops with their callbacks; one that
        // loops forever just ends the loop it is in.
        targetLoop = forever ? s.loopIndex : loops - 1;
        seqTime = d;
    } else {
        // With d = 2 and local = 4.5 the target is loop 2 at time 0.5.
        targetLoop = static_cast<long>(std::floor(local / d));
        seqTime = local - static_cast<double>(targetLoop) * d;
    }
    // A long frame may cross loop ends: finish each loop, callbacks included, then rewind.
    while (s.loopIndex < targetLoop) {
        RunEntries(i, d);
        if (s.state != State::Running) return;
        ++s.loopIndex;
        Rewind(i);
    }
    RunEntries(i, seqTime);
    if (s.state != State::Running) return;
    if (finished) {
        // duration is a float while entry starts are doubles, so rounding can leave a member just
        // short of its end at time d. This closes such members.
        FinishEntries(i);
        if (s.state != State::Running) return;
    }
    if (!CallOnUpdate(i)) return;
    if (finished) Finish(i);
}

void TweenSystem::Impl::RunEntries(uint32_t i, double seqTime) {
    Slot& s = slots[i];
    // Entries cannot be added once the sequence plays, so these references stay valid.
    for (uint32_t k : s.order) {
        Entry& e = s.entries[k];
        if (e.done) continue;
        // order is sorted by start, so the first entry still in the future ends the walk.
        if (e.start > seqTime + kTimeEpsilon) break;
        if (e.child == kNone) {
            // Marked before the call, so a callback that completes this same sequence does not run
            // itself again.
            e.done = true;
            Call(e.callback);
        } else {
            // The member gets time since its own slot began and subtracts its delay itself: start
            // 1, delay 0.2 and seqTime 1.5 put it 0.3 seconds into its motion.
            GoTo(e.child, seqTime - e.start, false);
            if (slots[e.child].Done()) e.done = true;
        }
        // A callback or a member's setter may have killed or completed the sequence; the remaining
        // entries must not run then.
        if (s.state != State::Running) return;
    }
}

void TweenSystem::Impl::FinishEntries(uint32_t i) {
    Slot& s = slots[i];
    for (uint32_t k : s.order) {
        Entry& e = s.entries[k];
        if (e.done) continue;
        // Set first for the same reason as in RunEntries: user code below may come back into this
        // sequence.
        e.done = true;
        if (e.child == kNone)
            Call(e.callback);
        else
            GoTo(e.child, kForever, true);
        if (s.state != State::Running) return;
    }
}

void TweenSystem::Impl::Rewind(uint32_t i) {
    // Back to the start values, latest member first, so a looping sequence replays as it
    // first played instead of holding its end until each member comes round again.
    Slot& s = slots[i];
    // The order matters when members drive the same property. For moves 0 to 1 and then 1 to 2,
    // undoing the second writes 1 and undoing the first writes 0, which is where the loop began.
    for (auto it = s.order.rbegin(); it != s.order.rend(); ++it) {
        Entry& e = s.entries[*it];
        if (e.child == kNone) {
            e.done = false;
            continue;
        }
        Slot& c = slots[e.child];
        if (c.state == State::Killed) continue;  // killed on its own: stays out
        e.done = false;
        // A member still waiting has captured no start value, so there is nothing to write back.
        bool started = c.state != State::Waiting;
        // Running and not Waiting, so Start is not run again and the replay uses the values
        // captured the first time.
        if (c.state == State::Completed) c.state = State::Running;
        if (c.kind == Kind::Sequence) {
            // A nested sequence counts its own loops from zero again and rewinds its own members.
            c.loopIndex = 0;
            Rewind(e.child);
        } else if (started) {
            ApplyEnd(c, true);
        }
    }
}

Slot* TweenSystem::Impl::SequenceForEdit(const Tween& seq, const char* what) {
    Slot* q = Find(seq);
    if (!q || q->kind != Kind::Sequence) {
        Log(std::string("tween: ") + what + " on a finished or empty sequence ignored");
        return nullptr;
    }
    // Start builds the play order from the entries, and RunEntries holds references into them, so
    // additions are accepted only before that.
    if (q->state != State::Waiting) {
        Log(std::string("tween: ") + what + " on a sequence that already plays ignored");
        return nullptr;
    }
    return q;
}

void TweenSystem::Impl::Adopt(const Tween& seq, const Tween& member, Placement how, float at) {
    Slot* q = SequenceForEdit(seq, "Append");
    if (!q) return;
    Slot* c = Find(member);
    if (!c || !c->Playing()) {
        Log("tween: a finished or empty tween cannot join a sequence");
        return;
    }
    uint32_t qi = TweenSystem::IndexOf(seq), ci = TweenSystem::IndexOf(member);
    // A member has a single parent, and it must not have started, since its time will now come
    // from the sequence.
    if (c->parent != kNone || c->state != State::Waiting) {
        Log("tween: a tween already in a sequence or already playing cannot join a sequence");
        return;
    }
    // Walks from the sequence up through its parents. If A is inside B, adding B to A meets B on
    // the way up and is refused; such a ring would make Alive and Free recurse without end.
    for (uint32_t p = qi; p != kNone; p = slots[p].parent)
        if (p == ci) {
            Log("tween: a sequence cannot contain itself");
            return;
        }
    if (!std::isfinite(at) || at < 0) {
        Log("tween: Insert at a negative time goes at 0");
        at = 0;
    }
    // An endless member would have no length to place in the timeline.
    if (c->loops < 0) {
        Log("tween: a tween that loops forever plays once inside a sequence");
        c->loops = 1;
    }
    if (c->speedBased && !c->durationFixed && c->kind != Kind::Sequence) {
        // Its place in the timeline is needed now: measure from where its target is now.
        if (c->node || c->kind == Kind::Float || c->kind == Kind::ColorValue ||
            c->kind == Kind::Vec3Value) {
            // Start captures again when the member plays, but durationFixed keeps the length
            // worked out here, so the timeline does not shift.
            Capture(*c);
            float speed = c->duration;
            c->duration = speed > 0 ? Distance(*c) / speed : 0;
        }
        c->durationFixed = true;
    }
    // Delay 0.2 with duration 0.5 and 3 loops takes up 1.7 seconds.
    double length = c->delay + static_cast<double>(c->duration) * std::max(1, c->loops);
    double start = how == Placement::Append ? q->duration
                   : how == Placement::Join ? q->lastStart
                                            : static_cast<double>(at);
    // Kept for the next Join. Appending 0.5 seconds and joining 0.8 starts both at 0 and makes the
    // sequence 0.8 long, so the next Append starts at 0.8.
    q->lastStart = start;
    q->duration = static_cast<float>(std::max<double>(q->duration, start + length));
    Entry e;
    e.child = ci;
    e.start = start;
    q->entries.push_back(std::move(e));
    // From here on Step passes over the member, and the sequence advances it instead.
    c->parent = qi;
}

void TweenSystem::Impl::AddCallback(const Tween& seq, std::function<void()> fn, bool append,
                                    float at) {
    Slot* q = SequenceForEdit(seq, "AppendCallback");
    if (!q) return;
    if (!append && (!std::isfinite(at) || at < 0)) at = 0;
    Entry e;
    e.start = append ? q->duration : at;
    e.callback = std::move(fn);
    // A callback placed past the end lengthens the sequence. lastStart is left alone, so a later
    // Join still lines up with the last tween added.
    q->duration = static_cast<float>(std::max<double>(q->duration, e.start));
    q->entries.push_back(std::move(e));
}

void TweenSystem::Impl::AddInterval(const Tween& seq, float seconds, bool prepend) {
    Slot* q = SequenceForEdit(seq, "AppendInterval");
    if (!q) return;
    if (!std::isfinite(seconds) || seconds < 0) {
        Log("tween: a negative interval is ignored");
        return;
    }
    if (prepend) {
        for (Entry& e : q->entries) e.start += seconds;
        // Moved along with the entries, so a Join after this still starts with the member it
        // follows.
        q->lastStart += seconds;
    }
    q->duration += seconds;
}

// ---------------------------------------------------------------- frame and engine hooks

void TweenSystem::Impl::Step(float dt, float unscaledDt) {
    // Tweens made by callbacks during this loop land past n and start next frame.
    size_t n = active.size();
    // Goes by index because callbacks may append to active and make it reallocate. A callback
    // cannot shrink the list, as Compact does nothing while one runs.
    for (size_t k = 0; k < n; ++k) {
        uint32_t i = active[k];
        Slot& s = slots[i];
        if (s.parent != kNone || !s.Playing()) continue;
        if (!Alive(i)) {
            Kill(i);
            continue;
        }
        // Each top-level tween adds up its own clock; members follow the clock of their sequence,
        // whatever their own unscaled flag says.
        s.elapsed += s.unscaled ? unscaledDt : dt;
        GoTo(i, s.elapsed, false);
    }
    Compact();
}

int TweenSystem::Impl::KillTarget(uint64_t id, bool complete) {
    std::vector<uint32_t> hits;  // first collect: completions may start new tweens on it
    for (uint32_t i : active)
        if (slots[i].parent == kNone && slots[i].Playing() && Touches(i, id)) hits.push_back(i);
    // A completion may already have ended a later hit. Kill and CompleteNow then do nothing for
    // it, but it still counts in the result.
    for (uint32_t i : hits) {
        if (complete)
            CompleteNow(i);
        else
            Kill(i);
    }
    return static_cast<int>(hits.size());
}

int TweenSystem::Impl::CountTarget(uint64_t id) const {
    int count = 0;
    // A sequence counts once, however many of its members touch the id.
    for (uint32_t i : active)
        if (slots[i].parent == kNone && slots[i].Playing() && Touches(i, id)) ++count;
    return count;
}

size_t TweenSystem::Impl::ActiveCount() const {
    // active.size() would be too high: it can still hold adopted members and finished slots until
    // Compact runs.
    size_t count = 0;
    for (uint32_t i : active)
        if (slots[i].parent == kNone && slots[i].Playing()) ++count;
    return count;
}

TweenSystem::TweenSystem() : impl(std::make_unique<Impl>()) {}

// Defined here, where Impl is a complete type, as destroying the owned Impl requires.
TweenSystem::~TweenSystem() = default;

void TweenSystem::TweenStep() {
    Time& time = GetTime();
    impl->Step(time.deltaTime, time.unscaledDeltaTime);
}

void TweenSystem::OnNodeDestroyed(Node& node) {
    if (impl->active.empty()) return;
    uint64_t id = node.Id();
    // This matches tweens on the node itself or its components. Those on nodes below it are caught
    // by Alive, which climbs the parents. Kill runs no user code, so active does not change during
    // the loop.
    for (uint32_t i : impl->active)
        if (impl->slots[i].parent == kNone && impl->slots[i].Playing() && impl->Touches(i, id))
            impl->Kill(i);
}

void TweenSystem::OnSceneUnloaded() {
    // Tweens without a target pass Alive and so outlive the scene.
    for (uint32_t i : impl->active)
        if (impl->slots[i].parent == kNone && impl->slots[i].Playing() && !impl->Alive(i))
            impl->Kill(i);
    impl->Compact();
}

size_t TweenSystem::ActiveCount() const {
    return impl->ActiveCount();
}

size_t TweenSystem::PoolSize() const {
    // Counts free slots as well. Freed slots are reused and not removed, so this is the largest
    // number needed at one time so far.
    return impl->slots.size();
}

}  // namespace platform::tween
