/*
 * Keeps keyframes per node path and turns a time into a pose. The building methods find or create
 * a track and insert keys in time order, which the binary search in sampling relies on. SampleNode
 * and ApplyTo first bring the time into the clip's range, then sample only those of position,
 * rotation and scale that have keys. SampleNode returns the result, while ApplyTo writes it to the
 * nodes it can find under a root.
 */
#include "platform/anim/animation_clip.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "platform/core/node.h"

namespace platform::anim {

namespace {

// Index of the last key at or before time; keys are sorted and non-empty.
template <class Key>
size_t Segment(const std::vector<Key>& keys, float time) {
    // Finds the first key after time, so the one before it is wanted: with keys at 0, 1 and 2,
    // time 1 gives index 2 and the result 1. A time before the first key would underflow; the
    // SampleKeys checks rule that out.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Key& k) { return t < k.time; });
    return static_cast<size_t>(it - keys.begin()) - 1;
}

// Share of the way from key i to key i + 1 at time, eased by key i; 0 exactly on key i.
template <class Key>
float SegmentShare(const std::vector<Key>& keys, size_t i, float time) {
    float span = keys[i + 1].time - keys[i].time;
    if (!(span > 0)) return 1;  // also a key time that is not a number
    return tween::Evaluate(keys[i].ease, (time - keys[i].time) / span);
}

// An equal time can only sit at the spot lower_bound returns, and that key is replaced. Times thus
// stay sorted and unique in whatever order keys are added.
template <class Key>
void InsertKey(std::vector<Key>& keys, const Key& key) {
    auto it = std::lower_bound(keys.begin(), keys.end(), key.time,
                               [](const Key& k, float t) { return k.time < t; });
    if (it != keys.end() && it->time == key.time)
        *it = key;
    else
        keys.insert(it, key);
}

float LastKeyTime(const auto& keys) {
    return keys.empty() ? 0.f : keys.back().time;
}

}  // namespace

// Keys must not be empty, since front() and back() are read unchecked; the callers here test for
// that.
Vec3 SampleKeys(const std::vector<Vec3Key>& keys, float time) {
    // Negated so that a NaN time or key time holds an end key instead of reading past them.
    if (!(time > keys.front().time)) return keys.front().value;
    if (!(time < keys.back().time)) return keys.back().value;
    size_t i = Segment(keys, time);
    float u = SegmentShare(keys, i, time);
    if (u == 0) return keys[i].value;  // exactly the key, not a rounding of it
    // With keys at times 1 and 3 and x values 0 and 10, time 1.5 gives a share of 0.25 and, if the
    // ease leaves that unchanged, x = 2.5.
    return keys[i].value + (keys[i + 1].value - keys[i].value) * u;
}

Quat SampleKeys(const std::vector<QuatKey>& keys, float time) {
    // Negated so that a NaN time or key time holds an end key instead of reading past them.
    if (!(time > keys.front().time)) return keys.front().value;
    if (!(time < keys.back().time)) return keys.back().value;
    size_t i = Segment(keys, time);
    float u = SegmentShare(keys, i, time);
    if (u == 0) return keys[i].value;
    return glm::slerp(keys[i].value, keys[i + 1].value, u);  // takes the short way
}

float NodeTrack::LastTime() const {
    return std::max({LastKeyTime(position), LastKeyTime(rotation), LastKeyTime(scale)});
}

// Takes the latest key of both kinds of track, so all of them loop over one common length.
float AnimationClip::Length() const {
    float length = 0;
    for (const Track& t : tracks) length = std::max(length, t.curve.LastTime());
    for (const NodeTrack& t : nodeTracks) length = std::max(length, t.LastTime());
    return length;
}

float AnimationClip::WrapTime(float time) const {
    float length = Length();
    if (!(length > 0) || std::isnan(time)) return 0;
    // With length 2, a looping clip maps 4.5 to 0.5 and exactly 2 to 0; without loop both give 2.
    // Infinity is clamped too, as fmod would return NaN.
    if (!loop || std::isinf(time)) return std::clamp(time, 0.f, length);
    float r = std::fmod(time, length);
    // fmod keeps the sign of time: for length 2, -0.5 stays -0.5 and becomes 1.5 here.
    return r < 0 ? r + length : r;
}

// Compares the path text only, so one node addressed by two different paths gets two tracks;
// ApplyTo writes both and the later one wins.
NodeTrack& AnimationClip::NodeKeys(std::string_view path) {
    for (NodeTrack& t : nodeTracks)
        if (t.path == path) return t;
    nodeTracks.push_back(NodeTrack{std::string(path)});
    return nodeTracks.back();
}

const NodeTrack* AnimationClip::FindNodeTrack(std::string_view path) const {
    for (const NodeTrack& t : nodeTracks)
        if (t.path == path) return &t;
    return nullptr;
}

AnimationClip& AnimationClip::Move(std::string_view path, std::initializer_list<Vec3Key> keys) {
    NodeTrack& t = NodeKeys(path);
    for (const Vec3Key& k : keys) InsertKey(t.position, k);
    return *this;
}

AnimationClip& AnimationClip::Rotate(std::string_view path, std::initializer_list<EulerKey> keys) {
    NodeTrack& t = NodeKeys(path);
    for (const EulerKey& k : keys)
        InsertKey(t.rotation, QuatKey{k.time, EulerToQuat(k.degrees), k.ease});
    return *this;
}

AnimationClip& AnimationClip::RotateQuat(std::string_view path,
                                         std::initializer_list<QuatKey> keys) {
    NodeTrack& t = NodeKeys(path);
    // Normalised on the way in, because slerp expects unit quaternions.
    for (const QuatKey& k : keys)
        InsertKey(t.rotation, QuatKey{k.time, glm::normalize(k.value), k.ease});
    return *this;
}

AnimationClip& AnimationClip::Scale(std::string_view path, std::initializer_list<Vec3Key> keys) {
    NodeTrack& t = NodeKeys(path);
    for (const Vec3Key& k : keys) InsertKey(t.scale, k);
    return *this;
}

AnimationClip& AnimationClip::Pose(float time, std::initializer_list<BoneEuler> bones, Ease ease) {
    for (const BoneEuler& b : bones)
        InsertKey(NodeKeys(b.bone).rotation, QuatKey{time, EulerToQuat(b.degrees), ease});
    return *this;
}

NodePose AnimationClip::SampleNode(std::string_view path, float time) const {
    NodePose pose;
    const NodeTrack* t = FindNodeTrack(path);
    if (!t) return pose;
    time = WrapTime(time);
    // The assignment in the condition is intended: it sets the flag and also keeps SampleKeys away
    // from an empty list.
    if ((pose.hasPosition = !t->position.empty())) pose.position = SampleKeys(t->position, time);
    if ((pose.hasRotation = !t->rotation.empty())) pose.rotation = SampleKeys(t->rotation, time);
    if ((pose.hasScale = !t->scale.empty())) pose.scale = SampleKeys(t->scale, time);
    return pose;
}

int AnimationClip::ApplyTo(Node& root, float time) const {
    int moved = 0;
    time = WrapTime(time);
    for (const NodeTrack& t : nodeTracks) {
        Node* n = ResolveTrackPath(root, t.path);
        if (!n) continue;
        if (!t.position.empty()) n->SetLocalPosition(SampleKeys(t.position, time));
        if (!t.rotation.empty()) n->SetLocalRotation(SampleKeys(t.rotation, time));
        if (!t.scale.empty()) n->SetLocalScale(SampleKeys(t.scale, time));
        // Counts tracks whose node was found, not distinct nodes.
        ++moved;
    }
    return moved;
}

Node* ResolveTrackPath(Node& root, std::string_view path) {
    if (path.empty()) return &root;
    if (Node* n = root.FindChild(path)) return n;
    // A path with a slash must match through FindChild; only a bare name is searched for deeper
    // down.
    if (path.find('/') != std::string_view::npos) return nullptr;
    // A bone name: the nearest node of that name, level by level.
    std::deque<Node*> open{&root};
    while (!open.empty()) {
        Node* n = open.front();
        open.pop_front();
        for (size_t i = 0; i < n->ChildCount(); ++i) {
            Node* c = n->GetChild(i);
            // Children are checked before they are queued, so the root itself never matches, and
            // among equals on one level the first in queue order wins.
            if (c->name == path) return c;
            open.push_back(c);
        }
    }
    return nullptr;
}

}  // namespace platform::anim
