// The clips: stances built on the rig with its reach solvers, keyed as local rotations
// of the bones and the hips' position. Sections: stances · keying · shop clips · show
// poses · posing figures · controllers.
#include "content/characters/clips.h"

#include <cmath>
#include <map>
#include <optional>

#include "content/characters/rig.h"

namespace content::characters {
namespace {

using namespace platform;
using namespace platform::anim;

constexpr float kPi = 3.14159265f;

float Smooth01(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
    return t * t * (3 - 2 * t);
}

// --- stances ---

// A hand reaching for a point of character space.
struct Reach {
    Vec3 wrist;
    Vec3 elbowHint;
    Vec3 handAxis;
    Vec3 thumb;
};

// How she stands, as a clip author thinks of it: the trunk by Euler angles, the arms by
// angles or by where the hands go, the feet by where the ankles go (offsets from rest)
// and how the feet are turned (x > 0 raises the heel, y turns the toes out).
struct Stance {
    Vec3 hips{0};
    Vec3 hipsTurn{0};
    Vec3 spine{0};
    Vec3 chest{0};
    Vec3 neck{0};
    Vec3 head{0};
    ArmAngles armL, armR;
    std::optional<Reach> reachL, reachR;
    Vec3 ankleL{0}, ankleR{0};
    Vec3 footL{0}, footR{0};
    Vec3 kneeL{-0.15f, 0, 1}, kneeR{0.15f, 0, 1};
    // Feet planted by the ball (the heel lifts about it) rather than by the ankle.
    bool onBalls = false;
    // How much of the thighs' turn the skirt follows, and its depth across the thighs
    // (under 1 lays it flatter on a lap).
    float skirtFollow = 0.75f;
    float skirtDepth = 1;
    float skirtWidth = 1;
};

Quat FootTurn(Vec3 euler, float side) {
    // y and z mirror for the left foot, so "toes out" is out on both sides.
    return EulerToQuat({euler.x, euler.y * side, euler.z * side});
}

void FollowSkirt(RigPose& p, float follow, float depth, float width = 1) {
    for (auto [skirt, thigh] : {std::pair{kSkirtL, kUpperLegL}, std::pair{kSkirtR, kUpperLegR}}) {
        p.rotation[skirt] = glm::slerp(Quat(1, 0, 0, 0), p.rotation[thigh], follow);
        p.scale[skirt] = Vec3(width, 1, depth);
    }
}

RigPose Build(const Stance& s) {
    RigPose p;
    p.hipsOffset = s.hips;
    p.Set(kHips, s.hipsTurn);
    p.Set(kSpine, s.spine);
    p.Set(kChest, s.chest);
    p.Set(kNeck, s.neck);
    p.Set(kHead, s.head);
    if (s.reachL)
        ReachArm(p, Side::Left, s.reachL->wrist, s.reachL->elbowHint, s.reachL->handAxis,
                 s.reachL->thumb);
    else
        PoseArm(p, Side::Left, s.armL);
    if (s.reachR)
        ReachArm(p, Side::Right, s.reachR->wrist, s.reachR->elbowHint, s.reachR->handAxis,
                 s.reachR->thumb);
    else
        PoseArm(p, Side::Right, s.armR);
    for (Side side : {Side::Left, Side::Right}) {
        const bool l = side == Side::Left;
        Quat turn = FootTurn(l ? s.footL : s.footR, Sign(side));
        Vec3 offset = l ? s.ankleL : s.ankleR;
        Vec3 ankle = s.onBalls ? AnkleOverBall(side, RestBall(side) + offset, turn)
                               : RestAnkle(side) + offset;
        PlaceLeg(p, side, ankle, turn, l ? s.kneeL : s.kneeR);
    }
    FollowSkirt(p, s.skirtFollow, s.skirtDepth, s.skirtWidth);
    return p;
}

Stance Standing() {
    Stance s;
    s.hips = {0, -0.006f, 0};
    s.spine = {2, 0, 0};
    s.chest = {-3, 0, 0};
    s.neck = {4, 0, 0};
    s.head = {-3, 0, 0};
    s.armL = s.armR = {.out = 9, .forward = 4, .elbow = 14, .wrist = 6};
    return s;
}

// Weight on one leg (side), the other knee eased and its foot a little forward and out.
Stance Contrapposto(Side side) {
    Stance s = Standing();
    const float k = Sign(side);
    s.hips = {k * 0.03f, -0.014f, 0};
    s.hipsTurn = {0, k * 4, -k * 5};
    s.spine = {2, -k * 2, k * 3};
    s.chest = {-3, -k * 2, k * 2};
    s.head = {-3, 0, -k * 3};
    Vec3& free = side == Side::Left ? s.ankleR : s.ankleL;
    Vec3& freeFoot = side == Side::Left ? s.footR : s.footL;
    free = {-k * 0.02f, 0.012f, 0.05f};
    freeFoot = {8, 14, 0};
    return s;
}

// Hands clasped low in front, elbows soft.
void HandsClasped(Stance& s, float height = 0.86f) {
    s.reachL =
        Reach{{-0.03f, height, 0.19f}, {-1, -0.4f, -0.3f}, {0.5f, -0.6f, 0.6f}, {0, 0.6f, 0.4f}};
    s.reachR = Reach{
        {0.03f, height + 0.012f, 0.2f}, {1, -0.4f, -0.3f}, {-0.5f, -0.6f, 0.6f}, {0, 0.6f, 0.4f}};
}

Stance Seated() {
    Stance s;
    s.hips = {0, kSeatHeight + 0.14f - kBones[kHips].joint.y, -kSeatBack};
    s.hipsTurn = {-6, 0, 0};
    s.spine = {4, 0, 0};
    s.chest = {-2, 0, 0};
    s.neck = {4, 0, 0};
    s.head = {-2, 0, 0};
    s.ankleL = {0.02f, 0, 0.04f};
    s.ankleR = {-0.015f, 0, 0.09f};
    s.footR = {0, 6, 0};
    s.kneeL = {0.08f, 0, 1};
    s.kneeR = {-0.05f, 0, 1};
    s.skirtFollow = 0.95f;
    s.skirtDepth = 0.75f;
    s.skirtWidth = 0.8f;
    // Hands resting on the lap.
    s.reachL = Reach{{-0.06f, 0.575f, 0.0f}, {-1, 0, -0.4f}, {0.25f, -0.25f, 1}, {0, 1, 0}};
    s.reachR = Reach{{0.065f, 0.575f, 0.02f}, {1, 0, -0.4f}, {-0.25f, -0.25f, 1}, {0, 1, 0}};
    return s;
}

// --- keying ---

class ClipWriter {
public:
    ClipWriter(std::string name, bool loop)
        : clip(std::make_shared<AnimationClip>(std::move(name), loop)) {}

    // Every bone's rotation and the hips' position at time t; times must rise.
    ClipWriter& Key(float t, const RigPose& pose, Ease ease = kKeyEase) {
        for (int b = 0; b < kBoneCount; ++b) {
            if (b == kEyeL || b == kEyeR || b == kBreath) continue;
            clip->NodeKeys(kBones[b].name).rotation.push_back({t, pose.rotation[b], ease});
        }
        clip->NodeKeys(kBones[kHips].name)
            .position.push_back({t, RestLocalPosition(kHips) + pose.hipsOffset, ease});
        for (int b : {kSkirtL, kSkirtR})
            clip->NodeKeys(kBones[b].name).scale.push_back({t, pose.scale[b], ease});
        return *this;
    }
    ClipWriter& Key(float t, const Stance& s, Ease ease = kKeyEase) {
        return Key(t, Build(s), ease);
    }

    // Breathing over [0, length]: the chest's scale swings 1.5 % either way, `breaths`
    // whole breaths, so a loop closes.
    ClipWriter& Breathe(float length, int breaths) {
        auto& keys = clip->NodeKeys(kBones[kBreath].name).scale;
        const float half = length / (2.f * breaths);
        for (int i = 0; i <= 2 * breaths; ++i)
            keys.push_back({i * half, Vec3(i % 2 ? 1.015f : 0.985f), kKeyEase});
        return *this;
    }

    std::shared_ptr<AnimationClip> Done() { return clip; }

private:
    std::shared_ptr<AnimationClip> clip;
};

// A looping clip that rocks between two stances.
std::shared_ptr<AnimationClip> Rocking(std::string name, const Stance& a, const Stance& b,
                                       float period, int breaths = 0) {
    ClipWriter w(std::move(name), true);
    w.Key(0, a).Key(period * 0.5f, b).Key(period, a);
    if (breaths > 0) w.Breathe(period, breaths);
    return w.Done();
}

// A pose struck and held: reached with a little overshoot, then a slow settle.
std::shared_ptr<AnimationClip> Strike(std::string name, const Stance& s, float hold = 1.6f) {
    RigPose pose = Build(s);
    RigPose rest = Build(Standing());
    ClipWriter w(std::move(name), false);
    w.Key(0, Blend(rest, pose, 1.08f), Ease::OutQuad)
        .Key(0.4f, pose)
        .Key(hold, Blend(rest, pose, 0.97f));
    return w.Done();
}

// --- shop clips ---

// One moment of the walk cycle (phase 0..1; 0: the left heel strikes).
RigPose WalkPose(float phase) {
    constexpr float kCycle = 0.84f, kStance = 0.58f;
    const float half = kWalkSpeed * kCycle * kStance * 0.5f;
    const float a = 2 * kPi * phase;
    Stance s;
    // Weight over the stance foot, highest as the leg passes under her, a little hip sway.
    s.hips = {-0.022f * std::cos(a - 2 * kPi * 0.3f),
              -0.035f + 0.012f * std::cos(2 * a - 4 * kPi * 0.3f), 0};
    s.hipsTurn = {2, 7 * std::cos(a), -5 * std::cos(a - 2 * kPi * 0.3f)};
    s.spine = {3, -4 * std::cos(a), 3 * std::cos(a - 2 * kPi * 0.3f)};
    s.chest = {-1, -6 * std::cos(a), 2 * std::cos(a - 2 * kPi * 0.3f)};
    s.neck = {3, 2 * std::cos(a), 0};
    s.head = {-2 + 1.5f * std::cos(2 * a), 1 * std::cos(a), -0.5f * std::cos(a - 2 * kPi * 0.3f)};
    // Arms swing against the legs, the forward elbow bending more.
    for (Side side : {Side::Left, Side::Right}) {
        float swing = (side == Side::Left ? -16.f : 16.f) * std::cos(a);
        ArmAngles arm{
            .out = 11, .forward = swing, .elbow = 15 + 14 * Smooth01(-4, 16, swing), .wrist = 8};
        (side == Side::Left ? s.armL : s.armR) = arm;
    }
    RigPose p = Build(s);
    for (Side side : {Side::Left, Side::Right}) {
        float ph = std::fmod(phase + (side == Side::Left ? 0.f : 0.5f), 1.f);
        Vec3 ball = RestBall(side);
        float pitch = 0;
        if (ph < kStance) {
            // Planted: the ball slides back under her exactly as she moves on; the heel
            // lifts over the last third.
            ball.z += half - kWalkSpeed * kCycle * ph;
            pitch = 24 * Smooth01(kStance * 0.62f, kStance, ph);
        } else {
            float u = (ph - kStance) / (1 - kStance);
            ball.z += -half + 2 * half * Smooth01(0, 1, u);
            ball.y += 0.07f * std::sin(kPi * std::min(1.f, u * 1.1f));
            pitch = 24 * (1 - Smooth01(0, 0.75f, u)) - 6 * std::sin(kPi * u);
        }
        Quat turn = EulerToQuat({pitch, 0, 0});
        PlaceLeg(p, side, AnkleOverBall(side, ball, turn), turn, {Sign(side) * 0.1f, 0, 1});
    }
    FollowSkirt(p, s.skirtFollow, s.skirtDepth);
    return p;
}

std::shared_ptr<AnimationClip> Walk() {
    constexpr int kKeys = 24;
    constexpr float kCycle = 0.84f;
    ClipWriter w("Walk", true);
    for (int k = 0; k <= kKeys; ++k)
        w.Key(kCycle * k / kKeys, WalkPose(float(k % kKeys) / kKeys), Ease::Linear);
    return w.Done();
}

// Steps round on the spot while her node turns a quarter to the right.
std::shared_ptr<AnimationClip> Turn() {
    Stance stand = Standing();
    Stance stepR = stand, stepL = stand;
    stepR.hips = {-0.02f, -0.02f, 0};
    stepR.hipsTurn = {0, 8, 3};
    stepR.ankleR = {0.01f, 0.06f, 0.02f};
    stepR.footR = {18, 0, 0};
    stepR.chest = {-2, 6, 0};
    stepL.hips = {0.02f, -0.02f, 0};
    stepL.hipsTurn = {0, 4, -3};
    stepL.ankleL = {-0.01f, 0.05f, 0.01f};
    stepL.footL = {16, 0, 0};
    stepL.chest = {-3, 3, 0};
    ClipWriter w("Turn", false);
    w.Key(0, WalkPose(0.5f)).Key(0.25f, stepR).Key(0.5f, stand).Key(0.7f, stepL).Key(0.95f, stand);
    return w.Done();
}

std::shared_ptr<AnimationClip> Stand() {
    Stance a = Contrapposto(Side::Right), b = a;
    HandsClasped(a);
    HandsClasped(b, 0.865f);
    b.hips.x -= 0.008f;
    b.head = {-4, 3, -2};
    b.hipsTurn.z += 1;
    return Rocking("Stand", a, b, 4, 1);
}

std::shared_ptr<AnimationClip> SitDown() {
    Stance stand = Standing();
    HandsClasped(stand);
    Stance lower = Seated();
    lower.hips = glm::mix(stand.hips, lower.hips, 0.55f) + Vec3(0, 0.02f, 0);
    lower.hipsTurn = {10, 0, 0};
    lower.spine = {14, 0, 0};
    lower.chest = {8, 0, 0};
    lower.head = {-14, 0, 0};
    lower.reachL.reset();
    lower.reachR.reset();
    lower.armL = lower.armR = {.out = 14, .forward = 28, .elbow = 30, .wrist = 5};
    Stance land = Seated();
    land.spine = {12, 0, 0};
    land.chest = {4, 0, 0};
    land.head = {-8, 0, 0};
    ClipWriter w("SitDown", false);
    w.Key(0, stand)
        .Key(0.45f, lower, Ease::InSine)
        .Key(0.85f, land, Ease::OutQuad)
        .Key(1.25f, Seated());
    return w.Done();
}

std::shared_ptr<AnimationClip> SeatedClip() {
    Stance a = Seated(), b = a;
    b.head = {-1, -6, 4};
    b.neck = {5, -2, 0};
    return Rocking("Seated", a, b, 4, 1);
}

// Relaxed while she waits: leaning back a touch, a foot swinging, glancing about.
std::shared_ptr<AnimationClip> SeatedIdle() {
    Stance base = Seated();
    base.hipsTurn = {-9, 0, 0};
    base.chest = {-4, 0, 0};
    base.reachR = Reach{{0.075f, 0.58f, 0.16f}, {1, 0, -0.2f}, {-0.1f, -0.4f, 1}, {0, 1, 0}};
    Stance swing = base, look = base, back = base;
    swing.ankleR = {-0.01f, 0.05f, 0.15f};
    swing.footR = {-6, 6, 0};
    look.head = {-4, 14, -5};
    look.neck = {4, 6, 0};
    back.head = {-1, -10, 4};
    back.ankleR = {-0.01f, 0.03f, 0.12f};
    ClipWriter w("SeatedIdle", true);
    w.Key(0, base)
        .Key(1.0f, swing)
        .Key(2.0f, base)
        .Key(3.2f, look)
        .Key(4.4f, look)
        .Key(5.4f, swing)
        .Key(6.4f, back)
        .Key(7.2f, back)
        .Key(8, base);
    w.Breathe(8, 2);
    return w.Done();
}

std::shared_ptr<AnimationClip> Blink() {
    auto clip = std::make_shared<AnimationClip>("Blink", true);
    // Two blinks 3.8 s apart in an 8.4 s loop: intervals of 3.8 and 4.6 s.
    for (const char* eye : {"Eye.L", "Eye.R"}) {
        auto& keys = clip->NodeKeys(eye).scale;
        keys.push_back({0, Vec3(1)});
        for (float at : {1.2f, 5.0f}) {
            keys.push_back({at, Vec3(1), Ease::InQuad});
            keys.push_back({at + 0.07f, Vec3(1, 0.1f, 1), Ease::OutQuad});
            keys.push_back({at + 0.17f, Vec3(1)});
        }
        keys.push_back({8.4f, Vec3(1)});
    }
    return clip;
}

// --- show poses ---

std::shared_ptr<AnimationClip> ShowStand() {
    Stance a = Contrapposto(Side::Left), b = a;
    a.armR = {.out = 12, .forward = 6, .elbow = 18, .wrist = 10};
    b.head = {-4, -3, 4};
    b.hips.x += 0.006f;
    return Rocking("Stand", a, b, 4, 1);
}

// 1: a hand on her hip, the other raised, a toe pointed forward.
Stance Pose1() {
    Stance s = Contrapposto(Side::Left);
    s.ankleR = {0.05f, 0.03f, 0.16f};
    s.footR = {22, 22, 0};
    s.chest = {-4, -8, 3};
    s.head = {-4, 6, 9};
    s.reachL = Reach{{-0.2f, 0.95f, 0.02f}, {-1, 0.1f, -0.5f}, {0.6f, -0.6f, 0.3f}, {0, 0.2f, 1}};
    s.armR = {.out = 128, .forward = 18, .elbow = 38, .wrist = 10};
    return s;
}

// 2: a heel kicked up behind, hands clasped under her chin.
Stance Pose2() {
    Stance s = Standing();
    s.hips = {-0.025f, -0.02f, 0};
    s.hipsTurn = {6, 0, -3};
    s.spine = {6, 0, 2};
    s.chest = {4, 0, 0};
    s.head = {-10, 0, -10};
    s.ankleR = {0.03f, 0.34f, -0.3f};
    s.footR = {55, 0, 0};
    s.kneeR = {0.1f, -0.6f, 1};
    s.reachL = Reach{{-0.02f, 1.31f, 0.17f}, {-0.6f, -1, 0.2f}, {0.3f, 1, 0.2f}, {0, 0, 1}};
    s.reachR = Reach{{0.02f, 1.32f, 0.17f}, {0.6f, -1, 0.2f}, {-0.3f, 1, 0.2f}, {0, 0, 1}};
    return s;
}

// 3: "ta-da": both arms up and out, a toe pointed to the side.
Stance Pose3() {
    Stance s = Contrapposto(Side::Right);
    s.ankleL = {-0.1f, 0.02f, 0.04f};
    s.footL = {30, 30, 0};
    s.chest = {-7, 0, -2};
    s.head = {-8, 0, 4};
    s.armL = s.armR = {.out = 140, .forward = 14, .elbow = 10, .wrist = -10};
    return s;
}

// 4: a shoe put forward on its heel, toes up and out, a hand pointing down at it.
Stance Pose4() {
    Stance s = Standing();
    s.hips = {-0.03f, -0.035f, -0.02f};
    s.hipsTurn = {4, -10, -4};
    s.spine = {5, 4, 2};
    s.chest = {4, 8, 0};
    s.neck = {9, 4, 0};
    s.head = {6, 6, 10};
    s.ankleR = {0.07f, 0.0f, 0.2f};
    s.footR = {-24, 30, 0};
    s.kneeR = {0.4f, 0.2f, 1};
    s.kneeL = {-0.3f, 0, 1};
    s.armR = {.out = 28, .forward = 38, .elbow = 6, .wrist = -12};
    s.reachL = Reach{{-0.2f, 0.95f, 0.0f}, {-1, 0.1f, -0.5f}, {0.6f, -0.6f, 0.3f}, {0, 0.2f, 1}};
    return s;
}

// 5: a twirl's end: one arm curved over her head, the other low and open, a foot crossed
// in front on its toes, head tilted. (Both arms level and out would read as a figure that
// is not posed at all.)
Stance Pose5() {
    Stance s = Standing();
    s.hips = {0.02f, -0.03f, 0};
    s.hipsTurn = {0, 14, 4};
    s.chest = {-4, -12, -2};
    s.head = {-4, 0, 12};
    s.ankleL = {0.13f, 0.03f, 0.09f};
    s.footL = {36, -6, 0};
    s.kneeL = {0.3f, 0, 1};
    s.armL = {.out = 124, .forward = 18, .elbow = 50, .wrist = -14};
    s.armR = {.out = 40, .forward = 28, .elbow = 34, .wrist = -26};
    return s;
}

// --- posing figures ---

std::vector<std::shared_ptr<AnimationClip>> PosingClips() {
    std::vector<std::shared_ptr<AnimationClip>> clips;
    {  // 1 Cheer: arms high, bouncing on her toes.
        Stance a = Standing();
        a.armL = a.armR = {.out = 150, .forward = 10, .elbow = 12, .wrist = 0};
        a.head = {-10, 0, 0};
        Stance b = a;
        b.hips.y += 0.03f;
        b.ankleL = b.ankleR = Vec3(0, 0.0f, 0);
        b.footL = b.footR = {16, 0, 0};
        b.onBalls = true;
        b.armL.out = b.armR.out = 162;
        clips.push_back(Rocking("Cheer", a, b, 0.7f));
    }
    {  // 2 Clap: hands meeting before her chest.
        Stance a = Contrapposto(Side::Left);
        Stance b = a;
        a.reachL = Reach{{-0.1f, 1.12f, 0.2f}, {-1, -0.6f, 0}, {0.2f, 0.5f, 1}, {0, 1, 0}};
        a.reachR = Reach{{0.1f, 1.12f, 0.2f}, {1, -0.6f, 0}, {-0.2f, 0.5f, 1}, {0, 1, 0}};
        b.reachL = Reach{{-0.022f, 1.14f, 0.22f}, {-1, -0.6f, 0}, {0.1f, 0.5f, 1}, {0, 1, 0}};
        b.reachR = Reach{{0.022f, 1.14f, 0.22f}, {1, -0.6f, 0}, {-0.1f, 0.5f, 1}, {0, 1, 0}};
        clips.push_back(Rocking("Clap", a, b, 0.45f));
    }
    {  // 3 Wave: a hand up by her head, waving.
        Stance a = Contrapposto(Side::Left);
        a.armR = {.out = 125, .forward = 16, .elbow = 35, .wrist = 0, .twist = 0};
        a.head = {-4, 0, 6};
        Stance b = a;
        b.armR.elbow = 65;
        clips.push_back(Rocking("Wave", a, b, 0.7f));
    }
    {  // 4 Delight: hands on her cheeks, head swaying.
        Stance a = Standing();
        a.reachL = Reach{{-0.09f, 1.37f, 0.09f}, {-0.6f, -1, 0.4f}, {0.2f, 1, 0.1f}, {0, 0, 1}};
        a.reachR = Reach{{0.09f, 1.37f, 0.09f}, {0.6f, -1, 0.4f}, {-0.2f, 1, 0.1f}, {0, 0, 1}};
        a.kneeL = {0.5f, 0, 1};
        a.kneeR = {-0.5f, 0, 1};
        Stance b = a;
        a.head = {-4, 0, 9};
        b.head = {-4, 0, -9};
        a.hips.x = 0.01f;
        b.hips.x = -0.01f;
        clips.push_back(Rocking("Delight", a, b, 1.6f, 1));
    }
    {  // 5 ThumbsUp: a fist held out, thumb up; the other hand on her hip.
        Stance a = Contrapposto(Side::Right);
        a.reachR = Reach{{0.14f, 1.14f, 0.3f}, {1, -0.6f, 0}, {0, 0.2f, 1}, {0, 1, 0}};
        a.reachL =
            Reach{{-0.2f, 0.95f, 0.02f}, {-1, 0.1f, -0.5f}, {0.6f, -0.6f, 0.3f}, {0, 0.2f, 1}};
        Stance b = a;
        b.head = {2, 0, 4};
        b.reachR->wrist += Vec3(0, 0.02f, 0.02f);
        clips.push_back(Rocking("ThumbsUp", a, b, 1.2f));
    }
    {  // 6 HandsOnHips: sure of herself, shifting her weight.
        Stance a = Contrapposto(Side::Left), b = Contrapposto(Side::Right);
        for (Stance* s : {&a, &b}) {
            s->reachL =
                Reach{{-0.2f, 0.95f, 0.0f}, {-1, 0.1f, -0.5f}, {0.6f, -0.6f, 0.3f}, {0, 0.2f, 1}};
            s->reachR =
                Reach{{0.2f, 0.95f, 0.0f}, {1, 0.1f, -0.5f}, {-0.6f, -0.6f, 0.3f}, {0, 0.2f, 1}};
        }
        clips.push_back(Rocking("HandsOnHips", a, b, 2.4f, 1));
    }
    {  // 7 Point: an arm out toward the stage, leaning in.
        Stance a = Contrapposto(Side::Left);
        a.spine = {6, -8, 0};
        a.armR = {.out = 30, .forward = 72, .elbow = 6, .wrist = 0};
        a.head = {-2, -8, 0};
        Stance b = a;
        b.armR.forward = 78;
        b.spine.x = 9;
        clips.push_back(Rocking("Point", a, b, 1.0f));
    }
    {  // 8 BlowKiss: from her lips out toward the stage.
        Stance a = Contrapposto(Side::Left);
        a.reachR = Reach{{0.03f, 1.4f, 0.15f}, {1, -0.5f, 0}, {-0.2f, 0.8f, 0.4f}, {0, 0, 1}};
        a.head = {-4, 0, 4};
        Stance b = a;
        b.reachR.reset();
        b.armR = {.out = 40, .forward = 60, .elbow = 10, .wrist = -25};
        b.head = {-8, 0, -2};
        clips.push_back(Rocking("BlowKiss", a, b, 1.6f));
    }
    {  // 9 HeartHands: arms making a heart over her head, swaying.
        Stance a = Standing();
        a.reachL = Reach{{-0.02f, 1.74f, 0.06f}, {-1, 0.2f, 0}, {0.8f, 0.5f, 0}, {0, 0, 1}};
        a.reachR = Reach{{0.02f, 1.74f, 0.06f}, {1, 0.2f, 0}, {-0.8f, 0.5f, 0}, {0, 0, 1}};
        Stance b = a;
        a.hipsTurn.z = 4;
        b.hipsTurn.z = -4;
        a.chest.z = -4;
        b.chest.z = 4;
        clips.push_back(Rocking("HeartHands", a, b, 1.8f, 1));
    }
    {  // 10 ArmsCrossed: tapping a toe, nodding.
        Stance a = Contrapposto(Side::Right);
        a.reachL = Reach{{0.12f, 1.09f, 0.12f}, {-1, -0.5f, 0.3f}, {1, 0.1f, 0.1f}, {0, 1, 0}};
        a.reachR = Reach{{-0.12f, 1.11f, 0.15f}, {1, -0.5f, 0.3f}, {-1, 0.1f, 0.1f}, {0, 1, 0}};
        Stance b = a;
        b.footL = {-10, 14, 0};
        b.ankleL = {0.02f, 0.03f, 0.06f};
        b.head = {2, 0, -3};
        clips.push_back(Rocking("ArmsCrossed", a, b, 0.9f));
    }
    {  // 11 Photo: hands framing a phone before her face.
        Stance a = Contrapposto(Side::Left);
        a.reachL = Reach{{-0.05f, 1.38f, 0.26f}, {-1, -0.8f, 0}, {0.2f, 1, 0}, {0, 0, -1}};
        a.reachR = Reach{{0.05f, 1.38f, 0.26f}, {1, -0.8f, 0}, {-0.2f, 1, 0}, {0, 0, -1}};
        a.head = {-2, 0, 0};
        Stance b = a;
        b.spine.x += 4;
        b.head = {0, 0, -5};
        clips.push_back(Rocking("Photo", a, b, 2.0f, 1));
    }
    {  // 12 SitClap: seated (on a seat kSeatHeight high), clapping.
        Stance a = Seated(), b = a;
        a.reachL = Reach{{-0.1f, 0.95f, 0.15f}, {-1, -0.6f, 0}, {0.2f, 0.5f, 1}, {0, 1, 0}};
        a.reachR = Reach{{0.1f, 0.95f, 0.15f}, {1, -0.6f, 0}, {-0.2f, 0.5f, 1}, {0, 1, 0}};
        b.reachL = Reach{{-0.022f, 0.97f, 0.17f}, {-1, -0.6f, 0}, {0.1f, 0.5f, 1}, {0, 1, 0}};
        b.reachR = Reach{{0.022f, 0.97f, 0.17f}, {1, -0.6f, 0}, {-0.1f, 0.5f, 1}, {0, 1, 0}};
        b.head = {-6, 0, 3};
        clips.push_back(Rocking("SitClap", a, b, 0.5f));
    }
    return clips;
}

// --- controllers ---

struct Library {
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips;
    std::vector<std::string> order;
    std::vector<std::string> posing;  // the posing figures' states, pose 1 first
    void Add(std::shared_ptr<AnimationClip> clip) {
        order.push_back(clip->name);
        clips[clip->name] = std::move(clip);
    }
};

const Library& Clips() {
    static const Library library = [] {
        Library l;
        for (const auto& c : {Walk(), Turn(), Stand(), SitDown(), SeatedClip(), SeatedIdle()}) l.Add(c);
        // The show's standing idle shares the shop's state name in its own controller.
        auto show = ShowStand();
        show->name = "ShowStand";
        l.Add(show);
        l.Add(Strike("Pose1", Pose1()));
        l.Add(Strike("Pose2", Pose2()));
        l.Add(Strike("Pose3", Pose3()));
        l.Add(Strike("Pose4", Pose4()));
        l.Add(Strike("Pose5", Pose5()));
        for (const auto& c : PosingClips()) {
            l.posing.push_back(c->name);
            l.Add(c);
        }
        l.Add(Blink());
        return l;
    }();
    return library;
}

std::shared_ptr<const AnimationClip> Get(std::string_view name) {
    const Library& l = Clips();
    auto it = l.clips.find(name);
    return it == l.clips.end() ? nullptr : it->second;
}

void AddFace(AnimatorController& c) {
    AnimatorLayer& face = c.AddLayer("Face");
    face.AddState("Blink", Get("Blink"));
}

}  // namespace

std::shared_ptr<const AnimationClip> FindClip(std::string_view name) {
    return Get(name);
}

std::vector<std::string> ClipNames() {
    return Clips().order;
}

std::string PoseStateName(int pose) {
    const auto& posing = Clips().posing;
    return pose >= 1 && pose <= static_cast<int>(posing.size())
               ? posing[static_cast<size_t>(pose - 1)]
               : "";
}

std::shared_ptr<const AnimatorController> ShopController() {
    static const auto controller = [] {
        auto c = std::make_shared<AnimatorController>();
        for (const char* t : {"Turn", "SitDown", "Idle"})
            c->AddParameter(t, ParameterType::Trigger);
        c->AddState("Walk", Get("Walk")).AddTransition("Turn").When("Turn").Fade(0.2f);
        c->AddState("Turn", Get("Turn")).next = "Stand";
        c->AddState("Stand", Get("Stand")).AddTransition("SitDown").When("SitDown").Fade(0.25f);
        c->AddState("SitDown", Get("SitDown")).next = "Seated";
        c->AddState("Seated", Get("Seated")).AddTransition("SeatedIdle").When("Idle").Fade(0.6f);
        c->AddState("SeatedIdle", Get("SeatedIdle"));
        AddFace(*c);
        return std::shared_ptr<const AnimatorController>(c);
    }();
    return controller;
}

std::shared_ptr<const AnimatorController> ShowController() {
    static const auto controller = [] {
        auto c = std::make_shared<AnimatorController>();
        c->AddState("Stand", Get("ShowStand"));
        for (int i = 1; i <= 5; ++i) {
            std::string name = "Pose" + std::to_string(i);
            c->AddParameter(name, ParameterType::Trigger);
            c->AddState(name, Get(name));
            c->AddAnyStateTransition(name).When(name).Fade(0.22f);
        }
        AddFace(*c);
        return std::shared_ptr<const AnimatorController>(c);
    }();
    return controller;
}

std::shared_ptr<const AnimatorController> PosesController() {
    static const auto controller = [] {
        auto c = std::make_shared<AnimatorController>();
        c->AddParameter("pose", ParameterType::Int, 0);
        c->AddState("Stand", Get("ShowStand"));
        for (int i = 1; i <= 12; ++i) {
            std::string name = PoseStateName(i);
            c->AddState(name, Get(name));
            Transition& t = c->AddAnyStateTransition(name).WhenEquals("pose", i).Fade(0.3f);
            t.canTransitionToSelf = false;
        }
        AddFace(*c);
        return std::shared_ptr<const AnimatorController>(c);
    }();
    return controller;
}

std::shared_ptr<const AnimatorController> AllClipsController() {
    static const auto controller = [] {
        auto c = std::make_shared<AnimatorController>();
        for (const std::string& name : ClipNames())
            if (name != "Blink") c->AddState(name, Get(name));
        AddFace(*c);
        return std::shared_ptr<const AnimatorController>(c);
    }();
    return controller;
}

}  // namespace content::characters
