#pragma once
// The turned wood: rebuilds its mesh from the workpiece's edge after every change. One
// ring of N + 1 vertices per profile point (two at a split corner), then a flat cap at
// each end. A ring traces a rectangle hanging from the axis (z in [-R/6, R/6], y from 0
// down to -0.986 m), so the body is a slab of constant thickness whose outline in the
// workpiece plane is the profile. R is the radius of the first ring ever built.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "lathe/math_extension.h"
#include "lathe/sin_cos_table.h"
#include "platform/core/component.h"
#include "platform/render/mesh.h"

namespace game {

class TurningController;

class TurningMeshBuilder : public platform::Component {
public:
    struct EdgeVertexProp {
        Vec2 baseNormal{0, 0};
        int edgeIndex = 0;
        int skip = 0;  // 1: second ring of a split corner, no triangles to the ring before
    };

    platform::MeshPtr mesh;
    platform::Ref<TurningController> controller;
    float startRaduis = 0;
    bool isStart = true;
    float startNRY = 0;
    float startNoX = 0;

    // Takes the workpiece of this node, registers as its listener and gives the mesh to
    // the node's mesh filter (added when missing).
    void Awake() override;
    // The change listener: rebuilds the mesh from the current edge.
    void UpdateMesh();
    // allowReuse false writes every ring; true keeps the rings (and their triangles) of
    // the last build whose edge points the change left alone, moving them if rings were
    // gained or lost, and rebuilds the ring records only around the changed points.
    // Both give the same arrays and records, bit for bit.
    void Rebuild(bool allowReuse);
    // Whether UpdateMesh may reuse untouched rings (a cut changes only a few).
    bool incremental = true;

    // Builds that reused rings of the build before (for tests and benchmarks).
    int ReusedBuildCount() const { return reusedBuilds; }
    // Bytes of mesh arrays the last build wrote or moved (for benchmarks).
    size_t LastWrittenBytes() const { return writtenBytes; }
    // The ring records of the last build, one per ring in ring order (kept between
    // builds and updated in place).
    const std::vector<EdgeVertexProp>& Records() const { return records; }

private:
    // Which corner rule a ring angle falls under; depends only on R and the angle (and
    // the first ring's base normal, fixed with R).
    enum class RuleY : uint8_t { Profile, Depth, NegDepth, Fixed };
    struct AngleRule {
        RuleY kind;
        float y;  // for Fixed
        float z;
        float d;          // sin * R
        float s;          // sin
        float v;          // texture v around the ring
        float depthSign;  // +1 for the bottom rule (y = B), -1 for y = -B, else 0
    };
    // The rules as columns, one entry per ring angle, so that a ring's loop vectorises.
    struct AngleColumns {
        std::vector<float> s, d, z, v, depthSign, fixedY;
        std::vector<float> profile;  // 1 where y follows the profile, else 0
        std::vector<float> nz;       // z * startNRY, the normal's z before its length
        size_t Size() const { return s.size(); }
    };
    struct BuildParams {
        const std::vector<Vec2>* edge;
        float x0, lx, ly, W, H;
    };
    struct LastBuild {
        bool valid = false;
        uint64_t version = 0;
        uint64_t edgeSerial = 0;  // the controller's edge change it was built from
        float x0 = 0, lx = 0, ly = 0, W = 0, H = 0;
    };
    void PrepareRules(const SinCosTable::Values& table);
    void BuildRecords(const std::vector<Vec2>& e);
    // The records of edge points [from, to) of e, appended to out.
    static void AppendRecords(const std::vector<Vec2>& e, size_t from, size_t to,
                              std::vector<EdgeVertexProp>& out);
    void ResizeArrays(size_t V, size_t I);
    // The heights and normals of a ring of radius m and depth B at every angle, in
    // columns and without branches so that the loop vectorises (its square roots and
    // divisions round as scalar ones do).
    static void FillRingColumns(const AngleColumns& a, float m, float B, float nx, float nry,
                                float* __restrict ys, float* __restrict nxs, float* __restrict nys,
                                float* __restrict nzs);
    void WriteRing(size_t k, const BuildParams& bp);
    // The triangles joining ring k (the first ring of its edge point) to the ring before.
    void WriteRingTriangles(size_t k);
    // The caps' vertices (after every ring) and triangles (after every block).
    void WriteCapVertices(const BuildParams& bp);
    void WriteCapTriangles(const BuildParams& bp);
    void RebuildAll(const BuildParams& bp);
    // knownFront and knownBack: edge points at each end known to be as the last build saw
    // them (from the controller's last change), so the search for the changed ones
    // starts there.
    void RebuildChanged(const BuildParams& bp, size_t knownFront, size_t knownBack);
    // The arrays still have the sizes the last build gave them.
    bool LastLayoutIntact(size_t N) const;

    std::vector<Vec2> lastEdge;         // the edge of the last build
    std::vector<EdgeVertexProp> fresh;  // scratch: the records of the changed edge points
    int reusedBuilds = 0;
    size_t writtenBytes = 0;
    LastBuild last;

    std::vector<EdgeVertexProp> records;
    AngleColumns angles;
    // Scratch for one ring: x, the height and the normal at each angle.
    std::vector<float> ringPX, ringY, ringNX, ringNY, ringNZ;
    // The caps' texture coordinates, normals and triangles (first cap vertex at 0).
    std::vector<Vec2> capUV;
    std::vector<Vec3> capNormals;
    std::vector<uint32_t> capTriangles;
    const SinCosTable::Values* rulesTable = nullptr;
    float rulesRadius = 0;
    bool rulesFallThrough = false;  // some angle matched no rule
};

}  // namespace game
