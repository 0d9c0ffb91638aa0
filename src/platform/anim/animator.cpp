// Sections: the animation step (system) · runtime data · binding · parameters ·
// states and transitions · sampling and blending · the frame.
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"

namespace platform::anim {

// ---------------------------------------------------------------- the animation step

namespace {

// Runs every enabled animator once a frame, in the order they were enabled.
class AnimatorSystem final : public EngineSystem {
public:
    // A second Add of the same animator is ignored; otherwise it would advance twice a frame.
    void Add(Animator* a) {
        if (std::find(live.begin(), live.end(), a) == live.end()) live.push_back(a);
    }
    // Can be reached from inside the step, when a track's setter disables an animator. Erasing
    // then would shift the later entries under the loop's index and skip one, so the entry is only
    // nulled.
    void Remove(Animator* a) {
        auto it = std::find(live.begin(), live.end(), a);
        if (it == live.end()) return;
        if (stepping)
            *it = nullptr;  // compacted after the loop
        else
            live.erase(it);
    }
    void AnimateStep() override {
        float dt = Engine::Get().GetTime().deltaTime;
        stepping = true;
        // Goes by index and rereads the size, because a setter run by Advance may enable another
        // animator and make the vector reallocate. An animator added that way still advances in
        // this step.
        for (size_t i = 0; i < live.size(); ++i)
            if (live[i]) live[i]->Advance(dt);
        stepping = false;
        std::erase(live, nullptr);
    }

private:
    std::vector<Animator*> live;
    bool stepping = false;
};

const char* TypeName(ParameterType t) {
    switch (t) {
        case ParameterType::Trigger:
            return "trigger";
        case ParameterType::Bool:
            return "bool";
        case ParameterType::Int:
            return "int";
        case ParameterType::Float:
            return "float";
    }
    return "?";
}

// Parts of a node's local transform a layer writes.
enum : uint8_t {
    // The axes of position and of scale take consecutive bits, so ResolveLayer can shift by the
    // axis: kScaleX << 2 is 64, which is kScaleZ.
    kPosX = 1,
    kPosY = 2,
    kPosZ = 4,
    kRot = 8,
    kScaleX = 16,
    kScaleY = 32,
    kScaleZ = 64
};

bool IsEuler(Property p) {
    return p == Property::EulerX || p == Property::EulerY || p == Property::EulerZ;
}

// A negative time, as from a state played backwards, wraps from the end: -0.5 in a loop of length
// 2 becomes 1.5. A looping time exactly at the length becomes 0, while a clip that does not loop
// stays on its last key.
float Wrap(float time, float length, bool loop) {
    if (length <= 0) return 0;
    if (!loop) return std::clamp(time, 0.f, length);
    float r = std::fmod(time, length);
    return r < 0 ? r + length : r;
}

// q turned to the same hemisphere as ref, so weighted sums take the short way.
Quat Aligned(const Quat& q, const Quat& ref) {
    return glm::dot(q, ref) < 0 ? -q : q;
}

}  // namespace

// ---------------------------------------------------------------- runtime data

namespace detail {
// All that one animator holds between frames. Names are resolved once into indices, with -1 for
// what was not found, and flat lists are addressed by half-open ranges. The source and clip
// pointers point into the bound controller's data, and the slot lists run parallel to the clips'
// track lists, so those lists must keep their size and order while bound.
struct AnimatorRuntime {
    struct Value {
        ParameterType type = ParameterType::Trigger;
        float value = 0;
    };
    // One animated node, shared by every clip and track that resolves to it. The frame code checks
    // Get() for null, so a node that has gone away is skipped.
    struct Slot {
        Ref<Node> node;
    };
    struct Pose {
        Vec3 position{0};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{1};
    };
    // Weighted sums of one slot. Position and scale count their weight per axis because a float
    // track may key a single axis. The rotation starts as the zero quaternion, not the identity,
    // because it is a sum too.
    struct Accum {
        Vec3 position{0}, positionWeight{0};
        Quat rotation{0, 0, 0, 0};
        float rotationWeight = 0;
        Vec3 scale{0}, scaleWeight{0};
    };
    // The Euler tracks of one node in one clip. They are gathered because the three angles make a
    // single rotation and cannot be blended axis by axis once turned into a quaternion.
    struct EulerGroup {
        int slot = -1;
        int track[3] = {-1, -1, -1};  // float tracks keying x, y, z
        Vec3 rest{0};                 // the node's Euler angles when bound
    };
    struct Clip {
        const AnimationClip* clip = nullptr;
        float length = 0;
        std::vector<int> nodeSlots;   // per node track
        std::vector<int> trackSlots;  // per float track
        std::vector<EulerGroup> euler;
    };
    struct Condition {
        int param = -1;  // -1: unknown, never holds
        ConditionMode mode = ConditionMode::If;
        float threshold = 0;
    };
    struct Transition {
        const anim::Transition* source = nullptr;
        int target = -1;  // -1: unknown state, never taken
        // Half-open range in AnimatorRuntime::conditions.
        int firstCondition = 0, endCondition = 0;
    };
    struct State {
        const AnimatorState* source = nullptr;
        // Stays -1 for a blend state and for a state without a clip; StateLength and
        // AccumulateState choose their path by it.
        int clip = -1;                 // index into clips
        std::vector<int> motionClips;  // blend state: clip per motion
        int paramX = -1, paramY = -1;  // blend state: float parameters
        int next = -1;
        int firstTransition = 0, endTransition = 0;
        bool loops = false;
    };
    struct Layer {
        const AnimatorLayer* source = nullptr;
        std::vector<State> states;
        // Half-open range in transitions, holding the layer's any-state list.
        int firstAny = 0, endAny = 0;
        int entry = -1;
    };
    struct Run {
        int state = -1;
        float time = 0;  // clip seconds into the state
        bool fading = false;
        int from = -1;  // the state fading out; -1: the pose on screen
        float fromTime = 0;
        float fadeTime = 0, fadeLength = 0;
        float fadeShare = 0;  // fadeTime / fadeLength at the last step
        float weight = 1;
    };
    // The heaviest clip of a layer this frame: the one whose setters run.
    struct Lead {
        int clip = -1;
        float time = 0;
        float weight = 0;
    };

    std::shared_ptr<const AnimatorController> bound;  // kept alive while its pointers are held
    std::vector<Value> params;
    std::vector<Clip> clips;
    std::vector<Layer> layers;
    std::vector<Transition> transitions;
    std::vector<Condition> conditions;
    std::vector<Run> runs;

    bool nodesBound = false;
    std::vector<Slot> slots;
    std::vector<Pose> pose;  // this frame's pose of every slot
    // Per slot, the kPosX to kScaleZ bits of the parts some layer has set this frame.
    std::vector<uint8_t> written;
    std::vector<Accum> from, to;  // the pose of the state fading out / playing, per slot
    std::vector<float> weights;   // scratch: blend weights of one state
};
}  // namespace detail

using Runtime = detail::AnimatorRuntime;

Animator::Animator() : rt(std::make_unique<Runtime>()) {}
Animator::~Animator() = default;

// ---------------------------------------------------------------- binding

namespace {

std::string Where(const Component& c) {
    return c.GetNode() ? c.GetNode()->name : "?";
}

// With duplicate names the first one wins. The index is valid for Runtime::params as well, since
// BindController adds one value per parameter in the same order.
int FindParamIndex(const AnimatorController& c, std::string_view name) {
    for (size_t i = 0; i < c.parameters.size(); ++i)
        if (c.parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int FindStateIndex(const AnimatorLayer& layer, std::string_view name) {
    for (size_t i = 0; i < layer.states.size(); ++i)
        if (layer.states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Each distinct clip is entered once, so states that share a clip share its slots. Its length is
// measured here and not again until the controller is bound anew.
int ClipIndex(Runtime& r, const AnimationClip* clip) {
    if (!clip) return -1;
    for (size_t i = 0; i < r.clips.size(); ++i)
        if (r.clips[i].clip == clip) return static_cast<int>(i);
    r.clips.push_back(Runtime::Clip{clip, clip->Length()});
    return static_cast<int>(r.clips.size()) - 1;
}

// Appends to the shared transition list; the caller notes the list's size before and after to get
// the range. A transition with an unknown target is kept with -1, which Holds refuses.
void BindTransitions(Runtime& r, const AnimatorController& c, const AnimatorLayer& layer,
                     const std::deque<Transition>& list, const std::string& where) {
    for (const Transition& t : list) {
        Runtime::Transition bt{&t, FindStateIndex(layer, t.to)};
        if (bt.target < 0)
            Log("Animator: transition to unknown state '" + t.to + "' in layer '" + layer.name +
                "' on " + where);
        bt.firstCondition = static_cast<int>(r.conditions.size());
        for (const Condition& k : t.conditions) {
            int p = FindParamIndex(c, k.parameter);
            if (p < 0)
                Log("Animator: condition on unknown parameter '" + k.parameter + "' on " + where);
            // An unknown parameter is kept as a condition that fails. Dropping it would let the
            // transition fire on its remaining conditions alone.
            r.conditions.push_back(Runtime::Condition{p, k.mode, k.threshold});
        }
        bt.endCondition = static_cast<int>(r.conditions.size());
        r.transitions.push_back(bt);
    }
}

// A blend axis that ends up as -1 is read as 0 by Param, so the state still plays.
int FloatParam(const AnimatorController& c, const std::string& name, const std::string& where) {
    int p = FindParamIndex(c, name);
    if (p >= 0 && c.parameters[p].type == ParameterType::Float) return p;
    Log("Animator: blend parameter '" + name + "' is not a float parameter on " + where);
    return -1;
}

// Everything that depends on the controller alone: parameters, states, transitions.
void BindController(Runtime& r, std::shared_ptr<const AnimatorController> c,
                    const std::string& where) {
    // Starts from nothing: parameter values, running states and fades of the previous controller
    // are lost, and nodesBound is false again, so the next Advance resolves the nodes of the new
    // clips.
    r = Runtime{};
    r.bound = std::move(c);
    if (!r.bound) return;
    const AnimatorController& ctl = *r.bound;
    for (const auto& p : ctl.parameters) {
        // Brings the default into the form the setters store: a trigger starts unset, a bool
        // becomes 0 or 1, and an int loses its fraction, so 2.7 becomes 2.
        float v = p.defaultValue;
        if (p.type == ParameterType::Trigger) v = 0;
        if (p.type == ParameterType::Bool) v = v != 0 ? 1.f : 0.f;
        if (p.type == ParameterType::Int) v = static_cast<float>(static_cast<int>(v));
        r.params.push_back(Runtime::Value{p.type, v});
    }
    size_t maxMotions = 0;
    for (const AnimatorLayer& layer : ctl.layers) {
        Runtime::Layer bl{&layer};
        for (const AnimatorState& s : layer.states) {
            Runtime::State bs{&s};
            if (!s.blend.motions.empty()) {
                bs.loops = true;
                for (const auto& m : s.blend.motions) {
                    bs.motionClips.push_back(ClipIndex(r, m.clip.get()));
                    // A blend state loops only if all its motions have looping clips. One missing
                    // or one-shot clip is enough to make it end, and then its next state can
                    // follow.
                    bs.loops = bs.loops && m.clip && m.clip->loop;
                }
                bs.paramX = FloatParam(ctl, s.blend.parameterX, where);
                bs.paramY = FloatParam(ctl, s.blend.parameterY, where);
                maxMotions = std::max(maxMotions, s.blend.motions.size());
            } else {
                bs.clip = ClipIndex(r, s.clip.get());
                bs.loops = s.clip && s.clip->loop;
            }
            if (!s.next.empty()) {
                bs.next = FindStateIndex(layer, s.next);
                if (bs.next < 0)
                    Log("Animator: state '" + s.name + "' goes on to unknown state '" + s.next +
                        "' on " + where);
            }
            // The ranges rely on nothing else being appended between the two size readings.
            bs.firstTransition = static_cast<int>(r.transitions.size());
            BindTransitions(r, ctl, layer, s.transitions, where);
            bs.endTransition = static_cast<int>(r.transitions.size());
            bl.states.push_back(std::move(bs));
        }
        bl.firstAny = static_cast<int>(r.transitions.size());
        BindTransitions(r, ctl, layer, layer.anyState, where);
        bl.endAny = static_cast<int>(r.transitions.size());
        // The first state is the default entry, and it stays the entry when the layer names one
        // that does not exist.
        bl.entry = layer.states.empty() ? -1 : 0;
        if (!layer.entryState.empty()) {
            int e = FindStateIndex(layer, layer.entryState);
            if (e < 0)
                Log("Animator: unknown entry state '" + layer.entryState + "' on " + where);
            else
                bl.entry = e;
        }
        r.layers.push_back(std::move(bl));
        Runtime::Run run;
        run.weight = layer.weight;
        // The run already stands at the entry state, so a controller exchanged on an enabled
        // animator plays without another OnEnable.
        run.state = r.layers.back().entry;
        r.runs.push_back(run);
    }
    // Sized for the largest blend state here, so BlendWeights can write by index without resizing.
    r.weights.resize(maxMotions);
}

// Gives the slot of the node a path names. Different paths that reach the same node get the same
// slot, so their keys are blended together instead of overwriting each other. A path that fails is
// logged once per binding, however many clips use it.
int SlotFor(Runtime& r, Node& root, const std::string& path, const std::string& clipName,
            std::vector<std::string>& missing) {
    Node* n = ResolveTrackPath(root, path);
    if (!n) {
        if (std::find(missing.begin(), missing.end(), path) == missing.end()) {
            missing.push_back(path);
            Log("Animator: no node '" + path + "' under " + root.name + " (clip '" + clipName +
                "')");
        }
        return -1;
    }
    for (size_t i = 0; i < r.slots.size(); ++i)
        if (r.slots[i].node.Get() == n) return static_cast<int>(i);
    r.slots.push_back(Runtime::Slot{Ref<Node>(n)});
    return static_cast<int>(r.slots.size()) - 1;
}

// Resolves every node the clips name, once; the frame then works on slot indices.
void BindNodes(Runtime& r, Node& root) {
    // The clips outlive a Rebind, so the slots and every per-clip list derived from them are
    // emptied before they are filled again.
    r.slots.clear();
    std::vector<std::string> missing;
    for (Runtime::Clip& bc : r.clips) {
        const AnimationClip& clip = *bc.clip;
        bc.nodeSlots.clear();
        bc.trackSlots.clear();
        bc.euler.clear();
        for (const NodeTrack& t : clip.nodeTracks)
            bc.nodeSlots.push_back(SlotFor(r, root, t.path, clip.name, missing));
        for (size_t k = 0; k < clip.tracks.size(); ++k) {
            const Track& t = clip.tracks[k];
            int s = SlotFor(r, root, t.path, clip.name, missing);
            bc.trackSlots.push_back(s);
            // An Euler track without a node joins no group. Its -1 was still pushed above, which
            // keeps trackSlots in step with the clip's tracks.
            if (s < 0 || !IsEuler(t.property)) continue;
            auto g = std::find_if(bc.euler.begin(), bc.euler.end(),
                                  [s](const Runtime::EulerGroup& e) { return e.slot == s; });
            if (g == bc.euler.end()) {
                bc.euler.push_back(Runtime::EulerGroup{s});
                g = bc.euler.end() - 1;
                // Read once, when binding. After a Rebind the rest angles are those the node has
                // at that moment.
                g->rest = r.slots[s].node->LocalEulerAngles();
            }
            // Needs EulerX, EulerY and EulerZ to be consecutive in Property: EulerZ gives index 2.
            // A second track for the same axis replaces the first.
            g->track[static_cast<int>(t.property) - static_cast<int>(Property::EulerX)] =
                static_cast<int>(k);
        }
    }
    // These arrays are indexed by slot, so they are sized together with the slots.
    r.pose.assign(r.slots.size(), Runtime::Pose{});
    r.written.assign(r.slots.size(), 0);
    r.from.assign(r.slots.size(), Runtime::Accum{});
    r.to.assign(r.slots.size(), Runtime::Accum{});
    r.nodesBound = true;
}

}  // namespace

// Binds lazily: the first access after the controller pointer changes rebuilds the runtime, so the
// public calls work before the first frame. Only the pointer is compared, so edits inside the same
// controller object go unnoticed.
Runtime& Animator::Rt() const {
    if (rt->bound != controller) BindController(*rt, controller, Where(*this));
    return *rt;
}

void Animator::Rebind() {
    // Only marks the nodes as stale; the next Advance resolves the paths again. States, times,
    // fades and parameters carry on, and clip lengths are not measured again.
    rt->nodesBound = false;
}

// ---------------------------------------------------------------- parameters

namespace {

// The setters' lookup, strict about the type: SetFloat on an int parameter logs a line and changes
// nothing.
Runtime::Value* FindParam(Runtime& r, std::string_view name, ParameterType type, const char* op,
                          const std::string& where) {
    int i = r.bound ? FindParamIndex(*r.bound, name) : -1;
    if (i < 0) {
        Log(std::string("Animator: ") + op + " of unknown parameter '" + std::string(name) +
            "' on " + where);
        return nullptr;
    }
    if (r.params[i].type != type) {
        Log(std::string("Animator: ") + op + " of parameter '" + std::string(name) + "' on " +
            where + ", which is of type " + TypeName(r.params[i].type));
        return nullptr;
    }
    return &r.params[i];
}

// The getters' lookup. It is silent and leaves the type to the caller, so GetInteger on a float
// parameter holding 2.7 gives 2, and an unknown name reads as zero or false.
const Runtime::Value* PeekParam(const Runtime& r, std::string_view name) {
    int i = r.bound ? FindParamIndex(*r.bound, name) : -1;
    return i < 0 ? nullptr : &r.params[i];
}

}  // namespace

// The trigger stays set until a transition that tests it is taken, ResetTrigger is called or the
// animator is enabled again. Setting it twice before then counts once.
void Animator::SetTrigger(std::string_view name) {
    if (auto* v = FindParam(Rt(), name, ParameterType::Trigger, "SetTrigger", Where(*this)))
        v->value = 1;
}
void Animator::ResetTrigger(std::string_view name) {
    if (auto* v = FindParam(Rt(), name, ParameterType::Trigger, "ResetTrigger", Where(*this)))
        v->value = 0;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (auto* v = FindParam(Rt(), name, ParameterType::Bool, "SetBool", Where(*this)))
        v->value = value ? 1.f : 0.f;
}
// Ints share the float field of the other types, so values are exact only up to 16777216 in
// magnitude.
void Animator::SetInteger(std::string_view name, int value) {
    if (auto* v = FindParam(Rt(), name, ParameterType::Int, "SetInteger", Where(*this)))
        v->value = static_cast<float>(value);
}
void Animator::SetFloat(std::string_view name, float value) {
    if (auto* v = FindParam(Rt(), name, ParameterType::Float, "SetFloat", Where(*this)))
        v->value = value;
}
bool Animator::GetBool(std::string_view name) const {
    const auto* v = PeekParam(Rt(), name);
    return v && v->value != 0;
}
int Animator::GetInteger(std::string_view name) const {
    const auto* v = PeekParam(Rt(), name);
    return v ? static_cast<int>(v->value) : 0;
}
float Animator::GetFloat(std::string_view name) const {
    const auto* v = PeekParam(Rt(), name);
    return v ? v->value : 0;
}
bool Animator::IsTriggerSet(std::string_view name) const {
    const auto* v = PeekParam(Rt(), name);
    return v && v->type == ParameterType::Trigger && v->value != 0;
}

// ---------------------------------------------------------------- states and transitions

namespace {

float Param(const Runtime& r, int i) {
    return i < 0 ? 0.f : r.params[i].value;
}

// Gradient-band weights of a blend state's motions at its parameters' point, into r.weights.
void BlendWeights(Runtime& r, const Runtime::State& s) {
    // Each motion is weighed against every other one: its weight falls from 1 at its own position
    // to 0 at the other's, measured along the line between them, and the smallest result counts.
    // With motions at 0 and 1 on one axis and the parameter at 0.25, the weights are 0.75 and
    // 0.25.
    const auto& motions = s.source->blend.motions;
    Vec2 p(Param(r, s.paramX), Param(r, s.paramY));
    float sum = 0;
    for (size_t i = 0; i < motions.size(); ++i) {
        Vec2 pi = motions[i].position;
        float h = 1;
        for (size_t j = 0; j < motions.size() && h > 0; ++j) {
            if (j == i) continue;
            Vec2 d = motions[j].position - pi;
            float dd = glm::dot(d, d);
            // Motions at the same position do not limit each other, which also avoids dividing by
            // zero; they end up with equal weights.
            if (dd <= 0) continue;
            // The clamp keeps a point beyond the outermost motion from giving it more than 1: at
            // -0.5 in the example above the raw values 1.5 and -0.5 become 1 and 0.
            h = std::min(h, std::clamp(1 - glm::dot(p - pi, d) / dd, 0.f, 1.f));
        }
        r.weights[i] = h;
        sum += h;
    }
    if (sum > 0) {
        for (size_t i = 0; i < motions.size(); ++i) r.weights[i] /= sum;
        return;
    }
    // Far outside every band: the nearest motion alone.
    size_t best = 0;
    for (size_t i = 1; i < motions.size(); ++i)
        if (glm::distance(p, motions[i].position) < glm::distance(p, motions[best].position))
            best = i;
    for (size_t i = 0; i < motions.size(); ++i) r.weights[i] = i == best ? 1.f : 0.f;
}

// Clip seconds of one play of a state (a blend state's lengths weighted as now).
float StateLength(Runtime& r, const Runtime::State& s) {
    // For a blend state this overwrites r.weights, and AccumulateState counts on finding them
    // there. Weights 0.75 and 0.25 on clips of 1 s and 2 s give 1.25 s. The state's speed is not
    // included, and a state without clips has length 0.
    if (s.clip >= 0) return r.clips[s.clip].length;
    if (s.motionClips.empty()) return 0;
    BlendWeights(r, s);
    float length = 0;
    for (size_t i = 0; i < s.motionClips.size(); ++i)
        if (s.motionClips[i] >= 0) length += r.weights[i] * r.clips[s.motionClips[i]].length;
    return length;
}

float Normalized(Runtime& r, int layer) {
    const Runtime::Run& run = r.runs[layer];
    if (run.state < 0) return 0;
    float length = StateLength(r, r.layers[layer].states[run.state]);
    // Counts plays and does not wrap: 3 s into a looping clip of 2 s gives 1.5.
    return length > 0 ? run.time / length : 0;
}

// Cuts to a state at once and drops any fade. The normalized time is turned into clip seconds with
// the length at the current parameters, so 0.5 in a 2 s clip starts at 1 s.
void Enter(Runtime& r, int layer, int state, float normalizedTime) {
    Runtime::Run& run = r.runs[layer];
    run.state = state;
    run.fading = false;
    run.from = -1;
    run.time = normalizedTime * StateLength(r, r.layers[layer].states[state]);
}

void StartFade(Runtime& r, int layer, int state, float seconds) {
    Runtime::Run& run = r.runs[layer];
    // Without a duration or a state to leave, this is a plain cut. It also ensures that fadeLength
    // is above 0 whenever fading is set, since Advance divides by it.
    if (seconds <= 0 || run.state < 0) {
        Enter(r, layer, state, 0);
        return;
    }
    // A fade cut short fades on from the pose on screen rather than from either state.
    run.from = run.fading ? -1 : run.state;
    // Saved before run.time is reset below, so the old state plays on from where it was. A fade
    // into the state already playing works too, as the two times are separate.
    run.fromTime = run.time;
    run.fading = true;
    run.fadeTime = 0;
    run.fadeShare = 0;
    run.fadeLength = seconds;
    run.state = state;
    run.time = 0;
}

// All conditions must hold together; with neither conditions nor an exit time the transition holds
// at once.
bool Holds(Runtime& r, int layer, const Runtime::Transition& t) {
    if (t.target < 0) return false;
    // The time is not wrapped, so an exit time of 0.9 keeps holding in later loops and the
    // transition can wait there for its other conditions.
    if (t.source->hasExitTime && Normalized(r, layer) < t.source->exitTime) return false;
    for (int i = t.firstCondition; i < t.endCondition; ++i) {
        const Runtime::Condition& c = r.conditions[i];
        if (c.param < 0) return false;
        float v = r.params[c.param].value;
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If:
                ok = v != 0;
                break;
            case ConditionMode::IfNot:
                ok = v == 0;
                break;
            case ConditionMode::Greater:
                ok = v > c.threshold;
                break;
            case ConditionMode::Less:
                ok = v < c.threshold;
                break;
            case ConditionMode::Equals:
                // Both sides lose their fraction first, so 2.9 equals a threshold of 2.
                ok = static_cast<int>(v) == static_cast<int>(c.threshold);
                break;
            case ConditionMode::NotEqual:
                ok = static_cast<int>(v) != static_cast<int>(c.threshold);
                break;
        }
        if (!ok) return false;
    }
    return true;
}

void Take(Runtime& r, int layer, const Runtime::Transition& t) {
    // Triggers are used up only when the transition is really taken, so one whose transition still
    // waits for another condition is kept. Parameters belong to all layers: a trigger consumed
    // here is already unset when the following layers look in the same frame.
    for (int i = t.firstCondition; i < t.endCondition; ++i) {
        int p = r.conditions[i].param;
        if (p >= 0 && r.params[p].type == ParameterType::Trigger) r.params[p].value = 0;
    }
    StartFade(r, layer, t.target, t.source->duration);
}

// At most one transition a layer a frame.
void TryTransitions(Runtime& r, int layer) {
    const Runtime::Layer& bl = r.layers[layer];
    int current = r.runs[layer].state;
    // Any-state transitions come before the state's own, and within each list the first that holds
    // wins, so the order in the controller is the priority.
    for (int i = bl.firstAny; i < bl.endAny; ++i) {
        const Runtime::Transition& t = r.transitions[i];
        // Without this, a bool that stays true would restart the target state frame after frame.
        if (!t.source->canTransitionToSelf && t.target == current) continue;
        if (Holds(r, layer, t)) return Take(r, layer, t);
    }
    // Needs a valid current state; Advance skips layers that have none.
    const Runtime::State& s = bl.states[current];
    for (int i = s.firstTransition; i < s.endTransition; ++i)
        if (Holds(r, layer, r.transitions[i])) return Take(r, layer, r.transitions[i]);
}

// Without a controller there are no runs, so every layer index is invalid.
bool ValidLayer(const Runtime& r, int layer) {
    return layer >= 0 && layer < static_cast<int>(r.runs.size());
}

// The state a Play or CrossFade call names on that layer, or -1 after a line saying what
// is missing (the controller, the layer or the state).
int StateToStart(const Runtime& r, const char* call, std::string_view stateName, int layer,
                 const std::string& where) {
    // Tested before the layer, because without a controller any layer would be missing and the log
    // line would name the wrong cause.
    if (!r.bound) {
        Log("Animator: " + std::string(call) + "('" + std::string(stateName) +
            "') without a controller on " + where);
        return -1;
    }
    if (!ValidLayer(r, layer)) {
        Log("Animator: " + std::string(call) + "('" + std::string(stateName) +
            "') on missing layer " + std::to_string(layer) + " of " + where);
        return -1;
    }
    int s = FindStateIndex(*r.layers[layer].source, stateName);
    if (s < 0) Log("Animator: no state '" + std::string(stateName) + "' on " + where);
    return s;
}

}  // namespace

int Animator::LayerIndex(std::string_view layerName) const {
    Runtime& r = Rt();
    for (size_t i = 0; i < r.layers.size(); ++i)
        if (r.layers[i].source->name == layerName) return static_cast<int>(i);
    Log("Animator: no layer '" + std::string(layerName) + "' on " + Where(*this));
    return -1;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    Runtime& r = Rt();
    const int s = StateToStart(r, "Play", stateName, layer, Where(*this));
    if (s < 0) return;
    // Naming the state already playing restarts it.
    Enter(r, layer, s, normalizedTime);
}

void Animator::CrossFade(std::string_view stateName, float seconds, int layer) {
    Runtime& r = Rt();
    const int s = StateToStart(r, "CrossFade", stateName, layer, Where(*this));
    if (s < 0) return;
    StartFade(r, layer, s, seconds);
}

const std::string& Animator::CurrentStateName(int layer) const {
    // The function returns a reference, so the empty name has to outlive the call. Otherwise the
    // reference points into the bound controller.
    static const std::string none;
    Runtime& r = Rt();
    if (!ValidLayer(r, layer) || r.runs[layer].state < 0) return none;
    return r.layers[layer].states[r.runs[layer].state].source->name;
}

float Animator::StateTime(int layer) const {
    Runtime& r = Rt();
    return ValidLayer(r, layer) ? r.runs[layer].time : 0;
}

float Animator::NormalizedTime(int layer) const {
    Runtime& r = Rt();
    return ValidLayer(r, layer) ? Normalized(r, layer) : 0;
}

float Animator::CurrentStateLength(int layer) const {
    Runtime& r = Rt();
    if (!ValidLayer(r, layer) || r.runs[layer].state < 0) return 0;
    const Runtime::State& s = r.layers[layer].states[r.runs[layer].state];
    // Real seconds rather than clip seconds: a 3 s clip at speed 2 or -2 takes 1.5 s. At speed 0
    // the state never ends, and 0 is returned instead of dividing.
    float speed = std::abs(s.source->speed);
    return speed > 0 ? StateLength(r, s) / speed : 0;
}

bool Animator::IsInTransition(int layer) const {
    Runtime& r = Rt();
    return ValidLayer(r, layer) && r.runs[layer].fading;
}

void Animator::SetLayerWeight(int layer, float weight) {
    Runtime& r = Rt();
    if (!ValidLayer(r, layer)) {
        Log("Animator: SetLayerWeight on missing layer " + std::to_string(layer) + " of " +
            Where(*this));
        return;
    }
    // The weight is stored for layer 0 as well but has no effect there: Advance and LayerWeight
    // treat the base layer as 1.
    r.runs[layer].weight = std::clamp(weight, 0.f, 1.f);
}

float Animator::LayerWeight(int layer) const {
    Runtime& r = Rt();
    if (!ValidLayer(r, layer)) return 0;
    return layer == 0 ? 1.f : r.runs[layer].weight;
}

// ---------------------------------------------------------------- sampling and blending

namespace {

// q and -q are the same rotation, but added with opposite signs they would cancel out, so each new
// one is first turned towards the sum so far. The sum is not of unit length until ResolveLayer
// normalizes it.
void AddRotation(Runtime::Accum& a, Quat q, float w) {
    if (a.rotationWeight > 0) q = Aligned(q, a.rotation);
    a.rotation = a.rotation + q * w;
    a.rotationWeight += w;
}

// Adds a clip at time with weight w (its share of its state) to acc; leadWeight is its
// share of the layer.
void AccumulateClip(Runtime& r, int clipIndex, float time, float w, float leadWeight,
                    std::vector<Runtime::Accum>& acc, Runtime::Lead& lead) {
    const Runtime::Clip& bc = r.clips[clipIndex];
    const AnimationClip& clip = *bc.clip;
    time = Wrap(time, bc.length, clip.loop);
    // Strictly greater, so on a tie the clip added first keeps the lead. Advance adds the state
    // fading out first; at exactly half of a fade between two single clips its setters still run.
    if (leadWeight > lead.weight) lead = Runtime::Lead{clipIndex, time, leadWeight};
    for (size_t k = 0; k < clip.nodeTracks.size(); ++k) {
        int s = bc.nodeSlots[k];
        if (s < 0) continue;
        const NodeTrack& t = clip.nodeTracks[k];
        Runtime::Accum& a = acc[s];
        if (!t.position.empty()) {
            // The weight is summed beside the value because not every blended clip keys this node.
            // If only a clip with weight 0.75 keys y = 2, the sum 1.5 is later divided by 0.75 and
            // gives 2 again, not a value pulled towards 0.
            a.position += SampleKeys(t.position, time) * w;
            a.positionWeight += Vec3(w);
        }
        if (!t.rotation.empty()) AddRotation(a, SampleKeys(t.rotation, time), w);
        if (!t.scale.empty()) {
            a.scale += SampleKeys(t.scale, time) * w;
            a.scaleWeight += Vec3(w);
        }
    }
    for (size_t k = 0; k < clip.tracks.size(); ++k) {
        int s = bc.trackSlots[k];
        const Track& t = clip.tracks[k];
        // Euler tracks are handled per group below, and setters run only for the leading clip, in
        // RunSetters.
        if (s < 0 || IsEuler(t.property) || t.property == Property::Setter) continue;
        Runtime::Accum& a = acc[s];
        float v = t.curve.Evaluate(time);
        auto add = [w, v](Vec3& sum, Vec3& weight, int axis) {
            // Two tracks on the same axis of a node are averaged: values 1 and 3 with equal weight
            // give 2.
            sum[axis] += v * w;
            weight[axis] += w;
        };
        switch (t.property) {
            case Property::PositionX:
            case Property::PositionY:
            case Property::PositionZ:
                // Takes the axis from the enum's order, so the three position properties must stay
                // consecutive; the same goes for the scale ones.
                add(a.position, a.positionWeight,
                    static_cast<int>(t.property) - static_cast<int>(Property::PositionX));
                break;
            case Property::ScaleX:
            case Property::ScaleY:
            case Property::ScaleZ:
                add(a.scale, a.scaleWeight,
                    static_cast<int>(t.property) - static_cast<int>(Property::ScaleX));
                break;
            case Property::Scale:
                for (int axis = 0; axis < 3; ++axis) add(a.scale, a.scaleWeight, axis);
                break;
            default:
                break;
        }
    }
    for (const Runtime::EulerGroup& g : bc.euler) {
        // Axes without a track take the rest angle, not the node's current one, so last frame's
        // result does not feed back into the rotation.
        Vec3 e = g.rest;
        for (int axis = 0; axis < 3; ++axis)
            if (g.track[axis] >= 0) e[axis] = clip.tracks[g.track[axis]].curve.Evaluate(time);
        AddRotation(acc[g.slot], EulerToQuat(e), w);
    }
}

// Within a state the weights are the motions' own; layerShare only serves to find the layer's
// leading clip. The fade itself is applied later, in ResolveLayer.
void AccumulateState(Runtime& r, const Runtime::State& s, float time, float layerShare,
                     std::vector<Runtime::Accum>& acc, Runtime::Lead& lead) {
    if (s.clip >= 0) return AccumulateClip(r, s.clip, time, 1, layerShare, acc, lead);
    if (s.motionClips.empty()) return;
    float length = StateLength(r, s);  // also fills r.weights
    // The motions are kept at the same phase, not the same second: 0.75 s into a mean length of
    // 1.5 s is half a play, so a 1 s clip is sampled at 0.5 s and a 2 s clip at 1 s.
    float share = length > 0 ? time / length : 0;
    for (size_t i = 0; i < s.motionClips.size(); ++i) {
        int c = s.motionClips[i];
        float w = r.weights[i];
        if (c < 0 || w <= 0) continue;
        AccumulateClip(r, c, share * r.clips[c].length, w, layerShare * w, acc, lead);
    }
}

// How the two states of a fade meet on one part of a node. `held` is the part as the
// layers below left it (the pose on screen for the base layer).
struct FadeMix {
    bool fading = false;
    float share = 1;      // of the state fading in
    float stepShare = 1;  // of the way from the held value to it in this step
};

float Mix(bool hasFrom, float from, bool hasTo, float to, float held, const FadeMix& m) {
    // Outside a fade r.from is empty, so a part that gets here has a value in `to`.
    if (!m.fading) return to;
    if (hasFrom && hasTo) return glm::mix(from, to, m.share);
    // Only the new state keys it: straight from where it is, whatever the frame rate.
    if (hasTo) return glm::mix(held, to, m.stepShare);
    return glm::mix(held, from, 1 - m.share);  // only the old one: it comes to rest
}

Quat Mix(bool hasFrom, const Quat& from, bool hasTo, const Quat& to, const Quat& held,
         const FadeMix& m) {
    if (!m.fading) return to;
    if (hasFrom && hasTo) return glm::slerp(from, to, m.share);
    if (hasTo) return glm::slerp(held, to, m.stepShare);
    return glm::slerp(held, from, 1 - m.share);
}

// Folds the sums of one layer into r.pose. The pose is both the input from the layers below and
// the output, so layers must be resolved from the base upwards. Parts that neither state keys are
// left as they were.
void ResolveLayer(Runtime& r, float layerWeight, const FadeMix& m) {
    auto blend = [layerWeight](float below, float v) {
        return layerWeight >= 1 ? v : glm::mix(below, v, layerWeight);
    };
    for (size_t s = 0; s < r.slots.size(); ++s) {
        Runtime::Accum& f = r.from[s];
        Runtime::Accum& t = r.to[s];
        Runtime::Pose& p = r.pose[s];
        uint8_t& mask = r.written[s];
        for (int axis = 0; axis < 3; ++axis) {
            float fw = f.positionWeight[axis], tw = t.positionWeight[axis];
            if (fw > 0 || tw > 0) {
                // Dividing by the summed weight gives the average of the clips that key this axis.
                // The 0 for a missing side is a filler that Mix does not use.
                float v = Mix(fw > 0, fw > 0 ? f.position[axis] / fw : 0, tw > 0,
                              tw > 0 ? t.position[axis] / tw : 0, p.position[axis], m);
                p.position[axis] = blend(p.position[axis], v);
                mask |= kPosX << axis;
            }
            fw = f.scaleWeight[axis];
            tw = t.scaleWeight[axis];
            if (fw > 0 || tw > 0) {
                float v = Mix(fw > 0, fw > 0 ? f.scale[axis] / fw : 0, tw > 0,
                              tw > 0 ? t.scale[axis] / tw : 0, p.scale[axis], m);
                p.scale[axis] = blend(p.scale[axis], v);
                mask |= kScaleX << axis;
            }
        }
        bool hasFrom = f.rotationWeight > 0, hasTo = t.rotationWeight > 0;
        if (hasFrom || hasTo) {
            // Normalizing turns the weighted sum into a rotation again, so unlike position and
            // scale it needs no division by its weight. A side without rotation keys gets the
            // current one as a filler.
            Quat from = hasFrom ? glm::normalize(f.rotation) : p.rotation;
            Quat to = hasTo ? glm::normalize(t.rotation) : p.rotation;
            Quat q = Mix(hasFrom, from, hasTo, to, p.rotation, m);
            p.rotation = layerWeight >= 1 ? q : glm::slerp(p.rotation, q, layerWeight);
            mask |= kRot;
        }
        // Leaves the sums empty for the next layer; otherwise its keys would be averaged with
        // those of this one.
        f = Runtime::Accum{};
        t = Runtime::Accum{};
    }
}

// Runs before WritePose, so a setter sees the node's transform as it was before this frame's pose.
// A transform it sets itself is overwritten where the clips key that part of the node.
void RunSetters(Runtime& r, const Runtime::Lead& lead) {
    if (lead.clip < 0) return;
    const Runtime::Clip& bc = r.clips[lead.clip];
    for (size_t k = 0; k < bc.clip->tracks.size(); ++k) {
        const Track& t = bc.clip->tracks[k];
        if (t.property != Property::Setter || !t.setter || bc.trackSlots[k] < 0) continue;
        if (Node* n = r.slots[bc.trackSlots[k]].node.Get())
            t.setter(*n, t.curve.Evaluate(lead.time));
    }
}

// Starts each frame from the transforms the nodes really have, so parts without keys keep what
// other code gave them and a fade has a held value to start from. It also clears last frame's
// masks.
void ReadPose(Runtime& r) {
    for (size_t s = 0; s < r.slots.size(); ++s) {
        r.written[s] = 0;
        Node* n = r.slots[s].node.Get();
        if (!n) continue;
        r.pose[s] = Runtime::Pose{n->LocalPosition(), n->LocalRotation(), n->LocalScale()};
    }
}

// Only what changed is set, so a held pose marks no transform as changed.
void WritePose(Runtime& r) {
    for (size_t s = 0; s < r.slots.size(); ++s) {
        uint8_t mask = r.written[s];
        Node* n = mask ? r.slots[s].node.Get() : nullptr;
        if (!n) continue;
        const Runtime::Pose& p = r.pose[s];
        // The setter takes the whole vector even if one axis is keyed; the other two are then the
        // values ReadPose took from the node this frame.
        if ((mask & (kPosX | kPosY | kPosZ)) && p.position != n->LocalPosition())
            n->SetLocalPosition(p.position);
        if ((mask & kRot) && p.rotation != n->LocalRotation()) n->SetLocalRotation(p.rotation);
        if ((mask & (kScaleX | kScaleY | kScaleZ)) && p.scale != n->LocalScale())
            n->SetLocalScale(p.scale);
    }
}

}  // namespace

// ---------------------------------------------------------------- the frame

void Animator::OnEnable() {
    // Enabling starts every layer with an entry state over from its beginning. Bools, ints, floats
    // and layer weights keep their values.
    Runtime& r = Rt();
    for (size_t i = 0; i < r.runs.size(); ++i) {
        r.runs[i].fading = false;
        r.runs[i].from = -1;
        if (r.layers[i].entry >= 0) Enter(r, static_cast<int>(i), r.layers[i].entry, 0);
    }
    // A trigger set while the animator was disabled is dropped here, so it cannot fire on the
    // first frame.
    for (auto& v : r.params)
        if (v.type == ParameterType::Trigger) v.value = 0;
    Engine::Get().GetSystem<AnimatorSystem>().Add(this);
}

void Animator::OnDisable() {
    if (auto* sys = Engine::Get().FindSystem<AnimatorSystem>()) sys->Remove(this);
}

// One frame of this animator. The pose is read once, each layer in turn takes a transition, moves
// its time and blends into the pose, and the result is written once at the end, so the nodes do
// not see the intermediate layers.
void Animator::Advance(float dt) {
    Runtime& r = Rt();
    Node* node = GetNode();
    if (!r.bound || !node) return;
    // Has to come before ReadPose, which fills arrays that BindNodes sizes.
    if (!r.nodesBound) BindNodes(r, *node);
    ReadPose(r);
    for (size_t li = 0; li < r.runs.size(); ++li) {
        int layer = static_cast<int>(li);
        Runtime::Run& run = r.runs[li];
        if (run.state < 0) continue;
        // Judged on the time reached in the previous frame. A state entered here already receives
        // this frame's dt below.
        TryTransitions(r, layer);

        const Runtime::Layer& bl = r.layers[li];
        // Looked up only now, because TryTransitions may have changed run.state.
        const Runtime::State& s = bl.states[run.state];
        run.time += dt * s.source->speed;
        if (run.fading) {
            // The state fading out keeps playing at its own speed. With -1 the fade starts from
            // the pose on screen, which has no time to move.
            if (run.from >= 0) run.fromTime += dt * bl.states[run.from].source->speed;
            run.fadeTime += dt;
            // The frame that completes the fade is blended as the new state alone. This also keeps
            // the share below 1 in the division further down.
            if (run.fadeTime >= run.fadeLength) {
                run.fading = false;
                run.from = -1;
            }
        }

        // A layer at weight 0 still takes transitions and moves its time, so it is at the right
        // place when its weight is raised, but it is not sampled and its setters do not run.
        float weight = li == 0 ? 1.f : run.weight;
        if (weight > 0) {
            Runtime::Lead lead;
            FadeMix mix;
            if (run.fading) {
                mix.fading = true;
                mix.share = run.fadeTime / run.fadeLength;
                // The held value moves every frame, so each step covers a share of the way that is
                // left. For a fade from 0 to 10 in four steps, the first covers 0.25 and reaches
                // 2.5; the second covers (0.5 - 0.25) / 0.75, a third of the remaining 7.5, and
                // reaches 5.
                mix.stepShare = (mix.share - run.fadeShare) / (1 - run.fadeShare);
                if (run.from >= 0)
                    AccumulateState(r, bl.states[run.from], run.fromTime, 1 - mix.share, r.from,
                                    lead);
            }
            AccumulateState(r, s, run.time, mix.share, r.to, lead);
            ResolveLayer(r, weight, mix);
            RunSetters(r, lead);
        }
        // Kept up even while the layer's weight is 0, so a layer raised during a fade does not
        // make up all the missed steps at once.
        if (run.fading) run.fadeShare = run.fadeTime / run.fadeLength;

        // Checked after sampling, so the state's last pose is shown before the next one starts.
        // The next state begins at 0 without the time that ran over, and without a fade. A state
        // of length 0 moves on after a single frame.
        if (!s.loops && s.next >= 0 && run.time >= StateLength(r, s)) Enter(r, layer, s.next, 0);
    }
    WritePose(r);
}

}  // namespace platform::anim
