#include "platform/anim/animator.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"

namespace platform::anim {

namespace {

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

void ApplyTrack(const Track& track, Node& node, float v) {
    Vec3 p = node.LocalPosition();
    Vec3 s = node.LocalScale();
    switch (track.property) {
        case Property::PositionX:
            p.x = v;
            node.SetLocalPosition(p);
            break;
        case Property::PositionY:
            p.y = v;
            node.SetLocalPosition(p);
            break;
        case Property::PositionZ:
            p.z = v;
            node.SetLocalPosition(p);
            break;
        case Property::ScaleX:
            s.x = v;
            node.SetLocalScale(s);
            break;
        case Property::ScaleY:
            s.y = v;
            node.SetLocalScale(s);
            break;
        case Property::ScaleZ:
            s.z = v;
            node.SetLocalScale(s);
            break;
        case Property::Scale:
            node.SetLocalScale(Vec3(v));
            break;
        case Property::EulerX:
        case Property::EulerY:
        case Property::EulerZ: {
            Vec3 e = node.LocalEulerAngles();
            (track.property == Property::EulerX   ? e.x
             : track.property == Property::EulerY ? e.y
                                                  : e.z) = v;
            node.SetLocalEulerAngles(e);
            break;
        }
        case Property::Setter:
            if (track.setter) track.setter(node, v);
            break;
    }
}

}  // namespace

float AnimationClip::Length() const {
    float length = 0;
    for (const Track& t : tracks) length = std::max(length, t.curve.LastTime());
    return length;
}

AnimatorState& AnimatorController::AddState(std::string name,
                                            std::shared_ptr<const AnimationClip> clip) {
    states.push_back(AnimatorState{std::move(name), std::move(clip)});
    return states.back();
}

void AnimatorController::AddParameter(std::string name, ParameterType type, float defaultValue) {
    parameters.push_back(Parameter{std::move(name), type, defaultValue});
}

const AnimatorState* AnimatorController::FindState(const std::string& name) const {
    for (const AnimatorState& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

// --- parameters ---

void Animator::EnsureParams() {
    if (paramsFor == controller.get()) return;
    paramsFor = controller.get();
    params.clear();
    state = -1;
    if (!controller) return;
    for (const auto& p : controller->parameters) {
        float v = p.defaultValue;
        if (p.type == ParameterType::Trigger) v = 0;
        if (p.type == ParameterType::Bool) v = v != 0 ? 1.f : 0.f;
        if (p.type == ParameterType::Int) v = static_cast<float>(static_cast<int>(v));
        params[p.name] = Value{p.type, v};
    }
}

Animator::Value* Animator::FindParam(const std::string& name, ParameterType type, const char* op) {
    EnsureParams();
    auto it = params.find(name);
    std::string where = GetNode() ? GetNode()->name : std::string("?");
    if (it == params.end()) {
        Log(std::string("Animator: ") + op + " of unknown parameter '" + name + "' on " + where);
        return nullptr;
    }
    if (it->second.type != type) {
        Log(std::string("Animator: ") + op + " of parameter '" + name + "' on " + where +
            ", which is of type " + TypeName(it->second.type));
        return nullptr;
    }
    return &it->second;
}

const Animator::Value* Animator::FindParam(const std::string& name) const {
    if (paramsFor != controller.get()) return nullptr;
    auto it = params.find(name);
    return it == params.end() ? nullptr : &it->second;
}

void Animator::SetTrigger(const std::string& name) {
    if (Value* v = FindParam(name, ParameterType::Trigger, "SetTrigger")) v->value = 1;
}
void Animator::ResetTrigger(const std::string& name) {
    if (Value* v = FindParam(name, ParameterType::Trigger, "ResetTrigger")) v->value = 0;
}
void Animator::SetBool(const std::string& name, bool value) {
    if (Value* v = FindParam(name, ParameterType::Bool, "SetBool")) v->value = value ? 1.f : 0.f;
}
void Animator::SetInteger(const std::string& name, int value) {
    if (Value* v = FindParam(name, ParameterType::Int, "SetInteger"))
        v->value = static_cast<float>(value);
}
void Animator::SetFloat(const std::string& name, float value) {
    if (Value* v = FindParam(name, ParameterType::Float, "SetFloat")) v->value = value;
}
bool Animator::GetBool(const std::string& name) const {
    const Value* v = FindParam(name);
    return v && v->value != 0;
}
int Animator::GetInteger(const std::string& name) const {
    const Value* v = FindParam(name);
    return v ? static_cast<int>(v->value) : 0;
}
float Animator::GetFloat(const std::string& name) const {
    const Value* v = FindParam(name);
    return v ? v->value : 0;
}
bool Animator::IsTriggerSet(const std::string& name) const {
    const Value* v = FindParam(name);
    return v && v->type == ParameterType::Trigger && v->value != 0;
}

// --- states ---

const std::string& Animator::CurrentStateName() const {
    static const std::string none;
    if (!controller || state < 0 || state >= static_cast<int>(controller->states.size()))
        return none;
    return controller->states[state].name;
}

float Animator::NormalizedTime() const {
    if (!controller || state < 0) return 0;
    const auto& clip = controller->states[state].clip;
    float length = clip ? clip->Length() : 0;
    return length > 0 ? stateTime / length : 0;
}

void Animator::Enter(int stateIndex) {
    state = stateIndex;
    stateTime = 0;
}

void Animator::Play(const std::string& stateName) {
    EnsureParams();
    if (!controller) return;
    for (size_t i = 0; i < controller->states.size(); ++i) {
        if (controller->states[i].name == stateName) {
            Enter(static_cast<int>(i));
            return;
        }
    }
    Log("Animator: no state '" + stateName + "' on " +
        (GetNode() ? GetNode()->name : std::string("?")));
}

void Animator::OnEnable() {
    EnsureParams();
    if (!controller || controller->states.empty()) return;
    int entry = 0;
    if (!controller->entryState.empty()) {
        for (size_t i = 0; i < controller->states.size(); ++i)
            if (controller->states[i].name == controller->entryState) entry = static_cast<int>(i);
    }
    Enter(entry);
    for (auto& [name, v] : params)
        if (v.type == ParameterType::Trigger) v.value = 0;
}

bool Animator::Holds(const Transition& t) const {
    if (t.hasExitTime && NormalizedTime() < t.exitTime) return false;
    for (const Condition& c : t.conditions) {
        const Value* v = FindParam(c.parameter);
        if (!v) return false;
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If:
                ok = v->value != 0;
                break;
            case ConditionMode::IfNot:
                ok = v->value == 0;
                break;
            case ConditionMode::Greater:
                ok = v->value > c.threshold;
                break;
            case ConditionMode::Less:
                ok = v->value < c.threshold;
                break;
            case ConditionMode::Equals:
                ok = static_cast<int>(v->value) == static_cast<int>(c.threshold);
                break;
            case ConditionMode::NotEqual:
                ok = static_cast<int>(v->value) != static_cast<int>(c.threshold);
                break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::Consume(const Transition& t) {
    for (const Condition& c : t.conditions) {
        auto it = params.find(c.parameter);
        if (it != params.end() && it->second.type == ParameterType::Trigger) it->second.value = 0;
    }
}

bool Animator::TryTransitions() {
    auto take = [this](const Transition& t) {
        for (size_t i = 0; i < controller->states.size(); ++i) {
            if (controller->states[i].name == t.to) {
                Consume(t);
                Enter(static_cast<int>(i));
                return true;
            }
        }
        return false;
    };
    for (const Transition& t : controller->anyState)
        if ((t.canTransitionToSelf || t.to != CurrentStateName()) && Holds(t) && take(t))
            return true;
    for (const Transition& t : controller->states[state].transitions)
        if (Holds(t) && take(t)) return true;
    return false;
}

void Animator::Apply(float time) {
    const auto& clip = controller->states[state].clip;
    Node* node = GetNode();
    if (!clip || !node) return;
    for (const Track& track : clip->tracks) {
        Node* target = track.path.empty() ? node : node->FindChild(track.path);
        if (target) ApplyTrack(track, *target, track.curve.Evaluate(time));
    }
}

void Animator::LateUpdate() {
    EnsureParams();
    if (!controller || controller->states.empty()) return;
    if (state < 0) Enter(0);
    TryTransitions();
    const AnimatorState& s = controller->states[state];
    stateTime += GetTime().deltaTime * s.speed;
    float length = s.clip ? s.clip->Length() : 0;
    float t = stateTime;
    if (s.clip && s.clip->loop && length > 0) t = std::fmod(stateTime, length);
    if (s.clip && !s.clip->loop) t = std::min(stateTime, length);
    Apply(t);
    if (s.clip && !s.clip->loop && stateTime >= length && !s.next.empty()) {
        Play(s.next);
    }
}

}  // namespace platform::anim
