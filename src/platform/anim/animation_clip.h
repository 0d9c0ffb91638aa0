#pragma once
// Animation clips: what one animator state plays.
//  - Node tracks key the local position, rotation (a quaternion, slerped the shortest way)
//    and scale of one node, found by name below the animated node (bones, UI children).
//    Each key carries the easing of the segment that leaves it; the default eases in and
//    out, so a pose is reached and left softly (keys at a swing's extremes give a sine).
//  - Float tracks (Track) drive one property through an AnimationCurve, or a setter: the
//    small UI animations (a label's pulse, a canvas group's alpha).
// Before its first key a track holds the first value, after its last key the last one.
//
// Authoring in code, one call per node or one per pose:
//   auto sit = std::make_shared<AnimationClip>("SitDown");
//   sit->Rotate("UpperLeg.L", {{0, {0, 0, 0}}, {0.6f, {-85, 0, 0}}})
//       .Move("Hips", {{0, {0, 0.95f, 0}}, {0.6f, {0, 0.55f, -0.1f}, Ease::OutQuad}})
//       .Pose(0.6f, {{"Spine", {8, 0, 0}}, {"Head", {-5, 10, 0}}});
// Rotations are given as Euler degrees (z, then x, then y; see core/math.h) or quaternions.
// Neighbouring rotation keys turn the short way, so key a turn of 180 degrees or more in
// several steps.
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_curve.h"
#include "platform/core/math.h"
#include "platform/tween/ease.h"

namespace platform {
class Node;
}

namespace platform::anim {

using tween::Ease;

// Easing of a key unless it names one.
constexpr Ease kKeyEase = Ease::InOutSine;

struct Vec3Key {
    float time = 0;
    Vec3 value{0};
    Ease ease = kKeyEase;  // from this key to the next
};

struct QuatKey {
    float time = 0;
    Quat value{1, 0, 0, 0};
    Ease ease = kKeyEase;
};

// A rotation key given as Euler degrees.
struct EulerKey {
    float time = 0;
    Vec3 degrees{0};
    Ease ease = kKeyEase;
};

// One bone of a pose: its local rotation as Euler degrees.
struct BoneEuler {
    std::string_view bone;
    Vec3 degrees{0};
};

// Keys sorted by time; a track without keys leaves that part of the node alone.
struct NodeTrack {
    // "" = the animated node; a name = the nearest node of that name below it (a bone);
    // "A/B" = a path of child names.
    std::string path;
    std::vector<Vec3Key> position;
    std::vector<QuatKey> rotation;
    std::vector<Vec3Key> scale;

    float LastTime() const;
};

// Sampling of a key list at a time (held before the first and after the last key).
// Call only on a non-empty list.
Vec3 SampleKeys(const std::vector<Vec3Key>& keys, float time);
Quat SampleKeys(const std::vector<QuatKey>& keys, float time);

// What a float track drives. Scale drives all three scale axes with one curve.
enum class Property {
    PositionX,
    PositionY,
    PositionZ,  // local position
    ScaleX,
    ScaleY,
    ScaleZ,
    Scale,  // local scale
    EulerX,
    EulerY,
    EulerZ,  // local Euler angles, degrees; the axes no track keys keep the node's rest pose
    // The track's setter (alpha of a canvas group, ...). Not blended: in a fade or a blend
    // only the clip with the largest share runs its setters.
    Setter,
};

struct Track {
    Property property = Property::Scale;
    AnimationCurve curve;
    // For Property::Setter: called with the node and the curve's value.
    std::function<void(Node&, float)> setter;
    // The node the track drives, as NodeTrack::path ("" = the animator's own node).
    std::string path;
};

// The local transform a clip gives one node at a time; the has* flags say what it keys.
struct NodePose {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
    bool hasPosition = false;
    bool hasRotation = false;
    bool hasScale = false;
};

struct AnimationClip {
    AnimationClip() = default;
    explicit AnimationClip(std::string name, bool loop = false)
        : name(std::move(name)), loop(loop) {}

    std::string name;
    std::vector<Track> tracks;
    std::vector<NodeTrack> nodeTracks;
    bool loop = false;

    // The last key time over all tracks: the clip plays once in this many seconds.
    float Length() const;
    // A time in the clip: wrapped for a looping clip, clamped to [0, Length] otherwise.
    float WrapTime(float time) const;

    // --- authoring: keys in any order; a key at a time already keyed replaces it ---
    AnimationClip& Move(std::string_view path, std::initializer_list<Vec3Key> keys);
    AnimationClip& Rotate(std::string_view path, std::initializer_list<EulerKey> keys);
    // Rotation keys as quaternions (a name of its own: a GLM vector would convert to both).
    AnimationClip& RotateQuat(std::string_view path, std::initializer_list<QuatKey> keys);
    AnimationClip& Scale(std::string_view path, std::initializer_list<Vec3Key> keys);
    // Keys the rotations of several bones at one time: a pose.
    AnimationClip& Pose(float time, std::initializer_list<BoneEuler> bones, Ease ease = kKeyEase);
    // The track of a node, added when missing.
    NodeTrack& NodeKeys(std::string_view path);
    const NodeTrack* FindNodeTrack(std::string_view path) const;

    // --- sampling without an animator (lab scenes, previews, tests): resolves names on
    // every call, so an animator, which binds them once, is the way to play a clip ---
    // What the node tracks give the node at `path` at time (wrapped as WrapTime).
    NodePose SampleNode(std::string_view path, float time) const;
    // Poses the tree under root at time with the node tracks; returns how many nodes moved.
    int ApplyTo(Node& root, float time) const;
};

// The node a track path names under root ("" = root itself), or null.
Node* ResolveTrackPath(Node& root, std::string_view path);

}  // namespace platform::anim
