// The CPU particle system: emission counts, bursts, cycles, lifetimes, limits and
// repeatability, headless.
#include "platform/render/particle_system.h"

#include <gtest/gtest.h>

#include "platform/core/node.h"
#include "support/engine_fixture.h"

namespace {

using namespace platform;

// Runs a particle system in two ways and checks what comes out. Emission, lifetime and play state
// are driven through engine frames with Step, while motion, curves and repeatability use Emit and
// Simulate directly, with no Play call. Results are read from the particle count, the particle
// list or the mesh built from it. Make supplies a quiet emitter, so each test switches on only
// what it measures.
class ParticleSystemTest : public testsupport::EngineTest {
protected:
    ParticleSystem* Make(bool play = false) {
        Node* n = Node::Create("Particles");
        auto* ps = n->AddComponent<ParticleSystem>();
        ps->playOnAwake = play;
        ps->rateOverTime = 0;
        ps->startLifetime = 100;
        return ps;
    }
};

TEST_F(ParticleSystemTest, EmissionCountsTable) {
    struct Case {
        const char* what;
        float rate;
        std::vector<ParticleSystem::Burst> bursts;
        float duration;
        bool looping;
        int frames;  // at 1/60 s
        int expected;
    };
    // Expected counts are sums over the elapsed time. The looping burst runs 150 frames, 2.5 s, so
    // it fires at 0, 1 and 2 s: 3 × 5 = 15. Without looping, 3 s still yield one 1 s cycle: 20 + 3
    // = 23. Rate and bursts together give 12 + 4 + 6 = 22. The half-second burst is due at frame
    // 30, so it is checked at 29 and 31, clear of rounding.
    const Case cases[] = {
        {"rate over one second", 10, {}, 5, true, 60, 10},
        {"rate over half a second", 30, {}, 5, true, 30, 15},
        {"burst at start", 0, {{0, 12}}, 1, true, 1, 12},
        {"burst later, not yet", 0, {{0.5f, 7}}, 1, true, 29, 0},
        {"burst later, due", 0, {{0.5f, 7}}, 1, true, 31, 7},
        {"bursts repeat each loop", 0, {{0, 5}}, 1, true, 150, 15},
        {"one cycle without looping", 20, {{0.2f, 3}}, 1, false, 180, 23},
        {"rate and bursts together", 12, {{0, 4}, {0.25f, 6}}, 2, true, 60, 22},
    };
    // Make's lifetime of 100 s outlasts the longest case, so no particle dies and the live count
    // equals the number emitted.
    for (const Case& c : cases) {
        ParticleSystem* ps = Make();
        ps->rateOverTime = c.rate;
        ps->bursts = c.bursts;
        ps->duration = c.duration;
        ps->looping = c.looping;
        ps->Play();
        Step(c.frames);
        EXPECT_EQ(ps->ParticleCount(), c.expected) << c.what;
        Destroy(ps->GetNode());
        Step();
    }
}

TEST_F(ParticleSystemTest, ParticlesDieAtTheEndOfTheirLifetime) {
    ParticleSystem* ps = Make();
    ps->startLifetime = 0.5f;
    ps->Emit(8);
    // Half a second is 30 frames; the checks at 29 and 31 leave a frame of slack on either side.
    // Particles age here although Play was never called.
    Step(29);
    EXPECT_EQ(ps->ParticleCount(), 8);
    Step(2);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleSystemTest, MaxParticlesCapsEmission) {
    ParticleSystem* ps = Make();
    ps->maxParticles = 25;
    ps->Emit(100);
    EXPECT_EQ(ps->ParticleCount(), 25);
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndClearDropsParticles) {
    ParticleSystem* ps = Make();
    ps->rateOverTime = 60;
    ps->Play();
    Step(10);
    int n = ps->ParticleCount();
    EXPECT_EQ(n, 10);
    // A plain Stop ends emission but leaves live particles, so the count holds at 10 and the
    // system is still alive; passing true removes them as well.
    ps->Stop();
    Step(10);
    EXPECT_EQ(ps->ParticleCount(), n);
    EXPECT_TRUE(ps->IsAlive());
    ps->Stop(true);
    EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, PlayOnAwakePlaysWhenTheNodeIsShown) {
    Node* n = Node::Create("Smoke");
    // Hidden before the component is added, so the system can't start early. playOnAwake is left
    // alone: the test relies on it being on by default.
    n->SetActive(false);
    auto* ps = n->AddComponent<ParticleSystem>();
    ps->rateOverTime = 0;
    ps->bursts = {{0, 3}};
    Step(5);
    EXPECT_FALSE(ps->IsPlaying());
    n->SetActive(true);
    Step(1);
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_EQ(ps->ParticleCount(), 3);
}

TEST_F(ParticleSystemTest, GravityDragAndConeDirection) {
    ParticleSystem* ps = Make();
    ps->GetNode()->SetEulerAngles(Vec3(-90, 0, 0));  // forward turned to +y
    // A zero angle leaves no spread, so the particle leaves exactly along the node's forward axis.
    ps->coneAngle = 0;
    ps->startSpeed = 5;
    ps->Emit(1);
    EXPECT_NEAR(ps->Particles()[0].velocity.y, 5, 1e-4f);
    ps->gravityModifier = 1;
    ps->Simulate(0.5f);
    EXPECT_NEAR(ps->Particles()[0].velocity.y, 5 - 9.81f * 0.5f, 1e-3f);
    ps->gravityModifier = 0;
    ps->drag = 1;
    float before = ps->Particles()[0].velocity.y;
    ps->Simulate(0.25f);
    // Drag acts as one linear step, v × (1 - drag × dt) = v × 0.75. An exponential falloff would
    // give about 0.78 and miss the tolerance.
    EXPECT_NEAR(ps->Particles()[0].velocity.y, before * 0.75f, 1e-4f);
}

TEST_F(ParticleSystemTest, ColourAndSizeOverLifetimeReachTheBillboards) {
    ParticleSystem* ps = Make();
    ps->startLifetime = 1;
    ps->startSize = 2;
    // Equal ends take the randomness out of the start colour, so the curve's effect can be checked
    // exactly: green stays 0.5 × 1, red becomes 1 × 0.5.
    ps->startColorMin = ps->startColorMax = Color(1, 0.5f, 1, 1);
    ps->colorOverLifetime.keys = {{0, Color(1, 1, 1, 1)}, {1, Color(0, 1, 1, 0)}};
    ps->sizeOverLifetime.keys = {{0, 1}, {1, 0}};
    ps->Emit(1);
    ps->Simulate(0.5f);
    const Mesh& m = ps->BuildMesh();
    ASSERT_EQ(m.vertices.size(), 4u);
    ASSERT_EQ(m.indices.size(), 6u);
    EXPECT_NEAR(m.colors[0].r, 0.5f, 1e-4f);
    EXPECT_NEAR(m.colors[0].g, 0.5f, 1e-4f);
    EXPECT_NEAR(m.colors[0].a, 0.5f, 1e-4f);
    EXPECT_NEAR(m.uv2[0].x, 1.0f, 1e-4f);  // size halfway down the curve
}

// Blended particles are laid out farthest first for the viewer; additive ones keep their
// order (they look the same either way).
TEST_F(ParticleSystemTest, BlendedBillboardsRunFarthestFirst) {
    for (bool additive : {false, true}) {
        ParticleSystem* ps = Make();
        ps->shape = EmitShape::Sphere;
        ps->shapeRadius = 3;
        ps->startSpeed = 0;
        ps->additive = additive;
        ps->Emit(40);
        const Vec3 eye(0, 0, -10), forward(0, 0, 1);
        const Mesh& m = ps->BuildMesh(eye, forward);
        ASSERT_EQ(m.vertices.size(), 4u * 40);
        bool sorted = true;
        // Each particle owns four vertices in a row, so q * 4 is the first corner of quad q, and
        // depth along forward must never grow from one to the next.
        for (size_t q = 1; q < 40; ++q)
            sorted &= glm::dot(m.vertices[q * 4] - eye, forward) <=
                      glm::dot(m.vertices[(q - 1) * 4] - eye, forward);
        EXPECT_EQ(sorted, !additive);
    }
}

TEST_F(ParticleSystemTest, SameSeedSameParticles) {
    auto run = [&] {
        GetRandom().Seed(99);
        ParticleSystem* ps = Make();
        ps->shape = EmitShape::Sphere;
        ps->shapeRadius = 1;
        ps->startSpeed = {1, 3};
        ps->startColorMin = Color(0, 0, 0, 1);
        ps->randomColorPerChannel = true;
        ps->Emit(20);
        ps->Simulate(0.3f);
        std::vector<Vec3> out;
        // Folds red and green into the position so that one exact comparison covers both motion
        // and colour.
        for (auto& p : ps->Particles())
            out.push_back(p.position + Vec3(p.startColor.r, p.startColor.g, 0));
        Destroy(ps->GetNode());
        Step();
        return out;
    };
    auto a = run();
    auto b = run();
    EXPECT_EQ(a, b);
    // Guards against a trivial pass in which all particles are alike.
    EXPECT_NE(a[0], a[1]);
}

TEST_F(ParticleSystemTest, PaletteColoursComeFromThePaletteOnly) {
    ParticleSystem* ps = Make();
    ps->startColorPalette = {Color::Hex(0xff0000), Color::Hex(0x00ff00), Color::Hex(0x0000ff)};
    ps->Emit(60);
    int seen[3] = {};
    for (auto& p : ps->Particles()) {
        for (int i = 0; i < 3; ++i) seen[i] += p.startColor == ps->startColorPalette[size_t(i)];
    }
    // The palette colours differ, so a particle matches at most one; a sum of 60 means every
    // particle matched.
    EXPECT_EQ(seen[0] + seen[1] + seen[2], 60);
    for (int s : seen) EXPECT_GT(s, 0);
}

TEST(ParticleCurves, EvaluateBetweenAndBeyondKeys) {
    Curve c;
    // With no keys a curve yields 1 and a gradient white, which leave a multiplied value
    // unchanged. Outside the keys the nearest end value holds.
    EXPECT_EQ(c.Evaluate(0.3f), 1);
    c.keys = {{0.2f, 0}, {0.6f, 2}};
    EXPECT_EQ(c.Evaluate(0), 0);
    EXPECT_NEAR(c.Evaluate(0.4f), 1, 1e-6f);
    EXPECT_EQ(c.Evaluate(1), 2);
    Gradient g;
    EXPECT_EQ(g.Evaluate(0.5f), Color::White());
    g.keys = {{0, Color(0, 0, 0, 0)}, {1, Color(1, 1, 1, 1)}};
    EXPECT_NEAR(g.Evaluate(0.25f).r, 0.25f, 1e-6f);
}

}  // namespace
