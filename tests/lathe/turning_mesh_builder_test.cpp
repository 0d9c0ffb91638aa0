/*
 * Pins down the mesh built from a turning profile: one ring of N + 1 vertices per ring record,
 * then two caps, each a centre and N + 1 rim vertices. A test makes a workpiece, lets Step run its
 * first frame and reads the arrays through M(); later cuts by ClipPolygon show in the mesh at
 * once, without another Step. The expected numbers mostly rest on the fresh piece, which spans x
 * from -0.5 to 0.5 with radius 1. The tests of incremental building compare it bit for bit with a
 * full Rebuild(false), which overwrites the same mesh, so the incremental result is copied first.
 */
#include "lathe/turning_mesh_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "lathe/sin_cos_table.h"
#include "lathe_fixture.h"
#include "platform/core/log.h"

namespace {

using game::TurningMeshBuilder;
using lathetest::Poly;
using lathetest::Rect;
using platform::Vec2;
using platform::Vec3;

class TurningMeshBuilderTest : public lathetest::LatheTest {
protected:
    // Hands the workpiece a profile before its first frame (as a detached piece gets one).
    void BuildWithProfile(std::initializer_list<Vec2> polygon, int segments = 50) {
        // The segment count and polygon must be set between making the piece and Step, because the
        // first frame builds from them and fixes startRaduis.
        MakeWorkpiece({0, 0, 0}, true);
        controller->circumferenceSegmentCount = segments;
        // The polygon hangs below the axis, so y runs from 0 down. The profile leaves out its
        // first and last points and turns the depth into a radius: (-0.5, 0), (-0.5, -1), (0.5,
        // -1), (0.5, 0) becomes (-0.5, 1), (0.5, 1).
        controller->polygon = Poly(polygon);
        Step();
    }
    // Goes through builder at each call, so after ResetProcess and a new MakeWorkpiece it reads
    // the new piece. A reference kept from before the reset must not be used.
    const platform::Mesh& M() const { return *builder->mesh; }
};

// With N = 50 the two rings take 2 * 51 = 102 vertices and the two caps 2 * 52 = 104, together
// 206. The band between the rings has 50 quads, or 300 indices, and each cap has 50 triangles, or
// 150 indices, together 600.
TEST_F(TurningMeshBuilderTest, FreshWorkpieceHas206VerticesAnd600Indices) {
    MakeWorkpiece();
    Step();
    EXPECT_EQ(M().vertices.size(), 206u);
    EXPECT_EQ(M().uv.size(), 206u);
    EXPECT_EQ(M().uv2.size(), 206u);
    EXPECT_EQ(M().normals.size(), 206u);
    EXPECT_EQ(M().indices.size(), 600u);
    EXPECT_TRUE(M().dynamic);
    EXPECT_EQ(wood->GetComponent<platform::MeshFilter>()->sharedMesh, builder->mesh);
    for (uint32_t i : M().indices) EXPECT_LT(i, 206u);
    EXPECT_FLOAT_EQ(builder->startRaduis, 1.f);
    EXPECT_FLOAT_EQ(builder->startNoX, 0.f);
    EXPECT_FLOAT_EQ(builder->startNRY, 1.f);
}

// The cross-section is a slab hung from the axis, R/6 to either side in z. Its depth factor
// 5.91608 / 6 is sqrt(35) / 6, about 0.986, which puts the lower corners on the circle of radius
// 1: (1/6)^2 + 35/36 = 1.
TEST_F(TurningMeshBuilderTest, RingTracesTheHangingRectangle) {
    MakeWorkpiece();
    Step();
    const float R = 1, m = 1;
    for (int j = 0; j <= 50; ++j) {
        const Vec3 p = M().vertices[static_cast<size_t>(j)];
        EXPECT_FLOAT_EQ(p.x, -0.5f);
        EXPECT_LE(p.y, 0.f);
        EXPECT_GE(p.y, -m * 5.91608f / 6.f - 1e-6f);
        EXPECT_LE(std::abs(p.z), R / 6.f + 1e-6f);
        // On the outline: a side (|z| = R/6) or the top / bottom.
        const bool onSide = std::abs(std::abs(p.z) - R / 6.f) < 1e-6f;
        const bool onTopOrBottom = p.y == 0.f || std::abs(p.y + m * 5.91608f / 6.f) < 1e-6f;
        EXPECT_TRUE(onSide || onTopOrBottom) << j;
        const Vec3 n = M().normals[static_cast<size_t>(j)];
        EXPECT_NEAR(glm::length(n), 1.f, 1e-5f);
        EXPECT_FLOAT_EQ(n.x, 0.f);
    }
    // Angles with sin >= 0 sit on the top side; 270 degrees (j = 37.5) is at the bottom.
    EXPECT_EQ(M().vertices[12].y, 0.f);
    // Vertex 37 is at 37 * 7.2 = 266.4 degrees, where the cosine is about -0.063. That is inside
    // the slab's 1/6, so z keeps the plain cosine and only y is held at the bottom.
    EXPECT_NEAR(M().vertices[37].y, -m * 5.91608f / 6.f, 1e-6f);
    EXPECT_NEAR(M().vertices[37].z, std::cos(37 * 6.2831855f / 50), 1e-5f);
}

TEST_F(TurningMeshBuilderTest, AxisAwayFromTheParentOriginGivesTheSameMesh) {
    MakeWorkpiece({0, 0, 0});
    Step();
    const std::vector<Vec3> atOrigin = M().vertices;
    const float radius = builder->startRaduis;
    ResetProcess();
    MakeWorkpiece({0.5f, -4, 0});
    Step();
    EXPECT_FLOAT_EQ(builder->startRaduis, radius);
    // Compared exactly, not within a tolerance: the mesh is in the piece's own space, so its
    // position may not leak into the vertices even as rounding.
    EXPECT_EQ(M().vertices, atOrigin);
}

TEST_F(TurningMeshBuilderTest, TextureCoordinatesFollowTheLayout) {
    MakeWorkpiece();
    Step();
    EXPECT_FLOAT_EQ(M().uv[0].x, 0.1f);
    EXPECT_FLOAT_EQ(M().uv[51].x, 0.9f);
    EXPECT_FLOAT_EQ(M().uv[50].y, 0.8f);
    EXPECT_FLOAT_EQ(M().uv2[0].y, 1.f);  // m / H
    // The left cap starts after both rings, at 102, with its centre first. The right cap's centre
    // follows 52 vertices later, at 154, and its rim ends at 205.
    const size_t L = 2 * 51;
    EXPECT_EQ(M().uv[L], Vec2(0.1f, 0.9f));
    EXPECT_EQ(M().normals[L], Vec3(-1, 0, 0));
    // The first rim vertex is at angle 0, so its u is the centre's 0.1 plus the full cap radius of
    // 0.09 in texture space.
    EXPECT_FLOAT_EQ(M().uv[L + 1].x, 0.19f);
    const size_t Rc = L + 52;
    EXPECT_EQ(M().uv[Rc], Vec2(0.9f, 0.9f));
    EXPECT_EQ(M().vertices[Rc], Vec3(0.5f, 0, 0));
    EXPECT_EQ(M().normals[Rc + 3], Vec3(1, 0, 0));
}

// The last vertex of a ring has the place of the first but is stored separately, so that it can
// carry its own texture coordinate where the texture ends. Only y and z need a tolerance, as the
// sine and cosine of a full turn are rounded.
TEST_F(TurningMeshBuilderTest, SeamRepeatsVertexZeroInEveryRingAndCap) {
    MakeWorkpiece();
    Step();
    const size_t N = 50;
    // Starts of the two rings and the two cap rims: 0, 51, 103 and 155. The caps add one because
    // their centres, at 102 and 154, come before the rims.
    const size_t starts[] = {0, N + 1, 2 * (N + 1) + 1, 2 * (N + 1) + N + 3};
    for (size_t s : starts) {
        EXPECT_NEAR(M().vertices[s].y, M().vertices[s + N].y, 1e-6f) << s;
        EXPECT_NEAR(M().vertices[s].z, M().vertices[s + N].z, 1e-6f) << s;
        EXPECT_EQ(M().vertices[s].x, M().vertices[s + N].x) << s;
    }
}

// A split corner gives two records with the same edgeIndex. The one with skip = 1 starts a new
// band, so both sides of the corner can have their own normals without a triangle between the two
// coincident rings.
TEST_F(TurningMeshBuilderTest, SplitCornerMakesTwoRingsAndOnlyTheFirstJoinsBackwards) {
    // Profile: (-0.5, 1) -> (0, 1) -> (0, 0.5) -> (0.5, 0.5): two right-angle corners of
    // long segments, so both split.
    BuildWithProfile({{-0.5f, 0}, {-0.5f, -1}, {0, -1}, {0, -0.5f}, {0.5f, -0.5f}, {0.5f, 0}});
    const auto& rec = builder->Records();
    ASSERT_EQ(rec.size(), 6u);
    EXPECT_EQ(rec[1].edgeIndex, 1);
    EXPECT_EQ(rec[1].skip, 0);
    EXPECT_EQ(rec[2].edgeIndex, 1);
    EXPECT_EQ(rec[2].skip, 1);
    EXPECT_EQ(rec[4].skip, 1);
    const size_t N = 50;
    EXPECT_EQ(M().vertices.size(), 6 * (N + 1) + 2 * N + 4);
    // Of the 6 rings only 3, 5 and 1 join the ring before them, which gives 3 * 300 = 900 indices.
    // The caps add 300, and the total of 1200 equals 4 * 6 * 50.
    EXPECT_EQ(M().indices.size(), 4 * 6 * N);
    // No triangle joins ring 2 (skip) to ring 1; ring 3 joins ring 2.
    bool ring1to2 = false, ring2to3 = false;
    auto ringOf = [&](uint32_t v) { return v / (N + 1); };
    for (size_t t = 0; t + 2 < M().indices.size(); t += 3) {
        const uint32_t a = ringOf(M().indices[t]), b = ringOf(M().indices[t + 1]),
                       c = ringOf(M().indices[t + 2]);
        const uint32_t lo = std::min({a, b, c}), hi = std::max({a, b, c});
        // Cap vertices start at 6 * 51 = 306, so dividing by 51 gives 6 or more for them and they
        // can't be mistaken for a ring.
        if (hi >= 6) continue;  // caps
        if (lo == 1 && hi == 2) ring1to2 = true;
        if (lo == 2 && hi == 3) ring2to3 = true;
    }
    EXPECT_FALSE(ring1to2);
    EXPECT_TRUE(ring2to3);
}

// The split test reads the raw (un-normalised) dot product and the summed lengths.
TEST_F(TurningMeshBuilderTest, CornerSplitFollowsTheRawDotAndTheLengths) {
    // records is the number of profile points plus one for each split corner. In the third case
    // the segments (0.5, 0) and (0.5, -0.05) have a raw dot of 0.25, so 3 points give 4 records;
    // in the last, 4 points give 4 records although both corners are right angles.
    struct Case {
        std::initializer_list<Vec2> polygon;
        size_t records;
        const char* what;
    } cases[] = {
        {{{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}}, 3, "long collinear segments: dot 1"},
        {{{-1, 0}, {-1, -1}, {0, -1}, {1, -1.5f}, {1, 0}}, 3, "dot 1 at a 27 degree bend"},
        {{{-0.5f, 0}, {-0.5f, -1}, {0, -1}, {0.5f, -1.05f}, {0.5f, 0}},
         4,
         "nearly straight but dot 0.25 splits"},
        {{{-0.2f, 0}, {-0.2f, -1}, {0, -1}, {0, -0.8f}, {0.2f, -0.8f}, {0.2f, 0}},
         4,
         "short segments 0.2 + 0.2 never split"},
    };
    for (const Case& c : cases) {
        ResetProcess();
        BuildWithProfile(c.polygon);
        EXPECT_EQ(builder->Records().size(), c.records) << c.what;
    }
}

TEST_F(TurningMeshBuilderTest, RingOnTheAxisCollapsesToYZero) {
    // The profile dips to the axis at x = 0 (m = 0 there).
    BuildWithProfile({{-0.5f, 0}, {-0.5f, -1}, {0, 0}, {0.5f, -1}, {0.5f, 0}});
    const auto& rec = builder->Records();
    size_t ring = 0;
    for (size_t k = 0; k < rec.size(); ++k)
        if (rec[k].edgeIndex == 1) ring = k;
    // A radius of 0 must still leave a full ring of 51 vertices, since the bands on both sides
    // index into it.
    for (size_t j = 0; j <= 50; ++j) EXPECT_EQ(M().vertices[ring * 51 + j].y, 0.f) << j;
    EXPECT_EQ(M().uv2[ring * 51].y, 0.f);
}

TEST_F(TurningMeshBuilderTest, ZeroFirstRadiusFallsThroughEveryRuleAndLogsOncePerBuild) {
    platform::ScopedLogCapture log;
    // The first profile point lies on the axis, so R = 0: no corner rule matches.
    BuildWithProfile({{-0.5f, 0}, {-0.25f, 0}, {0, -1}, {0.5f, -1}, {0.5f, 0}});
    EXPECT_FLOAT_EQ(builder->startRaduis, 0.f);
    int lines = 0;
    for (const auto& l : log.Lines()) lines += l == "null null null";
    EXPECT_EQ(lines, 1);
    // Rule 13: y = H0 (then at most 0), z = R cos = 0; a ring of radius 1 hangs straight down.
    const size_t ring2 = builder->Records().size() - 1;
    EXPECT_EQ(M().vertices[ring2 * 51 + 12].z, 0.f);
    // With R = 0 the slab no longer limits the depth, so vertex 37 reaches sin(266.4 degrees),
    // about -0.998, where a normal slab would stop at -0.986.
    EXPECT_NEAR(M().vertices[ring2 * 51 + 37].y, std::sin(37 * 6.2831855f / 50), 1e-6f);
}

// startRaduis is taken at the first build and sets the slab's half thickness for good; later cuts
// change only the depth. Here the first ring falls to radius 0.5, so its bottom rises to about
// -0.493 while z stays at 1/6.
TEST_F(TurningMeshBuilderTest, SlabThicknessStaysFromTheFirstBuild) {
    MakeWorkpiece();
    Step();
    controller->ClipPolygon(Rect(-1, -2, -0.25f, -0.5f));  // the first ring now has m = 0.5
    EXPECT_FLOAT_EQ(builder->startRaduis, 1.f);
    EXPECT_NEAR(M().vertices[0].z, 1.f / 6.f, 1e-6f);
    EXPECT_NEAR(M().vertices[37].y, -0.5f * 5.91608f / 6.f, 1e-6f);
}

TEST_F(TurningMeshBuilderTest, CutThroughEmptiesTheMesh) {
    MakeWorkpiece();
    Step();
    const auto version = M().Version();
    controller->ClipPolygon(Rect(-1, -2, 1, 1));
    EXPECT_TRUE(M().vertices.empty());
    EXPECT_TRUE(M().indices.empty());
    // Emptying the mesh must raise the version too, as a reader that compares versions would
    // otherwise keep the old shape.
    EXPECT_GT(M().Version(), version);
}

// Tables are kept per segment count, so one for 8 and one for 64 must exist side by side. A ring
// of 64 segments needs entries 0 to 64, while the table for 8 ends at entry 8.
TEST_F(TurningMeshBuilderTest, LargerSegmentCountAfterASmallerOneGetsItsOwnTable) {
    MakeWorkpiece();
    controller->circumferenceSegmentCount = 8;
    Step();
    EXPECT_EQ(M().vertices.size(), 2u * 9 + 2 * 8 + 4);

    // A second workpiece with more segments: its rings close at 2 pi (seam) instead of
    // reading past the first table.
    platform::Node* other = nullptr;
    game::TurningMeshBuilder* b2 = nullptr;
    {
        platform::BuildScope scope;
        other = platform::Node::Create("Wood2", plane);
        auto* c2 = other->AddComponent<game::TurningController>();
        c2->circumferenceSegmentCount = 64;
        b2 = other->AddComponent<game::TurningMeshBuilder>();
    }
    Step();
    ASSERT_NE(game::SinCosTable::Find(64), nullptr);
    ASSERT_NE(game::SinCosTable::Find(8), nullptr);
    const platform::Mesh& m2 = *b2->mesh;
    ASSERT_EQ(m2.vertices.size(), 2u * 65 + 2 * 64 + 4);
    EXPECT_NEAR(m2.vertices[64].z, m2.vertices[0].z, 1e-6f);
    // Vertex 32 of 64 is at 180 degrees, where the cosine of -1 is held at the slab's side, -1/6.
    EXPECT_NEAR(m2.vertices[32].z, -1.f / 6.f, 1e-6f);  // half way round: the far side
    EXPECT_NEAR(game::SinCosTable::Find(64)->GetCosValue(64), 1.f, 1e-6f);
}

TEST_F(TurningMeshBuilderTest, RebuildReusesStorageWhenCapacityFits) {
    MakeWorkpiece();
    Step();
    controller->ClipPolygon(Rect(-0.125f, -2, 0.125f, -0.5f));
    // Taken after the first notch, because going from 2 to 6 profile points may move the storage.
    // The second cut keeps the count, so the address has to stay.
    const Vec3* data = M().vertices.data();
    controller->ClipPolygon(Rect(-0.125f, -2, 0.125f, -0.25f));  // deeper, same point count
    EXPECT_EQ(M().vertices.data(), data);
}

// The incremental build against a full one: every array and ring record, bit for bit.
template <class T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
    // Comparing bytes is stricter than ==, as it tells 0 from -0 and accepts a NaN with the same
    // bits. Empty arrays are settled before memcmp, whose pointers may not be null.
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

struct BuildCopy {
    platform::Mesh mesh;
    std::vector<TurningMeshBuilder::EdgeVertexProp> records;
};

::testing::AssertionResult EqualsFullBuild(TurningMeshBuilder& b) {
    // Copied before Rebuild(false) writes into the same mesh and records. Afterwards the builder
    // holds the full build, so the next cut starts from that, and LastWrittenBytes describes the
    // full build.
    const BuildCopy inc{*b.mesh, b.Records()};
    b.Rebuild(false);
    const platform::Mesh& m = *b.mesh;
    const char* differs = !SameBits(m.vertices, inc.mesh.vertices) ? "vertices"
                          : !SameBits(m.uv, inc.mesh.uv)           ? "uv"
                          : !SameBits(m.uv2, inc.mesh.uv2)         ? "uv2"
                          : !SameBits(m.normals, inc.mesh.normals) ? "normals"
                          : !SameBits(m.indices, inc.mesh.indices) ? "indices"
                          : !SameBits(b.Records(), inc.records)    ? "ring records"
                                                                   : nullptr;
    if (differs) return ::testing::AssertionFailure() << differs << " differ from a full build";
    return ::testing::AssertionSuccess();
}

TEST_F(TurningMeshBuilderTest, IncrementalBuildOfEachKindOfCutEqualsAFullBuild) {
    // One workpiece, cut in turn (each case starts from the one before), with a row of
    // small notches first so that every cut has rings on both sides. share: at most
    // this part of the mesh's bytes is rewritten or moved (a ring gained or lost moves
    // every ring after it).
    struct Case {
        const char* what;
        std::vector<game::FixedPoint> clip;
        double share;
    };
    const std::vector<Case> cases = {
        {"a notch in the middle: rings gained", Rect(-0.01f, -2, 0.01f, -0.9f), 0.6},
        {"the notch deepened: points moved, as many rings", Rect(-0.01f, -2, 0.01f, -0.85f), 0.1},
        {"two notches joined: rings lost", Rect(0.005f, -2, 0.06f, -0.88f), 0.55},
        {"the left end", Rect(-0.6f, -2, -0.48f, -0.8f), 1.0},
        {"the right end", Rect(0.47f, -2, 0.6f, -0.82f), 0.15},
        {"the right end deeper: the last ring moved", Rect(0.47f, -2, 0.6f, -0.78f), 0.1},
        {"the left end deeper: the first ring moved", Rect(-0.6f, -2, -0.48f, -0.77f), 0.1},
        {"a wide step: corners split into two rings", Rect(-0.4f, -2, -0.2f, -0.6f), 0.9},
        {"a nick beside a split corner: the split undone", Rect(-0.22f, -2, -0.18f, -0.59f), 0.9},
        {"beside the piece: nothing changes", Rect(0.7f, -2, 0.8f, -0.5f), 0.0},
        {"the whole piece", Rect(-1, -2, 1, -0.5f), 1.0},
        {"a notch after the whole piece", Rect(0.4f, -2, 0.43f, -0.45f), 1.0},
    };
    MakeWorkpiece();
    Step();
    // The notches are 0.01 wide and 0.06 apart, from -0.45 to 0.46. Each adds 4 points to the 2 of
    // the fresh profile, giving 66 before the first case.
    for (int i = 0; i < 16; ++i) {
        const float x = -0.45f + 0.06f * static_cast<float>(i);
        controller->ClipPolygon(Rect(x, -2, x + 0.01f, -0.95f));
    }
    size_t keptInTheMiddle = 0;
    for (const Case& c : cases) {
        const int reusedBefore = builder->ReusedBuildCount();
        // A copy, since the cut replaces the edge and the kept ends are compared with the old
        // points.
        const std::vector<Vec2> before = controller->Edge();
        const auto serial = controller->LastEdgeChange().serial;
        controller->ClipPolygon(c.clip);
        ASSERT_TRUE(controller->polygon) << c.what;
        // The count rises even when the cut misses the piece or changes all of it: it tells that
        // the reusing path ran, not how much was reused.
        EXPECT_EQ(builder->ReusedBuildCount(), reusedBefore + 1) << c.what;
        // The ends the controller says it kept (the builder starts its search there) are
        // the edge before, bit for bit.
        const auto& change = controller->LastEdgeChange();
        const std::vector<Vec2>& now = controller->Edge();
        EXPECT_EQ(change.serial, serial + 1) << c.what;
        // The kept ends may not overlap in the shorter of the two edges, or a point would count as
        // both front and back.
        ASSERT_LE(change.keptFront + change.keptBack, std::min(before.size(), now.size()))
            << c.what;
        auto sameEnd = [](const Vec2* a, const Vec2* b, size_t count) {
            return count == 0 || std::memcmp(a, b, count * sizeof(Vec2)) == 0;
        };
        EXPECT_TRUE(sameEnd(now.data(), before.data(), change.keptFront)) << c.what;
        EXPECT_TRUE(sameEnd(now.data() + now.size() - change.keptBack,
                            before.data() + before.size() - change.keptBack, change.keptBack))
            << c.what;
        keptInTheMiddle += std::min(change.keptFront, change.keptBack);
        // Must be read before EqualsFullBuild, whose rebuild replaces the figure with that of the
        // full build.
        const double written = static_cast<double>(builder->LastWrittenBytes());
        EXPECT_TRUE(EqualsFullBuild(*builder)) << c.what;
        // The full build writes every byte.
        const double whole = static_cast<double>(builder->LastWrittenBytes());
        EXPECT_LE(written, c.share * whole) << c.what << ": " << written / whole;
    }
    EXPECT_GT(keptInTheMiddle, 0u);  // the cuts between the ends kept both
}

TEST_F(TurningMeshBuilderTest, ReusingUntouchedRingsGivesTheSameArraysAsAFullBuild) {
    MakeWorkpiece();
    controller->circumferenceSegmentCount = 12;
    Step();
    platform::Random& rnd = platform::GetRandom();
    for (int cut = 0; cut < 300; ++cut) {
        // Small notches and bumps all along the bottom: rings are gained, lost and split.
        const float x = rnd.Range(-0.6f, 0.6f), w = rnd.Range(0.005f, 0.08f);
        const float top = rnd.Range(-0.98f, -0.3f);
        controller->ClipPolygon(Rect(x - w, -2, x + w, top));
        if (!controller->polygon) controller->ResetState();
        ASSERT_TRUE(EqualsFullBuild(*builder)) << cut;
    }
    // Guards against a hollow pass: if the builder fell back to full builds, the comparison above
    // would hold without testing any reuse.
    EXPECT_GT(builder->ReusedBuildCount(), 100);
}

TEST(SinCosTable, EntriesAreTheRingAngles) {
    platform::ResetProcessForTests();
    // Four segments give five entries at 0, 90, 180, 270 and 360 degrees; the extra one closes the
    // ring. Hence sine 1 at entry 1, and cosine -1 at entry 2 and 1 at entry 4.
    const auto& t = game::SinCosTable::Calculate(4);
    ASSERT_EQ(t.sinValues.size(), 5u);
    EXPECT_NEAR(t.GetSinValue(1), 1.f, 1e-6f);
    EXPECT_NEAR(t.GetCosValue(2), -1.f, 1e-6f);
    EXPECT_NEAR(t.GetCosValue(4), 1.f, 1e-6f);
    EXPECT_EQ(&game::SinCosTable::Calculate(4), &t);  // built once
    platform::ScopedLogCapture log;
    EXPECT_TRUE(game::SinCosTable::Calculate(0).sinValues.empty());
    EXPECT_TRUE(log.Contains("SinCosTable"));
    platform::ResetProcessForTests();
    EXPECT_FALSE(game::SinCosTable::Calculated());
}

}  // namespace
