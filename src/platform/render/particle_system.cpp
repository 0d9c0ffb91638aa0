/*
 * Spawns, ages and moves particles on the CPU and turns them into a mesh of quads. Update starts
 * playback if it is pending, then Simulate moves the living particles, removes the expired ones
 * and emits what the cycle owes through Emit and EmitOne. Build later reads the same particle list
 * and writes four vertices for each particle, sorted by depth when blending needs it. The
 * worldSpace flag must mean the same in both halves: EmitOne applies the node's transform at birth
 * when it is set, and Build applies it at draw time when it is not.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/node.h"

namespace platform {
namespace {

constexpr float kPi = 3.14159265358979f;

float Draw(const FloatRange& r) {
    return GetRandom().Range(r.min, r.max);
}

// Uniform direction on the unit sphere.
Vec3 RandomDirection() {
    // Equal slices of z cover equal areas of a sphere, so a uniform z with a uniform angle does
    // not crowd the poles.
    float z = GetRandom().Range(-1.f, 1.f);
    float phi = GetRandom().Range(0.f, 2 * kPi);
    float s = std::sqrt(std::max(0.f, 1 - z * z));
    return {s * std::cos(phi), s * std::sin(phi), z};
}

}  // namespace

// Keys must be in ascending time. With keys (0, 0) and (1, 10), t = 0.25 gives 2.5; outside the
// keys the end values hold. No keys gives 1, which leaves the start size unchanged in Build.
float Curve::Evaluate(float t) const {
    if (keys.empty()) return 1;
    if (t <= keys.front().t) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].t) {
            float span = keys[i].t - keys[i - 1].t;
            float f = span > 1e-6f ? (t - keys[i - 1].t) / span : 1;
            return keys[i - 1].value + (keys[i].value - keys[i - 1].value) * f;
        }
    }
    return keys.back().value;
}

// Works like Curve::Evaluate, with white as the neutral result because Build multiplies it into
// the start colour.
Color Gradient::Evaluate(float t) const {
    if (keys.empty()) return Color::White();
    if (t <= keys.front().t) return keys.front().color;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].t) {
            float span = keys[i].t - keys[i - 1].t;
            return Lerp(keys[i - 1].color, keys[i].color,
                        span > 1e-6f ? (t - keys[i - 1].t) / span : 1);
        }
    }
    return keys.back().color;
}

ParticleSystem::ParticleSystem() : mesh(std::make_shared<Mesh>()) {
    mesh->name = "Particles";
    mesh->dynamic = true;
}

// Decided at the next update, so fields set right after AddComponent still count.
void ParticleSystem::OnEnable() {
    autoPlayPending = true;
}

void ParticleSystem::Play() {
    autoPlayPending = false;
    // Playing again while already playing does not restart the cycle.
    if (playing) return;
    playing = true;
    cycleTime = 0;
    emittedInCycle = 0;
    nextBurst = 0;
    // Simulate walks the bursts with one forward index, so they must be in time order; the stable
    // sort keeps bursts of equal time in their given order.
    std::stable_sort(bursts.begin(), bursts.end(),
                     [](const Burst& a, const Burst& b) { return a.time < b.time; });
}

// Without clear, living particles keep moving and ageing until they expire, because Simulate
// checks playing only after that work.
void ParticleSystem::Stop(bool clear) {
    autoPlayPending = false;
    playing = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() {
    particles.clear();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    // Particles over the cap are discarded, not postponed: Simulate counts them as emitted all the
    // same.
    if (static_cast<int>(particles.size()) >= maxParticles) return;
    Particle p;
    Vec3 pos(0), dir(0, 0, 1);
    switch (shape) {
        case EmitShape::Point:
            dir = RandomDirection();
            break;
        case EmitShape::Sphere:
            dir = RandomDirection();
            // The cube root fills the ball evenly: a draw of 0.125 lands at half the radius, which
            // encloses an eighth of the volume.
            pos = dir * (shapeRadius * std::cbrt(GetRandom().Value()));
            break;
        case EmitShape::Cone: {
            // The square root does the same for the disc: a draw of 0.25 lands at half the radius,
            // which encloses a quarter of the area.
            float r = shapeRadius * std::sqrt(GetRandom().Value());
            float a = GetRandom().Range(0.f, 2 * kPi);
            pos = Vec3(r * std::cos(a), r * std::sin(a), 0);
            // coneAngle is measured from the +Z axis to the cone's side, so 180 allows every
            // direction. Drawing the cosine uniformly spreads directions evenly over the cap.
            float cosMax = std::cos(std::clamp(coneAngle, 0.f, 180.f) * kDeg2Rad);
            float c = GetRandom().Range(cosMax, 1.f);
            float s = std::sqrt(std::max(0.f, 1 - c * c));
            float phi = GetRandom().Range(0.f, 2 * kPi);
            dir = Vec3(s * std::cos(phi), s * std::sin(phi), c);
            break;
        }
    }
    float speed = Draw(startSpeed);
    if (worldSpace && GetNode()) {
        pos = GetNode()->TransformPoint(pos);
        dir = GetNode()->TransformDirection(dir);
        float l = glm::length(dir);
        // Back to unit length, so the node's transform cannot alter the drawn speed.
        if (l > 1e-6f) dir /= l;
    }
    p.position = pos;
    p.velocity = dir * speed;
    // Kept above zero because Build divides the age by it.
    p.lifetime = std::max(1e-3f, Draw(startLifetime));
    p.startSize = Draw(startSize);
    p.rotation = Draw(startRotation);
    p.angularVelocity = Draw(angularVelocity);
    if (!startColorPalette.empty()) {
        int last = static_cast<int>(startColorPalette.size());
        p.startColor = startColorPalette[static_cast<size_t>(GetRandom().Range(0, last))];
    } else if (randomColorPerChannel) {
        float r = GetRandom().Value(), g = GetRandom().Value(), b = GetRandom().Value();
        // Each channel gets its own draw, so colours can fall anywhere in the box between the two;
        // alpha is the larger of the two, not random.
        p.startColor = {startColorMin.r + (startColorMax.r - startColorMin.r) * r,
                        startColorMin.g + (startColorMax.g - startColorMin.g) * g,
                        startColorMin.b + (startColorMax.b - startColorMin.b) * b,
                        std::max(startColorMin.a, startColorMax.a)};
    } else {
        // One draw for all channels keeps the colour on the straight blend between the two.
        p.startColor = Lerp(startColorMin, startColorMax, GetRandom().Value());
    }
    particles.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0) dt = 0;
    // Age and move what is alive.
    Vec3 gravity(0, -9.81f * gravityModifier, 0);
    // The share of velocity kept this step: drag 2 with dt 0.1 keeps 0.8. The clamp stops a long
    // step from reversing the motion.
    float keep = std::max(0.f, 1 - drag * dt);
    for (auto& p : particles) {
        p.age += dt;
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
    }
    // Removed before emission, so the freed places count towards maxParticles in this same step.
    std::erase_if(particles, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!playing) return;

    // Emit what this step of the cycle owes: the rate's whole particles and due bursts.
    auto emitUpTo = [&](float t) {
        // Counts from the start of the cycle, so fractions carry over between steps: at rate 10, t
        // = 0.25 owes 2 and t = 0.3 owes 3, one more. The small addition absorbs rounding just
        // below a whole number.
        auto owed = static_cast<long>(std::floor(double(rateOverTime) * t + 1e-4));
        if (owed > emittedInCycle) {
            Emit(static_cast<int>(owed - emittedInCycle));
            emittedInCycle = owed;
        }
        while (nextBurst < bursts.size() && bursts[nextBurst].time <= t + 1e-6f)
            Emit(bursts[nextBurst++].count);
    };
    // A minimum length keeps the loop below finite when duration is zero or negative.
    float cycle = std::max(duration, 1e-3f);
    cycleTime += dt;
    while (cycleTime >= cycle) {
        // A long step may finish several cycles, and each pays out in full before the counters
        // reset. With a cycle of 1, cycleTime 0.9 and dt 2.3 make 3.2: three full cycles, then 0.2
        // into the next.
        emitUpTo(cycle);
        if (!looping) {
            playing = false;
            cycleTime = cycle;
            return;
        }
        cycleTime -= cycle;
        emittedInCycle = 0;
        nextBurst = 0;
    }
    emitUpTo(cycleTime);
}

void ParticleSystem::Update() {
    if (autoPlayPending && playOnAwake) Play();
    // Cleared even when playOnAwake is off, so turning that on later does not start playback until
    // the next OnEnable.
    autoPlayPending = false;
    Simulate(GetTime().deltaTime);
}

const Mesh& ParticleSystem::BuildMesh() {
    // With no view position the particles stay in storage order and the forward vector goes
    // unused.
    return Build(nullptr, Vec3(0, 0, 1));
}

const Mesh& ParticleSystem::BuildMesh(const Vec3& viewPosition, const Vec3& viewForward) {
    return Build(&viewPosition, viewForward);
}

const Mesh& ParticleSystem::Build(const Vec3* viewPosition, const Vec3& viewForward) {
    Mesh& m = *mesh;
    m.Clear();  // keeps capacity: rebuilt every frame without allocating
    Mat4 toWorld = !worldSpace && GetNode() ? GetNode()->LocalToWorld() : Mat4(1);
    static constexpr Vec2 kCorners[4] = {
        {-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
    // Additive sparkles look the same in any order; blended ones go back to front.
    order.clear();
    for (size_t i = 0; i < particles.size(); ++i) {
        float depth = 0;
        if (viewPosition && !additive) {
            Vec3 c = worldSpace ? particles[i].position : TransformPoint(toWorld, particles[i].position);
            depth = glm::dot(c - *viewPosition, viewForward);
        }
        order.emplace_back(depth, static_cast<uint32_t>(i));
    }
    if (viewPosition && !additive)
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
            // Larger depth lies further along the view direction and is drawn first. The index
            // breaks ties, since std::sort does not keep equal entries in order and they could
            // swap between frames.
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        });
    for (const auto& entry : order) {
        const Particle& p = particles[entry.second];
        float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
        Color over = colorOverLifetime.Evaluate(t);
        Color c{p.startColor.r * over.r, p.startColor.g * over.g, p.startColor.b * over.b,
                p.startColor.a * over.a};
        float size = p.startSize * sizeOverLifetime.Evaluate(t);
        Vec3 centre = worldSpace ? p.position : TransformPoint(toWorld, p.position);
        auto base = static_cast<uint32_t>(m.vertices.size());
        for (const Vec2& corner : kCorners) {
            // All four vertices sit at the centre: the corner travels in uv, the size and rotation
            // in uv2. Bounds taken from this mesh therefore cover the centres, not the quads'
            // extent.
            m.vertices.push_back(centre);
            m.normals.emplace_back(0, 0, -1);
            m.uv.push_back(corner);
            m.uv2.emplace_back(size, p.rotation);
            m.colors.push_back(c);
        }
        // Two triangles sharing the first and third corners; the second particle has base 4 and
        // adds 4, 5, 6 and 4, 6, 7.
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    m.MarkChanged();
    return m;
}

}  // namespace platform
