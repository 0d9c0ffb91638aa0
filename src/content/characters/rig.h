#pragma once
// The customers' rig as plain data: the bones, where their joints stand at rest, and the
// pose maths the clips are made with (forward kinematics, two-bone reach for legs and
// arms). Shared by the model builders (worker thread: bind poses, weights), the clips
// and the tests; it knows no nodes.
//
// Character space: metres, y up, the floor at y = 0, she faces +z (her walking
// direction) and her left is -x (bones ".L"). Every bone's rest rotation is the
// identity, so a bone's local rotation is its turn away from the rest pose, in the
// frame of character space at rest.
#include <array>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace content::characters {

using platform::Quat;
using platform::Vec3;

enum Bone : int {
    kHips,
    kSpine,
    kChest,
    kBreath,  // a leaf on the chest that the bust and ribs hang from: breathing scales it
    kNeck,
    kHead,
    kEyeL,  // leaves on the head: blinking scales them
    kEyeR,
    kUpperArmL,
    kLowerArmL,
    kHandL,
    kUpperArmR,
    kLowerArmR,
    kHandR,
    kUpperLegL,
    kLowerLegL,
    kFootL,
    kUpperLegR,
    kLowerLegR,
    kFootR,
    // Leaves on the hips at the hip joints that the skirt hangs from: they follow the
    // thighs part of the way, and flatten the skirt over her lap when she sits.
    kSkirtL,
    kSkirtR,
    kBoneCount
};

struct BoneDef {
    const char* name;
    int parent;  // -1: the character's root node
    Vec3 joint;  // character space, at rest
};

extern const std::array<BoneDef, kBoneCount> kBones;

// Bone names in index order (the skin meshes' bone order).
std::vector<std::string> BoneNames();
int FindBone(const std::string& name);  // -1 when absent
// Rest local position of a bone (its joint relative to its parent's).
Vec3 RestLocalPosition(int bone);

enum class Side { Left, Right };
constexpr float Sign(Side s) {
    return s == Side::Left ? -1.f : 1.f;
}

// Landmarks of the body at rest (character space), used by the clips and the shoes.
namespace body {
// Under the foot, in heels (the left foot; mirror x for the right): where the heel
// rests, the ball and the toe tip, on the footbed of a shoe about 9 cm high at the heel.
inline constexpr Vec3 kHeelSeat{-0.1f, 0.0895f, -0.045f};
inline constexpr Vec3 kBall{-0.1f, 0.007f, 0.066f};
inline constexpr Vec3 kToeTip{-0.1f, 0.007f, 0.115f};
}  // namespace body

// A pose: every bone's local rotation and scale, and the hips' offset from rest.
struct RigPose {
    Vec3 hipsOffset{0};
    std::array<Quat, kBoneCount> rotation;
    std::array<Vec3, kBoneCount> scale;
    RigPose();

    // The local rotation of a bone as Euler degrees (z, then x, then y).
    void Set(int bone, Vec3 euler);
};

// Where every joint stands and how every bone is turned, in character space.
struct RigWorld {
    std::array<Vec3, kBoneCount> position;
    std::array<Quat, kBoneCount> rotation;
};
RigWorld Evaluate(const RigPose& pose);

// The rotation that takes a rest frame (a bone's main axis and a second direction across
// it) to a target frame; the second directions need only not be parallel to the axes.
Quat FrameRotation(Vec3 restAxis, Vec3 restAcross, Vec3 axis, Vec3 across);

// The middle joint of a two-bone limb from root toward target, bending toward hint. A
// target out of reach gets the limb straight toward it (the end falls short).
Vec3 SolveMiddle(Vec3 root, Vec3 target, float upper, float lower, Vec3 hint);

// Puts a leg's ankle on `ankle` (character space) with the knee toward kneeHint and the
// foot turned by footRotation (character space, identity = the rest foot, level in
// heels). Needs the hips already posed.
void PlaceLeg(RigPose& pose, Side side, Vec3 ankle, Quat footRotation = Quat(1, 0, 0, 0),
              Vec3 kneeHint = Vec3(0, 0, 1));
// Where the ankle is when the foot, turned by footRotation about its ball, keeps the
// ball at `ball` (character space): a planted forefoot with the heel raised.
Vec3 AnkleOverBall(Side side, Vec3 ball, Quat footRotation);
// The rest ankle and ball of a side.
Vec3 RestAnkle(Side side);
Vec3 RestBall(Side side);

// An arm posed by angles, relative to the chest: `out` degrees away from the body's side
// (0 hangs down, 90 level to the side), `forward` degrees swung forward (negative:
// back), the elbow bent by `elbow` degrees, the hand bent by `wrist` degrees and turned
// about the forearm by `twist`.
struct ArmAngles {
    float out = 8;
    float forward = 0;
    float elbow = 12;
    float wrist = 0;
    float twist = 0;
};
void PoseArm(RigPose& pose, Side side, const ArmAngles& arm);
// An arm reaching for `wrist` (character space) with the elbow toward elbowHint, the
// hand pointing along handAxis with its thumb side toward thumbToward. Needs the chest
// already posed.
void ReachArm(RigPose& pose, Side side, Vec3 wrist, Vec3 elbowHint, Vec3 handAxis,
              Vec3 thumbToward);

// A pose mirrored left to right (a stance on the other foot).
RigPose Mirror(const RigPose& pose);
// Between two poses (rotations the short way, offsets and scales linearly); t past 1
// overshoots.
RigPose Blend(const RigPose& a, const RigPose& b, float t);

}  // namespace content::characters
