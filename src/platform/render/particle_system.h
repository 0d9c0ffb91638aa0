#pragma once
// A small CPU particle system for chips, smoke, sparkles and confetti: continuous and
// burst emission from a point, sphere or cone, start ranges for lifetime, speed, size,
// rotation and colour, gravity and drag, colour and size over the particle's life, drawn
// as camera-facing billboards. Every random draw comes from platform::GetRandom(), so a
// run with a fixed seed and frame time repeats exactly.
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

namespace platform {

struct FloatRange {
    float min = 0;
    float max = 0;
    constexpr FloatRange() = default;
    constexpr FloatRange(float v) : min(v), max(v) {}
    constexpr FloatRange(float lo, float hi) : min(lo), max(hi) {}
};

// Piecewise-linear curve over t in [0, 1]; empty reads as 1.
struct Curve {
    struct Key {
        float t;
        float value;
    };
    std::vector<Key> keys;
    float Evaluate(float t) const;
};

// Piecewise-linear colour over t in [0, 1]; empty reads as white.
struct Gradient {
    struct Key {
        float t;
        Color color;
    };
    std::vector<Key> keys;
    Color Evaluate(float t) const;
};

enum class EmitShape { Point, Sphere, Cone };
enum class ParticleSprite { SoftCircle, Square, Spark };

struct Particle {
    Vec3 position{0, 0, 0};
    Vec3 velocity{0, 0, 0};
    Color startColor;
    float startSize = 0;
    float rotation = 0;         // degrees, in the screen plane
    float angularVelocity = 0;  // degrees per second
    float age = 0;
    float lifetime = 1;
};

class ParticleSystem : public Renderer {
public:
    ParticleSystem();

    // --- main ---
    float duration = 1;  // seconds of one emission cycle
    bool looping = true;
    bool playOnAwake = true;  // starts at the first update after the node is shown
    bool worldSpace = true;   // false: particles move with the node
    int maxParticles = 500;
    FloatRange startLifetime{1};
    FloatRange startSpeed{1};
    FloatRange startSize{0.1f};
    FloatRange startRotation{0};           // degrees
    FloatRange angularVelocity{0};         // degrees per second
    Color startColorMin = Color::White();  // each particle takes a random blend of the two
    Color startColorMax = Color::White();
    bool randomColorPerChannel = false;    // mix the two colours channel by channel
    std::vector<Color> startColorPalette;  // when set, each particle picks one (confetti)
    float gravityModifier = 0;             // × 9.81 units/s² downwards
    float drag = 0;                        // fraction of speed lost per second

    // --- emission ---
    float rateOverTime = 10;  // particles per second while playing
    struct Burst {
        float time = 0;  // seconds into the cycle
        int count = 10;
    };
    std::vector<Burst> bursts;

    // --- shape (local to the node; the cone opens around the node's forward) ---
    EmitShape shape = EmitShape::Cone;
    float shapeRadius = 0;  // emission from a disc / ball of this radius
    float coneAngle = 25;   // degrees

    // --- over lifetime ---
    Gradient colorOverLifetime;  // multiplies the start colour
    Curve sizeOverLifetime;      // multiplies the start size

    // --- look ---
    ParticleSprite sprite = ParticleSprite::SoftCircle;
    bool additive = false;  // sparkles glow; smoke and chips blend

    // --- control ---
    void Play();
    // Stops emitting; live particles finish their lives unless clear is set.
    void Stop(bool clear = false);
    void Clear();
    // Emits count particles at once, playing or not.
    void Emit(int count);
    // Advances by dt seconds (Update does this with the frame time).
    void Simulate(float dt);
    bool IsPlaying() const { return playing; }
    // Playing, or particles still alive.
    bool IsAlive() const { return playing || !particles.empty(); }
    int ParticleCount() const { return static_cast<int>(particles.size()); }
    const std::vector<Particle>& Particles() const { return particles; }
    float CycleTime() const { return cycleTime; }

    // Billboards in world space for the renderer; each vertex carries its corner in uv
    // and (size, rotation) in uv2. Given a viewer, blended (not additive) particles are
    // laid out farthest first along its forward axis, so they overlap the right way.
    const Mesh& BuildMesh();
    const Mesh& BuildMesh(const Vec3& viewPosition, const Vec3& viewForward);
    // The mesh as last built.
    const Mesh& GetMesh() const { return *mesh; }

    void OnEnable() override;
    void Update() override;

private:
    void EmitOne();
    const Mesh& Build(const Vec3* viewPosition, const Vec3& viewForward);
    std::vector<Particle> particles;
    std::vector<std::pair<float, uint32_t>> order;  // depth, particle; reused every frame
    MeshPtr mesh;
    bool playing = false;
    bool autoPlayPending = false;
    float cycleTime = 0;
    long emittedInCycle = 0;  // of the continuous rate, in the current cycle
    size_t nextBurst = 0;
};

}  // namespace platform
