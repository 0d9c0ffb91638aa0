#include "lathe/turning_mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>

#include "lathe/turning_controller.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/render/mesh_filter.h"

namespace game {

namespace {

// Depth of the slab per unit radius: sqrt(35) / 6.
constexpr float kDepth = 5.91608f;

// Position, two texture coordinates and normal.
constexpr size_t kVertexBytes = sizeof(Vec3) + 2 * sizeof(Vec2) + sizeof(Vec3);

// Three columns into an array of Vec3. Scalar stores would make this the slowest part of
// a ring (ten per vertex against a few vector stores for the same bytes), so four
// vertices go out as three vector stores; the values are only moved.
static_assert(sizeof(Vec3) == 3 * sizeof(float));
void InterleaveXYZ(Vec3* out, const float* x, const float* y, const float* z, size_t count) {
    using F4 = float __attribute__((vector_size(16)));
    auto load = [](const float* p) {
        F4 v;
        std::memcpy(&v, p, sizeof v);
        return v;
    };
    auto* bytes = reinterpret_cast<unsigned char*>(out);
    size_t j = 0;
    for (; j + 4 <= count; j += 4) {
        const F4 xs = load(x + j), ys = load(y + j), zs = load(z + j);
        const F4 lo = __builtin_shufflevector(xs, ys, 0, 4, 1, 5);    // x0 y0 x1 y1
        const F4 hi = __builtin_shufflevector(xs, ys, 2, 6, 3, 7);    // x2 y2 x3 y3
        const F4 yz = __builtin_shufflevector(lo, zs, 3, 5, 3, 5);    // y1 z1
        const F4 out0 = __builtin_shufflevector(lo, zs, 0, 1, 4, 2);  // x0 y0 z0 x1
        const F4 out1 = __builtin_shufflevector(yz, hi, 0, 1, 4, 5);  // y1 z1 x2 y2
        const F4 out2 = __builtin_shufflevector(zs, hi, 2, 6, 7, 3);  // z2 x3 y3 z3
        unsigned char* dst = bytes + j * sizeof(Vec3);
        std::memcpy(dst, &out0, sizeof out0);
        std::memcpy(dst + 16, &out1, sizeof out1);
        std::memcpy(dst + 32, &out2, sizeof out2);
    }
    for (; j < count; ++j) out[j] = Vec3(x[j], y[j], z[j]);
}

}  // namespace

void TurningMeshBuilder::Awake() {
    platform::Node* node = GetNode();
    TurningController* c = node->GetComponent<TurningController>();
    if (!c) {
        platform::Log("TurningMeshBuilder: no TurningController on " + node->name);
        return;
    }
    controller = c;
    platform::Ref<TurningMeshBuilder> self(this);
    c->AddPostShapeChangeAction([self] {
        if (auto* b = self.Get()) b->UpdateMesh();
    });
    mesh = std::make_shared<platform::Mesh>();
    mesh->name = node->name;
    mesh->dynamic = true;
    auto* filter = node->GetComponent<platform::MeshFilter>();
    if (!filter) filter = node->AddComponent<platform::MeshFilter>();
    filter->sharedMesh = mesh;
    SinCosTable::Calculate(c->CircumferenceSegmentCount());
}

void TurningMeshBuilder::BuildRecords(const std::vector<Vec2>& e) {
    records.clear();
    AppendRecords(e, 0, e.size(), records);
}

void TurningMeshBuilder::AppendRecords(const std::vector<Vec2>& e, size_t from, size_t to,
                                       std::vector<EdgeVertexProp>& out) {
    // A record depends on its point and its two neighbours only, so a range of them can
    // be rebuilt on its own and gives the bits a whole build gives.
    const size_t n = e.size();
    for (size_t i = from; i < to; ++i) {
        const int idx = static_cast<int>(i);
        if (i == 0) {
            out.push_back({MathExtension::CrossWithNormalization(e[1] - e[0]), 0, 0});
            continue;
        }
        if (i == n - 1) {
            out.push_back({MathExtension::CrossWithNormalization(e[n - 1] - e[n - 2]), idx, 0});
            continue;
        }
        const Vec2 t1 = e[i] - e[i - 1];
        const Vec2 t2 = e[i + 1] - e[i];
        out.push_back({MathExtension::Cross(t1), idx, 0});
        if (t1.x * t2.x + t1.y * t2.y < 0.75f &&
            MathExtension::NormalizeOutLength(t1) + MathExtension::NormalizeOutLength(t2) > 0.5f)
            out.push_back({MathExtension::Cross(t2), idx, 1});
    }
}

void TurningMeshBuilder::PrepareRules(const SinCosTable::Values& table) {
    const int N = table.segments;
    const float R = startRaduis;
    const size_t ring = static_cast<size_t>(N) + 1;
    if (rulesTable == &table && rulesRadius == R && angles.Size() == ring) return;
    rulesTable = &table;
    rulesRadius = R;
    rulesFallThrough = false;
    AngleColumns& a = angles;
    for (auto* column : {&a.s, &a.d, &a.z, &a.v, &a.depthSign, &a.fixedY, &a.profile, &a.nz})
        column->resize(ring);
    for (auto* column : {&ringPX, &ringY, &ringNX, &ringNY, &ringNZ}) column->resize(ring);
    const float Ed = R * kDepth / 6.f;
    const float G = R / 6.f;
    for (int j = 0; j <= N; ++j) {
        const float s = table.GetSinValue(j);
        const float c = table.GetCosValue(j);
        const float D = s * R;
        const float Cz = c * R;
        AngleRule r{
            RuleY::Profile, 0.f, Cz, D, s, static_cast<float>(j) / static_cast<float>(N) * 0.8f};
        if (-Ed < D && D < Ed && Cz > G) {
            r.kind = RuleY::Profile, r.z = G;
        } else if (-G < Cz && Cz < G && D > Ed) {
            r.kind = RuleY::Depth, r.z = Cz, r.depthSign = 1.f;
        } else if (-Ed < D && D < Ed && Cz < -G) {
            r.kind = RuleY::Profile, r.z = -G;
        } else if (D < -Ed && -G < Cz && Cz < G) {
            r.kind = RuleY::NegDepth, r.z = Cz, r.depthSign = -1.f;
            // Each corner is reached from two sides, so corner branches repeat.
            // NOLINTBEGIN(bugprone-branch-clone)
        } else if (D > 0 && Cz == G) {
            r.kind = RuleY::Fixed, r.y = Ed, r.z = G;
        } else if (D < 0 && Cz == G) {
            r.kind = RuleY::Fixed, r.y = -Ed, r.z = G;
        } else if (D > 0 && Cz == -G) {
            r.kind = RuleY::Fixed, r.y = Ed, r.z = -G;
        } else if (D < 0 && Cz == -G) {
            r.kind = RuleY::Fixed, r.y = -Ed, r.z = -G;
        } else if (Cz < 0 && D == Ed) {
            r.kind = RuleY::Fixed, r.y = Ed, r.z = -G;
        } else if (Cz > 0 && D == Ed) {
            r.kind = RuleY::Fixed, r.y = Ed, r.z = G;
        } else if (Cz < 0 && D == -Ed) {
            r.kind = RuleY::Fixed, r.y = -Ed, r.z = -G;
        } else if (Cz > 0 && D == -Ed) {
            r.kind = RuleY::Fixed, r.y = -Ed, r.z = G;
            // NOLINTEND(bugprone-branch-clone)
        } else {
            r.kind = RuleY::Profile, r.z = Cz;
            rulesFallThrough = true;
        }
        const auto i = static_cast<size_t>(j);
        a.s[i] = r.s, a.d[i] = r.d, a.z[i] = r.z, a.v[i] = r.v;
        a.depthSign[i] = r.depthSign, a.fixedY[i] = r.y;
        a.profile[i] = r.kind == RuleY::Profile ? 1.f : 0.f;
        a.nz[i] = r.z * startNRY;
    }
    // The caps, their first vertex at 0: the left centre, the left ring, the right centre,
    // the right ring.
    capUV.clear(), capNormals.clear(), capTriangles.clear();
    for (int side = 0; side < 2; ++side) {
        const float cu = side == 0 ? 0.1f : 0.9f;
        capUV.emplace_back(cu, 0.9f);
        for (int j = 0; j <= N; ++j)
            capUV.emplace_back(cu + 0.09f * table.GetCosValue(j),
                               0.9f + 0.09f * table.GetSinValue(j));
        capNormals.insert(capNormals.end(), ring + 1, Vec3(side == 0 ? -1.f : 1.f, 0, 0));
    }
    const uint32_t n32 = static_cast<uint32_t>(N), rightCentre = n32 + 2;
    for (uint32_t j = 0; j < n32; ++j) capTriangles.insert(capTriangles.end(), {0, 1 + j, 2 + j});
    for (uint32_t j = 0; j < n32; ++j)
        capTriangles.insert(capTriangles.end(),
                            {rightCentre, rightCentre + 2 + j, rightCentre + 1 + j});
}

void TurningMeshBuilder::FillRingColumns(const AngleColumns& a, float m, float B, float nx,
                                         float nry, float* __restrict ys, float* __restrict nxs,
                                         float* __restrict nys, float* __restrict nzs) {
    const float* __restrict sin = a.s.data();
    const float* __restrict d = a.d.data();
    const float* __restrict sign = a.depthSign.data();
    const float* __restrict fixedY = a.fixedY.data();
    const float* __restrict profile = a.profile.data();
    const float* __restrict nzIn = a.nz.data();
    const size_t ring = a.Size();
    for (size_t j = 0; j < ring; ++j) {
        // The profile rule picks between D and m * sin, the others are +B, -B or a
        // constant.
        const float D = d[j], onProfile = profile[j], nz = nzIn[j];
        const float ms = m * sin[j];
        const float profileY = ms > 0 ? D : ms;
        const float otherY = sign[j] * B + fixedY[j];
        const float y = std::min(onProfile != 0.f ? profileY : otherY, 0.f);
        // On the flat top side (y = 0, or -0) the normal has no y part.
        const float ny = y == 0.f ? 0.f : y * nry;
        const float len2 = nx * nx + ny * ny + nz * nz;
        const float inv = len2 > 1e-10f ? 1.f / std::sqrt(len2) : 0.f;
        ys[j] = y;
        nxs[j] = nx * inv, nys[j] = ny * inv, nzs[j] = nz * inv;
    }
}

void TurningMeshBuilder::WriteRing(size_t k, const BuildParams& bp) {
    const EdgeVertexProp& rec = records[k];
    const Vec2 p = (*bp.edge)[static_cast<size_t>(rec.edgeIndex)];
    const AngleColumns& a = angles;
    const size_t ring = a.Size();
    const float m = p.y + bp.ly;  // edge y is -y; the axis lies at y = ly
    const float u = (p.x - bp.x0) / bp.W * 0.8f + 0.1f;
    const float B = m * kDepth / 6.f;
    const float px = p.x - bp.lx;
    const float v2 = bp.H != 0.f ? m / bp.H : 0.f;
    // The heights and normals in columns first, then into the arrays one at a time, four
    // vertices to a step where it can.
    FillRingColumns(a, m, B, startNoX, startNRY, ringY.data(), ringNX.data(), ringNY.data(),
                    ringNZ.data());
    const size_t base = k * ring;
    Vec3* pos = mesh->vertices.data() + base;
    Vec2* uv = mesh->uv.data() + base;
    Vec2* uv2 = mesh->uv2.data() + base;
    Vec3* nor = mesh->normals.data() + base;
    std::fill(ringPX.begin(), ringPX.end(), px);
    InterleaveXYZ(pos, ringPX.data(), ringY.data(), a.z.data(), ring);
    const float* vs = a.v.data();
    for (size_t j = 0; j < ring; ++j) uv[j] = Vec2(u, vs[j]);
    std::fill(uv2, uv2 + ring, Vec2(0.f, v2));
    InterleaveXYZ(nor, ringNX.data(), ringNY.data(), ringNZ.data(), ring);
}

void TurningMeshBuilder::WriteRingTriangles(size_t k) {
    // Every edge point after the first joins its first ring to the ring before, so the
    // block of point i is the (i - 1)-th. Quad j is (j, j + 1, p, p, j + 1, p + 1) with p
    // = j - ring, plus the ring's first vertex.
    const EdgeVertexProp& rec = records[k];
    const auto ring = static_cast<uint32_t>(angles.Size());
    const size_t N = ring - 1;
    uint32_t* tri = mesh->indices.data() + static_cast<size_t>(rec.edgeIndex - 1) * 6 * N;
    const auto first = static_cast<uint32_t>(k * ring);
    // Two quads to three vector stores, from offsets in registers rather than a table in
    // memory: the suffix's blocks are rewritten whenever rings are gained or lost, and
    // this loop is then bound by its stores. The offsets wrap below 0 as the sums do.
    using U4 = uint32_t __attribute__((vector_size(16)));
    const U4 a = {0, 1, 0 - ring, 0 - ring};
    const U4 b = {1, 1 - ring, 1, 2};
    const U4 c = {1 - ring, 1 - ring, 2, 2 - ring};
    size_t j = 0;
    for (; j + 2 <= N; j += 2) {
        const uint32_t base = first + static_cast<uint32_t>(j);
        const U4 v = {base, base, base, base};
        const U4 o0 = v + a, o1 = v + b, o2 = v + c;
        uint32_t* t = tri + j * 6;
        std::memcpy(t, &o0, sizeof o0);
        std::memcpy(t + 4, &o1, sizeof o1);
        std::memcpy(t + 8, &o2, sizeof o2);
    }
    for (; j < N; ++j) {
        const uint32_t q = first + static_cast<uint32_t>(j), p = q - ring;
        uint32_t* t = tri + j * 6;
        t[0] = q, t[1] = q + 1, t[2] = p, t[3] = p, t[4] = q + 1, t[5] = p + 1;
    }
}

void TurningMeshBuilder::WriteCapVertices(const BuildParams& bp) {
    // Left cap around the first ring, right cap around the last: a centre and a copy of
    // the ring each, after every ring; all but the positions are the same every build.
    const size_t ring = angles.Size();
    const size_t L = records.size() * ring, last = (records.size() - 1) * ring;
    const std::vector<Vec2>& e = *bp.edge;
    Vec3* pos = mesh->vertices.data();
    pos[L] = Vec3(e[0].x - bp.lx, 0, 0);
    std::copy(pos, pos + ring, pos + L + 1);
    pos[L + ring + 1] = Vec3(e.back().x - bp.lx, 0, 0);
    std::copy(pos + last, pos + last + ring, pos + L + ring + 2);
    std::copy(capUV.begin(), capUV.end(), mesh->uv.begin() + static_cast<std::ptrdiff_t>(L));
    std::copy(capNormals.begin(), capNormals.end(),
              mesh->normals.begin() + static_cast<std::ptrdiff_t>(L));
    std::fill(mesh->uv2.begin() + static_cast<std::ptrdiff_t>(L), mesh->uv2.end(), Vec2(0, 0));
}

void TurningMeshBuilder::WriteCapTriangles(const BuildParams& bp) {
    // After every joined ring's block, with the caps' first vertex after every ring.
    const size_t ring = angles.Size();
    uint32_t* tri = mesh->indices.data() + (bp.edge->size() - 1) * (ring - 1) * 6;
    const auto first = static_cast<uint32_t>(records.size() * ring);
    for (size_t i = 0; i < capTriangles.size(); ++i) tri[i] = capTriangles[i] + first;
}

void TurningMeshBuilder::ResizeArrays(size_t V, size_t I) {
    // Resize in place: the storage is kept between builds, so a rebuild whose size fits
    // the capacity allocates nothing.
    mesh->vertices.resize(V);
    mesh->uv.resize(V);
    mesh->uv2.resize(V);
    mesh->normals.resize(V);
    mesh->colors.clear();
    mesh->indices.resize(I);
}

void TurningMeshBuilder::UpdateMesh() {
    Rebuild(incremental);
}

void TurningMeshBuilder::Rebuild(bool allowReuse) {
    TurningController* c = controller.Get();
    if (!mesh) return;
    if (!c) {
        last.valid = false;
        mesh->Clear();
        return;
    }
    const std::vector<Vec2>& e = c->Edge();
    const int N = c->CircumferenceSegmentCount();
    if (e.size() < 2 || N < 1) {
        if (N < 1 && e.size() >= 2)
            platform::Log("TurningMeshBuilder: segment count " + std::to_string(N) +
                          " builds nothing");
        last.valid = false;
        mesh->Clear();
        return;
    }
    const SinCosTable::Values& table = SinCosTable::Calculate(N);
    const Vec3 local = GetNode()->LocalPosition();
    BuildParams bp{&e, e[0].x, local.x, local.y, c->Width(), c->Height()};

    if (isStart) {
        const Vec2 n0 = MathExtension::CrossWithNormalization(e[1] - e[0]);  // ring 0's
        startRaduis = e[0].y + bp.ly;
        startNoX = n0.x;
        startNRY = n0.y;
        isStart = false;
    }
    const bool sameRules = rulesTable == &table && rulesRadius == startRaduis &&
                           angles.Size() == static_cast<size_t>(N) + 1;
    PrepareRules(table);

    // Reuse the rings of the last build that a cut did not touch: same settings, the
    // mesh untouched since and its arrays of the sizes that build gave them.
    const bool reuse = allowReuse && sameRules && last.valid && mesh->Version() == last.version &&
                       last.x0 == bp.x0 && last.lx == bp.lx && last.ly == bp.ly && last.W == bp.W &&
                       last.H == bp.H && LastLayoutIntact(static_cast<size_t>(N));
    const TurningController::EdgeChange& change = c->LastEdgeChange();
    if (reuse) {
        // The controller knows which ends its last change kept; they hold only if this
        // builder saw the edge just before that change.
        const bool known = change.serial == last.edgeSerial + 1;
        RebuildChanged(bp, known ? change.keptFront : 0, known ? change.keptBack : 0);
        ++reusedBuilds;
    } else {
        BuildRecords(e);
        RebuildAll(bp);
        lastEdge.assign(e.begin(), e.end());
    }
    // One line per build rather than per vertex: a zero first radius falls through for
    // every vertex, and a rebuild can run every frame while the chisel cuts.
    if (rulesFallThrough) platform::Log("null null null");

    mesh->MarkChanged();
    last = LastBuild{true, mesh->Version(), change.serial, bp.x0, bp.lx, bp.ly, bp.W, bp.H};
}

bool TurningMeshBuilder::LastLayoutIntact(size_t N) const {
    const size_t V = records.size() * (N + 1) + 2 * N + 4;
    return lastEdge.size() >= 2 && mesh->vertices.size() == V && mesh->uv.size() == V &&
           mesh->uv2.size() == V && mesh->normals.size() == V &&
           mesh->indices.size() == lastEdge.size() * 6 * N;
}

void TurningMeshBuilder::RebuildAll(const BuildParams& bp) {
    const size_t ringCount = records.size();
    const size_t ring = angles.Size();
    const size_t N = ring - 1;
    ResizeArrays(ringCount * ring + 2 * N + 4, bp.edge->size() * 6 * N);
    writtenBytes = mesh->vertices.size() * kVertexBytes + mesh->indices.size() * sizeof(uint32_t);
    for (size_t k = 0; k < ringCount; ++k) {
        WriteRing(k, bp);
        if (k > 0 && records[k].skip == 0) WriteRingTriangles(k);
    }
    WriteCapVertices(bp);
    WriteCapTriangles(bp);
}

namespace {

// Equal bits give equal rings; a float comparison would take -0 for 0.
// (memcpy rather than std::bit_cast: the browser build's standard library has none.)
uint64_t Bits(Vec2 v) {
    static_assert(sizeof(Vec2) == sizeof(uint64_t));
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

bool SameBits(Vec2 a, Vec2 b) {
    return Bits(a) == Bits(b);
}

// Whether count points from a and b have the same bits, without a branch per point.
bool SameBits(const Vec2* a, const Vec2* b, size_t count) {
    uint64_t differ = 0;
    for (size_t i = 0; i < count; ++i) differ |= Bits(a[i]) ^ Bits(b[i]);
    return differ == 0;
}

}  // namespace

void TurningMeshBuilder::RebuildChanged(const BuildParams& bp, size_t knownFront,
                                        size_t knownBack) {
    // A ring's vertices depend only on its edge point (and the settings checked above),
    // its position only on the rings before it, and a record only on its point and the
    // two neighbours. So: find the edge points the change left alone at both ends,
    // rebuild the records in between, then write only the rings whose point changed and
    // move the rings after them if rings were gained or lost.
    const std::vector<Vec2>& e = *bp.edge;
    const size_t n1 = e.size(), n0 = lastEdge.size();
    const size_t common = std::min(n0, n1);
    // From the ends known to be kept, eight points (64 bytes) to a comparison, then one at
    // a time.
    constexpr size_t kStep = 8;
    const Vec2 *now = e.data(), *before = lastEdge.data();
    size_t F = std::min(knownFront, common);
    while (F + kStep <= common && SameBits(now + F, before + F, kStep)) F += kStep;
    while (F < common && SameBits(now[F], before[F])) ++F;
    size_t B = std::min(knownBack, common - F);
    while (B + kStep <= common - F &&
           SameBits(now + n1 - B - kStep, before + n0 - B - kStep, kStep))
        B += kStep;
    while (B < common - F && SameBits(now[n1 - 1 - B], before[n0 - 1 - B])) ++B;

    // Records of points [a, b) change (b = b0 before, b1 after); the last B - 1 stay.
    const size_t a = F > 0 ? F - 1 : 0;
    const size_t keptBack = B > 0 ? B - 1 : 0;
    const size_t b0 = n0 - keptBack, b1 = n1 - keptBack;
    // Point i's first ring is i plus the split corners before it, which are few: walking
    // up from i touches less memory than a binary search.
    auto firstRingOf = [&](size_t point) {
        size_t k = point;
        while (k < records.size() && static_cast<size_t>(records[k].edgeIndex) < point) ++k;
        return k;
    };
    const size_t midFrom = firstRingOf(a), oldMidTo = firstRingOf(b0);
    const size_t oldCount = records.size();
    fresh.clear();
    AppendRecords(e, a, b1, fresh);
    const size_t count = midFrom + fresh.size() + (oldCount - oldMidTo);

    // Of the rings in between, those at the ends whose point is the same stay too.
    const size_t oldMid = oldMidTo - midFrom, newMid = fresh.size();
    const size_t equalLimit = std::min(oldMid, newMid);
    auto samePoint = [&](size_t newK, size_t oldK) {
        return SameBits(e[static_cast<size_t>(fresh[newK].edgeIndex)],
                        lastEdge[static_cast<size_t>(records[oldK].edgeIndex)]);
    };
    size_t front = 0;
    while (front < equalLimit && samePoint(front, midFrom + front)) ++front;
    size_t back = 0;
    while (back < equalLimit - front && samePoint(newMid - 1 - back, oldMidTo - 1 - back)) ++back;
    const size_t P = midFrom + front;             // rings [0, P) stay in place
    const size_t S = oldCount - oldMidTo + back;  // the last S rings stay, maybe moved
    const size_t oldSuffix = oldCount - S, newSuffix = count - S;

    // The records: the changed middle spliced in, the points after it renumbered.
    const std::ptrdiff_t pointShift =
        static_cast<std::ptrdiff_t>(n1) - static_cast<std::ptrdiff_t>(n0);
    const auto recordsTail = static_cast<std::ptrdiff_t>(oldCount - oldMidTo);
    if (count > oldCount) {
        records.resize(count);
        std::move_backward(records.begin() + static_cast<std::ptrdiff_t>(oldMidTo),
                           records.begin() + static_cast<std::ptrdiff_t>(oldCount), records.end());
    } else if (count < oldCount) {
        std::move(records.begin() + static_cast<std::ptrdiff_t>(oldMidTo), records.end(),
                  records.end() - recordsTail - static_cast<std::ptrdiff_t>(oldCount - count));
        records.resize(count);
    }
    std::copy(fresh.begin(), fresh.end(), records.begin() + static_cast<std::ptrdiff_t>(midFrom));
    if (pointShift != 0)
        for (auto r = records.end() - recordsTail; r != records.end(); ++r)
            r->edgeIndex += static_cast<int>(pointShift);

    // The vertices: the untouched end moved by whole rings, then the changed rings.
    const size_t ring = angles.Size();
    const size_t N = ring - 1;
    const size_t V = count * ring + 2 * N + 4;
    const size_t oldV = mesh->vertices.size();
    const bool moved = newSuffix != oldSuffix;  // rings gained or lost
    // The caps copy the first and last rings: rewritten when either of those was,
    // otherwise moved with the rings before them.
    const bool rewritten = P < newSuffix;
    const bool capVertices = rewritten && (P == 0 || S == 0);
    const size_t capV = 2 * N + 4;
    const size_t moveCount = S * ring + (capVertices ? 0 : capV);
    auto moveTail = [&](auto& arr) {
        using T = typename std::decay_t<decltype(arr)>::value_type;
        if (!moved) return;
        if (newSuffix > oldSuffix) arr.resize(std::max(V, oldV));
        std::memmove(arr.data() + newSuffix * ring, arr.data() + oldSuffix * ring,
                     moveCount * sizeof(T));
        arr.resize(V);
    };
    moveTail(mesh->vertices);
    moveTail(mesh->uv);
    moveTail(mesh->uv2);
    moveTail(mesh->normals);
    mesh->colors.clear();
    for (size_t k = P; k < newSuffix; ++k) WriteRing(k, bp);

    // The triangles: a point's block is fixed by its first ring's place, so blocks are
    // written from the first changed point on, and for the points after the change only
    // when their rings or blocks moved.
    mesh->indices.resize(n1 * 6 * N);
    const size_t blockTo = moved || n1 != n0 ? count : midFrom + newMid;
    size_t blocks = 0;
    for (size_t k = midFrom + 1; k < blockTo; ++k) {
        if (records[k].skip != 0) continue;
        WriteRingTriangles(k);
        ++blocks;
    }
    if (capVertices) WriteCapVertices(bp);
    // The caps' triangles name their first vertex and follow every block.
    const bool capTris = count != oldCount || n1 != n0;
    if (capTris) WriteCapTriangles(bp);

    // The edge for the next build: only its changed middle while its length stays.
    const auto from = static_cast<std::ptrdiff_t>(F), kept = static_cast<std::ptrdiff_t>(B);
    if (n1 == n0)
        std::copy(e.begin() + from, e.end() - kept, lastEdge.begin() + from);
    else
        lastEdge.assign(e.begin(), e.end());

    writtenBytes = (moved ? moveCount * kVertexBytes : 0) + (newSuffix - P) * ring * kVertexBytes +
                   blocks * 6 * N * sizeof(uint32_t) + (capVertices ? capV * kVertexBytes : 0) +
                   (capTris ? 6 * N * sizeof(uint32_t) : 0);
}

}  // namespace game
