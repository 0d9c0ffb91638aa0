/*
 * Poses the figure's skeleton: a table of rest joints, local rotations for each bone, and solvers
 * that turn goals for hands and feet into those rotations. Evaluate walks the table from the hips
 * outward to get world positions and rotations. PlaceLeg and ReachArm start from that result, so
 * the hips and trunk must be posed before them; moving the trunk later carries the limb off its
 * target. PoseArm works from angles relative to the chest and needs no such order. Mirror and
 * Blend derive new poses from finished ones.
 */
#include "content/characters/rig.h"

#include <algorithm>
#include <cmath>

namespace content::characters {

using platform::EulerToQuat;
using platform::kDeg2Rad;

// An A-pose: arms 38 degrees out from the sides, so the implicit surface keeps them apart
// from the ribs; legs a little apart.
const std::array<BoneDef, kBoneCount> kBones = {{
    {"Hips", -1, {0, 0.92f, 0}},
    {"Spine", kHips, {0, 1.02f, -0.005f}},
    {"Chest", kSpine, {0, 1.14f, -0.008f}},
    {"Breath", kChest, {0, 1.17f, 0.03f}},
    {"Neck", kChest, {0, 1.295f, -0.012f}},
    {"Head", kNeck, {0, 1.375f, -0.005f}},
    {"Eye.L", kHead, {-0.05f, 1.456f, 0.1f}},
    {"Eye.R", kHead, {0.05f, 1.456f, 0.1f}},
    {"UpperArm.L", kChest, {-0.155f, 1.272f, -0.012f}},
    {"LowerArm.L", kUpperArmL, {-0.2997f, 1.0868f, -0.012f}},
    {"Hand.L", kLowerArmL, {-0.4321f, 0.9174f, -0.012f}},
    {"UpperArm.R", kChest, {0.155f, 1.272f, -0.012f}},
    {"LowerArm.R", kUpperArmR, {0.2997f, 1.0868f, -0.012f}},
    {"Hand.R", kLowerArmR, {0.4321f, 0.9174f, -0.012f}},
    {"UpperLeg.L", kHips, {-0.085f, 0.865f, 0}},
    {"LowerLeg.L", kUpperLegL, {-0.093f, 0.485f, 0.012f}},
    {"Foot.L", kLowerLegL, {-0.1f, 0.135f, -0.005f}},
    {"UpperLeg.R", kHips, {0.085f, 0.865f, 0}},
    {"LowerLeg.R", kUpperLegR, {0.093f, 0.485f, 0.012f}},
    {"Foot.R", kLowerLegR, {0.1f, 0.135f, -0.005f}},
    {"Skirt.L", kHips, {-0.085f, 0.865f, 0}},
    {"Skirt.R", kHips, {0.085f, 0.865f, 0}},
}};

std::vector<std::string> BoneNames() {
    std::vector<std::string> names;
    for (const BoneDef& b : kBones) names.emplace_back(b.name);
    return names;
}

int FindBone(const std::string& name) {
    for (int i = 0; i < kBoneCount; ++i)
        if (name == kBones[i].name) return i;
    return -1;
}

Vec3 RestLocalPosition(int bone) {
    const BoneDef& b = kBones[bone];
    return b.parent < 0 ? b.joint : b.joint - kBones[b.parent].joint;
}

RigPose::RigPose() {
    rotation.fill(Quat(1, 0, 0, 0));
    scale.fill(Vec3(1));
}

void RigPose::Set(int bone, Vec3 euler) {
    rotation[bone] = EulerToQuat(euler);
}

// One pass is enough because kBones lists every parent before its children; keep that order when
// adding a bone. Scale is left out, so joints sit where an unscaled rig has them.
RigWorld Evaluate(const RigPose& pose) {
    RigWorld w;
    for (int b = 0; b < kBoneCount; ++b) {
        const int p = kBones[b].parent;
        if (p < 0) {
            w.position[b] = kBones[b].joint + pose.hipsOffset;
            w.rotation[b] = pose.rotation[b];
        } else {
            w.position[b] = w.position[p] + w.rotation[p] * RestLocalPosition(b);
            w.rotation[b] = w.rotation[p] * pose.rotation[b];
        }
    }
    return w;
}

namespace {

// A right-handed orthonormal frame: first column along `axis`, second the part of `across`
// perpendicular to it. `axis` must not be zero.
glm::mat3 Basis(Vec3 axis, Vec3 across) {
    Vec3 e1 = glm::normalize(axis);
    Vec3 e2 = across - e1 * glm::dot(across, e1);
    // If `across` runs along the axis nothing perpendicular remains, so a world axis well away
    // from it steps in; the next line squares it up.
    if (glm::dot(e2, e2) < 1e-10f) e2 = std::abs(e1.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    e2 = glm::normalize(e2 - e1 * glm::dot(e2, e1));
    return glm::mat3(e1, e2, glm::cross(e1, e2));
}

// The knee's (or elbow's) front: away from the root-target line, or the hint when the
// limb is straight.
Vec3 FrontOf(Vec3 root, Vec3 middle, Vec3 target, Vec3 hint) {
    Vec3 dir = target - root;
    float len = glm::length(dir);
    dir = len > 1e-6f ? dir / len : Vec3(0, -1, 0);
    Vec3 off = (middle - root) - dir * glm::dot(middle - root, dir);
    // Within 0.1 mm of the line the limb counts as straight, and the offset's direction would be
    // mostly rounding noise.
    if (glm::length(off) > 1e-4f) return glm::normalize(off);
    Vec3 h = hint - dir * glm::dot(hint, dir);
    return glm::length(h) > 1e-6f ? glm::normalize(h) : Vec3(0, 0, 1);
}

// Indices into kBones, each bone the parent of the next.
struct LimbBones {
    int upper, lower, end;
};

LimbBones Leg(Side s) {
    return s == Side::Left ? LimbBones{kUpperLegL, kLowerLegL, kFootL}
                           : LimbBones{kUpperLegR, kLowerLegR, kFootR};
}
LimbBones Arm(Side s) {
    return s == Side::Left ? LimbBones{kUpperArmL, kLowerArmL, kHandL}
                           : LimbBones{kUpperArmR, kLowerArmR, kHandR};
}

// Not normalised: its length is the bone's length, which the solvers rely on.
Vec3 RestAxis(int from, int to) {
    return kBones[to].joint - kBones[from].joint;
}

// Rotations of a limb's two bones (in the space of `parentRot`'s frame) that put the
// upper bone along `upperAxis` and the lower along `lowerAxis`, their fronts toward
// `front` (the middle joint's outside).
void SetLimb(RigPose& pose, const LimbBones& l, Quat parentRot, Vec3 upperAxis, Vec3 lowerAxis,
             Vec3 front, Quat& upperWorld, Quat& lowerWorld) {
    const Vec3 restUpper = RestAxis(l.upper, l.lower), restLower = RestAxis(l.lower, l.end);
    // The bend plane's normal; the lower bone's front is the upper's turned in that plane.
    Vec3 u = glm::normalize(upperAxis), v = glm::normalize(lowerAxis);
    // Example: thigh down (0, -1, 0), front (0, 0, 1), shin straight back (0, 0, -1). The normal
    // is (1, 0, 0) and the shin's front comes out as (0, -1, 0), facing down, so the knee folds
    // without twisting the shin.
    Vec3 n = glm::cross(u, -front);
    Vec3 lowerFront = glm::length(n) > 1e-6f ? -glm::cross(n, v) : front;
    upperWorld = FrameRotation(restUpper, Vec3(0, 0, 1), u, front);
    lowerWorld = FrameRotation(restLower, Vec3(0, 0, 1), v, lowerFront);
    // Poses store local rotations, so each world rotation has its parent's removed; the lower
    // bone's parent is the upper one just solved.
    pose.rotation[l.upper] = glm::inverse(parentRot) * upperWorld;
    pose.rotation[l.lower] = glm::inverse(upperWorld) * lowerWorld;
}

Vec3 MirrorX(Vec3 v) {
    return Vec3(-v.x, v.y, v.z);
}

}  // namespace

Quat FrameRotation(Vec3 restAxis, Vec3 restAcross, Vec3 axis, Vec3 across) {
    glm::mat3 r = Basis(restAxis, restAcross), t = Basis(axis, across);
    // Undoes the rest frame, then applies the target frame. The transpose serves as the inverse
    // only because Basis returns orthonormal columns.
    return glm::normalize(glm::quat_cast(t * glm::transpose(r)));
}

Vec3 SolveMiddle(Vec3 root, Vec3 target, float upper, float lower, Vec3 hint) {
    Vec3 d = target - root;
    float dist = glm::length(d);
    Vec3 dir = dist > 1e-6f ? d / dist : Vec3(0, -1, 0);
    // Keeps the triangle solvable: a target too far away gives an almost straight limb, one too
    // near a tight fold. The lower bound also keeps the division below from hitting zero when both
    // bones are equally long.
    dist = std::clamp(dist, std::abs(upper - lower) + 1e-4f, upper + lower - 1e-5f);
    // Law of cosines: lengths 0.4 and 0.3 with the target 0.5 away put the joint 0.32 along the
    // line and 0.24 off it, toward the hint.
    float along = (upper * upper - lower * lower + dist * dist) / (2 * dist);
    float off = std::sqrt(std::max(0.f, upper * upper - along * along));
    Vec3 perp = hint - dir * glm::dot(hint, dir);
    perp = glm::length(perp) > 1e-6f ? glm::normalize(perp) : Vec3(0, 0, 1);
    return root + dir * along + perp * off;
}

Vec3 RestAnkle(Side side) {
    return kBones[Leg(side).end].joint;
}

Vec3 RestBall(Side side) {
    return side == Side::Left ? body::kBall : MirrorX(body::kBall);
}

// Turns the foot about its ball, so the ball stays planted while the heel lifts.
Vec3 AnkleOverBall(Side side, Vec3 ball, Quat footRotation) {
    return ball + footRotation * (RestAnkle(side) - RestBall(side));
}

// The ankle, foot rotation and knee hint are in the figure's space, not the hips'.
void PlaceLeg(RigPose& pose, Side side, Vec3 ankle, Quat footRotation, Vec3 kneeHint) {
    const LimbBones l = Leg(side);
    const RigWorld w = Evaluate(pose);
    const Vec3 hip = w.position[l.upper];
    const float upper = glm::length(RestAxis(l.upper, l.lower));
    const float lower = glm::length(RestAxis(l.lower, l.end));
    Vec3 knee = SolveMiddle(hip, ankle, upper, lower, kneeHint);
    // The shin keeps its length, so an ankle out of reach leaves the foot short of it rather than
    // stretching the leg.
    Vec3 end = knee + glm::normalize(ankle - knee) * lower;
    Vec3 front = FrontOf(hip, knee, end, kneeHint);
    Quat upperWorld, lowerWorld;
    SetLimb(pose, l, w.rotation[kHips], knee - hip, end - knee, front, upperWorld, lowerWorld);
    // Cancelling the shin's rotation holds the foot at the requested angle however the knee bends.
    pose.rotation[l.end] = glm::inverse(lowerWorld) * footRotation;
}

void PoseArm(RigPose& pose, Side side, const ArmAngles& arm) {
    const LimbBones l = Arm(side);
    const float s = Sign(side);
    const float out = arm.out * kDeg2Rad, fw = arm.forward * kDeg2Rad;
    // With both angles zero the arm hangs straight down; `out` 90 points it sideways, `forward` 90
    // straight ahead.
    Vec3 d = glm::normalize(Vec3(s * std::sin(out), -std::cos(out), 0) * std::cos(fw) +
                            Vec3(0, 0, 1) * std::sin(fw));
    // The elbow's inside faces forward, turning up as the arm reaches forward.
    Vec3 f0 = glm::normalize(Vec3(0, 0, 1) + Vec3(0, 1, 0) * std::max(0.f, arm.forward / 90));
    // At `forward` 90 the inside ends up facing straight up, so bending the elbow lifts the
    // forearm.
    Vec3 f = f0 - d * glm::dot(f0, d);
    f = glm::length(f) > 1e-5f ? glm::normalize(f) : Vec3(0, 1, 0);
    // The side's sign makes equal twists on both arms mirror each other.
    f = glm::angleAxis(arm.twist * kDeg2Rad * s, d) * f;
    const float e = arm.elbow * kDeg2Rad, wr = arm.wrist * kDeg2Rad;
    // The forearm swings from the arm's direction toward its inside: 0 is straight, 90 a right
    // angle. `fa` turns along with it and stays perpendicular, and the wrist repeats the step from
    // there.
    Vec3 fd = d * std::cos(e) + f * std::sin(e);
    Vec3 fa = f * std::cos(e) - d * std::sin(e);
    Vec3 hd = fd * std::cos(wr) + fa * std::sin(wr);
    Vec3 ha = fa * std::cos(wr) - fd * std::sin(wr);
    const Vec3 restUpper = RestAxis(l.upper, l.lower), restLower = RestAxis(l.lower, l.end);
    Quat ru = FrameRotation(restUpper, Vec3(0, 0, 1), d, f);
    Quat rl = FrameRotation(restLower, Vec3(0, 0, 1), fd, fa);
    // The hand borrows the forearm's rest axis, so a wrist angle of zero leaves it with no local
    // rotation.
    Quat rh = FrameRotation(restLower, Vec3(0, 0, 1), hd, ha);
    // Stored as is, since these directions are already in the space of the chest, the upper arm's
    // parent.
    pose.rotation[l.upper] = ru;
    pose.rotation[l.lower] = glm::inverse(ru) * rl;
    pose.rotation[l.end] = glm::inverse(rl) * rh;
}

void ReachArm(RigPose& pose, Side side, Vec3 wrist, Vec3 elbowHint, Vec3 handAxis,
              Vec3 thumbToward) {
    const LimbBones l = Arm(side);
    const RigWorld w = Evaluate(pose);
    const Vec3 shoulder = w.position[l.upper];
    const float upper = glm::length(RestAxis(l.upper, l.lower));
    const float lower = glm::length(RestAxis(l.lower, l.end));
    Vec3 elbow = SolveMiddle(shoulder, wrist, upper, lower, elbowHint);
    Vec3 end = elbow + glm::normalize(wrist - elbow) * lower;
    // The elbow points at the hint; its inside (where the forearm folds) faces away.
    Vec3 outside = FrontOf(shoulder, elbow, end, elbowHint);
    const Vec3 restUpper = RestAxis(l.upper, l.lower), restLower = RestAxis(l.lower, l.end);
    Vec3 u = glm::normalize(elbow - shoulder), v = glm::normalize(end - elbow);
    // An arm's +z side at rest is the inside of the elbow, while a leg's is the front of the knee,
    // hence the flip that PlaceLeg does without.
    Vec3 inside = -outside;
    Vec3 n = glm::cross(u, inside);
    Vec3 lowerInside = glm::length(n) > 1e-6f ? glm::cross(n, v) : inside;
    Quat ru = FrameRotation(restUpper, Vec3(0, 0, 1), u, inside);
    Quat rl = FrameRotation(restLower, Vec3(0, 0, 1), v, lowerInside);
    Quat rh = FrameRotation(restLower, Vec3(0, 0, 1), handAxis, thumbToward);
    // The targets are in the figure's space, so the chest's world rotation has to come out here,
    // unlike in PoseArm.
    pose.rotation[l.upper] = glm::inverse(w.rotation[kChest]) * ru;
    pose.rotation[l.lower] = glm::inverse(ru) * rl;
    pose.rotation[l.end] = glm::inverse(rl) * rh;
}

RigPose Mirror(const RigPose& pose) {
    RigPose m;
    m.hipsOffset = MirrorX(pose.hipsOffset);
    for (int b = 0; b < kBoneCount; ++b) {
        std::string name = kBones[b].name;
        std::string other = name;
        // Both tests read `name`, not `other`; otherwise the second would turn a swapped .L bone
        // straight back.
        if (name.ends_with(".L")) other.back() = 'R';
        if (name.ends_with(".R")) other.back() = 'L';
        // Bones without a side suffix find themselves and are mirrored in place.
        int o = FindBone(other);
        const Quat& q = pose.rotation[b];
        // A turn mirrored in the x = 0 plane keeps its x part and flips its y and z.
        m.rotation[o] = Quat(q.w, q.x, -q.y, -q.z);
        m.scale[o] = pose.scale[b];
    }
    return m;
}

RigPose Blend(const RigPose& a, const RigPose& b, float t) {
    RigPose r;
    r.hipsOffset = a.hipsOffset + (b.hipsOffset - a.hipsOffset) * t;
    for (int i = 0; i < kBoneCount; ++i) {
        Quat qa = a.rotation[i], qb = b.rotation[i];
        // q and -q are the same rotation; flipping one makes the blend take the shorter way round.
        if (glm::dot(qa, qb) < 0) qb = -qb;
        if (t >= 0 && t <= 1) {
            r.rotation[i] = glm::slerp(qa, qb, t);
        } else {
            // Past the ends: keep turning the same way (an overshoot).
            Quat delta = glm::inverse(qa) * qb;
            float angle = glm::angle(delta);
            // A turn of almost nothing has no dependable axis, so any unit axis will do.
            Vec3 axis = angle > 1e-6f ? glm::axis(delta) : Vec3(1, 0, 0);
            // The turn is measured in a's local frame, so it multiplies on the right. With 50
            // degrees between the poses, t = 1.2 turns 60.
            r.rotation[i] = glm::normalize(qa * glm::angleAxis(angle * t, axis));
        }
        r.scale[i] = a.scale[i] + (b.scale[i] - a.scale[i]) * t;
    }
    return r;
}

}  // namespace content::characters
