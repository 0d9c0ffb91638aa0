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

// The normal of a vertex with y = 0, as the rebuild computes it.
Vec3 FlatNormal(float nx, float nz) {
    const float len2 = nx * nx + nz * nz;
    const float inv = len2 > 1e-10f ? 1.f / std::sqrt(len2) : 0.f;
    return {nx * inv, 0.f * inv, nz * inv};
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
    const size_t n = e.size();
    records.push_back({MathExtension::CrossWithNormalization(e[1] - e[0]), 0, 0});
    // Each segment's length serves both corners it touches.
    float l2 = n > 2 ? MathExtension::NormalizeOutLength(e[1] - e[0]) : 0.f;
    for (size_t i = 1; i + 1 < n; ++i) {
        const Vec2 t1 = e[i] - e[i - 1];
        const Vec2 t2 = e[i + 1] - e[i];
        const float l1 = l2;
        l2 = MathExtension::NormalizeOutLength(t2);
        const int idx = static_cast<int>(i);
        if (t1.x * t2.x + t1.y * t2.y < 0.75f && l1 + l2 > 0.5f) {
            records.push_back({MathExtension::Cross(t1), idx, 0});
            records.push_back({MathExtension::Cross(t2), idx, 1});
        } else {
            records.push_back({MathExtension::Cross(t1), idx, 0});
        }
    }
    records.push_back(
        {MathExtension::CrossWithNormalization(e[n - 1] - e[n - 2]), static_cast<int>(n - 1), 0});
}

void TurningMeshBuilder::PrepareRules(const SinCosTable::Values& table) {
    const int N = table.segments;
    const float R = startRaduis;
    if (rulesTable == &table && rulesRadius == R && rules.size() == static_cast<size_t>(N) + 1)
        return;
    rulesTable = &table;
    rulesRadius = R;
    rulesFallThrough = false;
    rules.resize(static_cast<size_t>(N) + 1);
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
        r.flatNormal = FlatNormal(startNoX, r.z * startNRY);
        rules[static_cast<size_t>(j)] = r;
    }
}

void TurningMeshBuilder::WriteRing(size_t k, const BuildParams& bp) {
    const EdgeVertexProp& rec = records[k];
    const Vec2 p = (*bp.edge)[static_cast<size_t>(rec.edgeIndex)];
    const size_t ring = rules.size();
    const float m = p.y + bp.ly;  // edge y is -y; the axis lies at y = ly
    const float u = (p.x - bp.x0) / bp.W * 0.8f + 0.1f;
    const float B = m * kDepth / 6.f;
    const float px = p.x - bp.lx;
    const float v2 = bp.H != 0.f ? m / bp.H : 0.f;
    const size_t base = k * ring;
    Vec3* pos = mesh->vertices.data() + base;
    Vec2* uv = mesh->uv.data() + base;
    Vec2* uv2 = mesh->uv2.data() + base;
    Vec3* nor = mesh->normals.data() + base;
    const float nx = startNoX;
    for (size_t j = 0; j < ring; ++j) {
        const AngleRule& r = rules[j];
        // Branch-free: the profile rule picks between D and m * sin, the others are
        // +B, -B or a constant (depthSign * B + y).
        const float ms = m * r.s;
        const float profileY = ms > 0 ? r.d : ms;
        const float otherY = r.depthSign * B + r.y;
        const float y = std::min(r.kind == RuleY::Profile ? profileY : otherY, 0.f);
        pos[j] = Vec3(px, y, r.z);
        uv[j] = Vec2(u, r.v);
        uv2[j] = Vec2(0.f, v2);
        if (y == 0.f) {
            nor[j] = r.flatNormal;  // the top side: the same for every ring
            continue;
        }
        const float ny = y * startNRY, nz = r.z * startNRY;
        const float len2 = nx * nx + ny * ny + nz * nz;
        const float inv = len2 > 1e-10f ? 1.f / std::sqrt(len2) : 0.f;
        nor[j] = Vec3(nx * inv, ny * inv, nz * inv);
    }
}

uint32_t* TurningMeshBuilder::WriteRingTriangles(size_t k, uint32_t* tri) const {
    const uint32_t ring = static_cast<uint32_t>(rules.size());
    uint32_t C = static_cast<uint32_t>(k) * ring;
    for (uint32_t j = 0; j + 1 < ring; ++j, ++C) {
        const uint32_t prev = C - ring;
        tri[0] = C, tri[1] = C + 1, tri[2] = prev;
        tri[3] = prev, tri[4] = C + 1, tri[5] = prev + 1;
        tri += 6;
    }
    return tri;
}

void TurningMeshBuilder::WriteCaps(const BuildParams& bp, uint32_t* tri) {
    const SinCosTable::Values& table = *rulesTable;
    const uint32_t n32 = static_cast<uint32_t>(table.segments);
    const size_t ringCount = records.size();
    Vec3* pos = mesh->vertices.data();
    Vec2* uv = mesh->uv.data();
    Vec2* uv2 = mesh->uv2.data();
    Vec3* nor = mesh->normals.data();
    const std::vector<Vec2>& e = *bp.edge;
    // Left cap around the first ring, right cap around the last.
    const uint32_t L = static_cast<uint32_t>(ringCount * (n32 + 1));
    pos[L] = Vec3(e[0].x - bp.lx, 0, 0);
    uv[L] = Vec2(0.1f, 0.9f);
    uv2[L] = Vec2(0, 0);
    nor[L] = Vec3(-1, 0, 0);
    for (uint32_t j = 0; j <= n32; ++j) {
        const uint32_t v = L + 1 + j;
        pos[v] = pos[j];
        nor[v] = Vec3(-1, 0, 0);
        uv[v] = Vec2(0.1f + 0.09f * table.GetCosValue(static_cast<int>(j)),
                     0.9f + 0.09f * table.GetSinValue(static_cast<int>(j)));
        uv2[v] = Vec2(0, 0);
        if (j < n32) tri[0] = L, tri[1] = L + 1 + j, tri[2] = L + 2 + j, tri += 3;
    }
    const uint32_t Rc = L + n32 + 2;
    const uint32_t last = static_cast<uint32_t>((ringCount - 1) * (n32 + 1));
    pos[Rc] = Vec3(e.back().x - bp.lx, 0, 0);
    uv[Rc] = Vec2(0.9f, 0.9f);
    uv2[Rc] = Vec2(0, 0);
    nor[Rc] = Vec3(1, 0, 0);
    for (uint32_t j = 0; j <= n32; ++j) {
        const uint32_t v = Rc + 1 + j;
        pos[v] = pos[last + j];
        nor[v] = Vec3(1, 0, 0);
        uv[v] = Vec2(0.9f + 0.09f * table.GetCosValue(static_cast<int>(j)),
                     0.9f + 0.09f * table.GetSinValue(static_cast<int>(j)));
        uv2[v] = Vec2(0, 0);
        if (j < n32) tri[0] = Rc, tri[1] = Rc + 2 + j, tri[2] = Rc + 1 + j, tri += 3;
    }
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

    BuildRecords(e);
    if (isStart) {
        startRaduis = e[0].y + bp.ly;
        startNoX = records[0].baseNormal.x;
        startNRY = records[0].baseNormal.y;
        isStart = false;
    }
    const bool sameRules = rulesTable == &table && rulesRadius == startRaduis &&
                           rules.size() == static_cast<size_t>(N) + 1;
    PrepareRules(table);

    // Reuse the rings of the last build that a cut did not touch: same settings, the
    // mesh untouched since, and the ring keys equal at the start and at the end.
    const bool reuse = allowReuse && sameRules && last.valid && mesh->Version() == last.version &&
                       last.x0 == bp.x0 && last.lx == bp.lx && last.ly == bp.ly && last.W == bp.W &&
                       last.H == bp.H && LastLayoutIntact(static_cast<size_t>(N));
    if (reuse) {
        RebuildChanged(bp);
        ++reusedBuilds;
    } else {
        RebuildAll(bp);
    }
    // One line per build rather than per vertex: a zero first radius falls through for
    // every vertex, and a rebuild can run every frame while the chisel cuts.
    if (rulesFallThrough) platform::Log("null null null");

    keys.resize(records.size());
    lastJoins = 0;
    for (size_t k = 0; k < records.size(); ++k) {
        keys[k] = RingKey{e[static_cast<size_t>(records[k].edgeIndex)], records[k].skip};
        lastJoins += k > 0 && records[k].skip == 0;
    }
    mesh->MarkChanged();
    last = LastBuild{true, mesh->Version(), bp.x0, bp.lx, bp.ly, bp.W, bp.H};
}

bool TurningMeshBuilder::LastLayoutIntact(size_t N) const {
    const size_t joins = lastJoins;
    const size_t V = keys.size() * (N + 1) + 2 * N + 4;
    return mesh->vertices.size() == V && mesh->uv.size() == V && mesh->uv2.size() == V &&
           mesh->normals.size() == V && mesh->indices.size() == (joins + 1) * 6 * N;
}

void TurningMeshBuilder::RebuildAll(const BuildParams& bp) {
    const size_t ringCount = records.size();
    const size_t ring = rules.size();
    const size_t N = ring - 1;
    ResizeArrays(ringCount * ring + 2 * N + 4, bp.edge->size() * 6 * N);
    writtenBytes = mesh->vertices.size() * kVertexBytes + mesh->indices.size() * sizeof(uint32_t);
    uint32_t* tri = mesh->indices.data();
    for (size_t k = 0; k < ringCount; ++k) {
        WriteRing(k, bp);
        if (k > 0 && records[k].skip == 0) tri = WriteRingTriangles(k, tri);
    }
    WriteCaps(bp, tri);
}

void TurningMeshBuilder::RebuildChanged(const BuildParams& bp) {
    const size_t count = records.size();
    const size_t oldCount = keys.size();
    const size_t ring = rules.size();
    const size_t N = ring - 1;
    const size_t common = std::min(count, oldCount);
    auto key = [&](size_t k) {
        return RingKey{(*bp.edge)[static_cast<size_t>(records[k].edgeIndex)], records[k].skip};
    };
    size_t P = 0;
    while (P < common && key(P) == keys[P]) ++P;
    // The first ring never joins backwards, so it is never taken from the end.
    const size_t maxS = common - std::max<size_t>(P, 1);
    size_t S = 0;
    while (S < maxS && key(count - 1 - S) == keys[oldCount - 1 - S]) ++S;

    // Where the index blocks of the suffix start, before and after.
    // Counted over the changed middle only: the prefix's joins are the same before and
    // after, and come from whichever of its two sides is shorter.
    auto joinsIn = [](const auto& skips, size_t from, size_t to) {
        size_t n = 0;
        for (size_t k = std::max<size_t>(from, 1); k < to; ++k) n += skips(k) == 0;
        return n;
    };
    auto oldSkip = [&](size_t k) { return keys[k].skip; };
    auto newSkip = [&](size_t k) { return records[k].skip; };
    const size_t oldSuffix = oldCount - S, newSuffix = count - S;
    const size_t prefixJoins = P <= oldCount - P ? joinsIn(oldSkip, 0, P)
                                                 : lastJoins - joinsIn(oldSkip, P, oldCount);
    const size_t oldJoins = prefixJoins + joinsIn(oldSkip, P, oldSuffix);
    const size_t newJoins = prefixJoins + joinsIn(newSkip, P, newSuffix);
    const size_t oldI = mesh->indices.size();
    const size_t V = count * ring + 2 * N + 4;
    const size_t I = bp.edge->size() * 6 * N;
    const size_t suffixIndexCount = oldI - 6 * N - oldJoins * 6 * N;  // caps excluded

    // Move the untouched end: vertices by whole rings, indices by whole blocks, their
    // values shifted by the rings gained or lost.
    const size_t oldV = mesh->vertices.size();
    const bool moved = newSuffix != oldSuffix;  // rings gained or lost
    auto moveTail = [&](auto& arr) {
        using T = typename std::decay_t<decltype(arr)>::value_type;
        if (!moved) return;
        if (newSuffix > oldSuffix) arr.resize(std::max(V, oldV));
        std::memmove(arr.data() + newSuffix * ring, arr.data() + oldSuffix * ring,
                     S * ring * sizeof(T));
        arr.resize(V);
    };
    moveTail(mesh->vertices);
    moveTail(mesh->uv);
    moveTail(mesh->uv2);
    moveTail(mesh->normals);
    mesh->colors.clear();

    auto& ind = mesh->indices;
    const size_t from = oldJoins * 6 * N, to = newJoins * 6 * N;
    const uint32_t shift =
        static_cast<uint32_t>((newSuffix - oldSuffix) * ring);  // wraps when shrinking
    if (!moved && to == from) {
        // The suffix's triangles stay where and what they are.
    } else if (to > from) {
        ind.resize(std::max(I, oldI));
        for (size_t i = suffixIndexCount; i-- > 0;) ind[to + i] = ind[from + i] + shift;
    } else {
        for (size_t i = 0; i < suffixIndexCount; ++i) ind[to + i] = ind[from + i] + shift;
    }
    ind.resize(I);

    // The changed middle, then both caps.
    uint32_t* tri = ind.data() + static_cast<std::ptrdiff_t>(prefixJoins * 6 * N);
    for (size_t k = P; k < newSuffix; ++k) {
        WriteRing(k, bp);
        if (k > 0 && records[k].skip == 0) tri = WriteRingTriangles(k, tri);
    }
    WriteCaps(bp, ind.data() + static_cast<std::ptrdiff_t>(I - 6 * N));
    const size_t movedBytes = (moved ? S * ring * kVertexBytes : 0) +
                              (moved || to != from ? suffixIndexCount * sizeof(uint32_t) : 0);
    const size_t middle = newSuffix - P;
    writtenBytes = movedBytes + (middle * ring + 2 * N + 4) * kVertexBytes +
                   (middle + 1) * 6 * N * sizeof(uint32_t);
}

}  // namespace game
