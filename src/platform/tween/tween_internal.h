#pragma once
// Inside the tween system: the slot pool and the evaluation of one tween at a time. Only
// tween.cpp and tween_system.cpp include this.
//
// A slot is one tween or sequence. Slots live in a deque (stable addresses while callbacks
// add tweens) and are recycled through a free list; a handle's generation tells a recycled
// slot from the one it was made for. Slots are only freed by Compact, never while a
// callback runs, so a Slot& stays valid across user code.
#include <deque>
#include <functional>
#include <vector>

#include "platform/core/object.h"
#include "platform/tween/tween_system.h"

namespace platform::tween {

// Node kinds first (up to Shake): they drive their target node.
enum class Kind : uint8_t {
    Move,
    LocalMove,
    Rotate,
    LocalRotate,
    LocalEuler,
    Scale,
    Shake,
    Float,
    Vec3Value,
    ColorValue,
    Sequence,
};

enum class State : uint8_t { Free, Waiting, Running, Completed, Killed };

constexpr uint32_t kNone = 0xffffffffu;

// One member of a sequence: a child slot, or a callback when child is kNone.
struct Entry {
    uint32_t child = kNone;
    double start = 0;
    std::function<void()> callback;
    bool done = false;
};

struct Slot {
    uint32_t generation = 1;
    State state = State::Free;
    Kind kind = Kind::Float;
    Ease ease = kDefaultEase;
    LoopType loopType = LoopType::Restart;
    bool speedBased = false;
    bool durationFixed = false;  // a speed-based duration was computed
    bool unscaled = false;
    bool relative = false;
    bool fadeOut = true;
    uint8_t axes = 7;  // moves: bits x, y, z driven by the tween
    int loops = 1;     // -1: forever
    int vibrato = 10;
    long loopIndex = 0;  // sequences: the loop being played
    float delay = 0;
    float duration = 0;  // seconds; the speed while speed-based and not started
    float randomness = 90;
    double elapsed = 0;  // top level: time since creation, delay included
    uint32_t parent = kNone;

    // Target: liveness through the Ref, identity through the ids.
    bool hasTarget = false;
    Ref<Object> target;
    uint64_t targetId = 0;
    uint64_t nodeId = 0;  // the target's node (itself, or a component's node)
    Node* node = nullptr;

    // Values: to* as given, from* / end* resolved when the tween starts.
    Vec3 fromV{0}, toV{0}, endV{0}, spanV{0};
    Quat fromQ{1, 0, 0, 0}, toQ{1, 0, 0, 0}, endQ{1, 0, 0, 0};
    Color fromC, toC, endC;
    float fromF = 0, toF = 0, endF = 0;
    bool fromGiven = false;  // value tweens made with an explicit start
    std::function<void(float)> setF;
    std::function<float()> getF;
    std::function<void(const Vec3&)> setV;
    std::function<void(const Color&)> setC;
    std::function<Color()> getC;
    std::function<void()> onComplete;
    std::function<void()> onUpdate;

    std::vector<Vec3> shake;  // waypoint offsets, first and last zero

    // Sequences: members in the order added, and their indices by start time.
    std::vector<Entry> entries;
    std::vector<uint32_t> order;
    double lastStart = 0;

    bool Playing() const { return state == State::Waiting || state == State::Running; }
    bool Done() const { return state == State::Completed || state == State::Killed; }
};

enum class Placement { Append, Join, Insert };

struct TweenSystem::Impl {
    std::deque<Slot> slots;
    std::vector<uint32_t> freeList;
    std::vector<uint32_t>
        active;  // top-level slots in creation order (and adopted ones until compacted)
    int callDepth = 0;

    // --- pool ---
    uint32_t Alloc(Kind kind);
    Slot* Find(const Tween& t);
    void Free(uint32_t i);
    void Compact();

    // --- targets ---
    void SetTarget(Slot& s, Object* target);
    bool Alive(uint32_t i) const;
    bool Touches(uint32_t i, uint64_t id) const;

    // --- playing ---
    void Step(float dt, float unscaledDt);
    void GoTo(uint32_t i, double t, bool force);
    void Kill(uint32_t i);         // silently
    void CompleteNow(uint32_t i);  // end values and callbacks, now
    int KillTarget(uint64_t id, bool complete);
    int CountTarget(uint64_t id) const;
    size_t ActiveCount() const;

    // --- sequences ---
    void Adopt(const Tween& seq, const Tween& member, Placement how, float at);
    void AddCallback(const Tween& seq, std::function<void()> fn, bool append, float at);
    void AddInterval(const Tween& seq, float seconds, bool prepend);

    // --- helpers (tween_system.cpp) ---
    void Start(uint32_t i);
    void Capture(Slot& s);
    float Distance(const Slot& s) const;
    void Apply(Slot& s, float e);
    void ApplyEnd(Slot& s, bool atStart);
    void GoToSequence(uint32_t i, double local, bool force);
    void RunEntries(uint32_t i, double seqTime);
    void FinishEntries(uint32_t i);
    void Rewind(uint32_t i);
    void Finish(uint32_t i);
    void MakeShake(Slot& s);
    Slot* SequenceForEdit(const Tween& seq, const char* what);
    void Call(std::function<void()>& fn);
    bool CallOnUpdate(uint32_t i);  // false when the callback stopped the tween
};

}  // namespace platform::tween
