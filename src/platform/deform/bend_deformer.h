#pragma once
// Bends the mesh of the node's MeshFilter (see bend.h). On waking it keeps the filter's
// mesh as the original, never touched (models are shared), and gives the filter its own
// bent copy, marked dynamic. Each setter re-bends at once when the value changed, so a
// change made late in a frame shows in that frame's picture.
#include "platform/core/component.h"
#include "platform/deform/bend.h"
#include "platform/render/mesh.h"

namespace platform::deform {

class BendDeformer : public Component {
public:
    BendDeformer() = default;
    explicit BendDeformer(const Bend& bend) : bend(bend) {}

    const Bend& GetBend() const { return bend; }
    void SetBend(const Bend& value);
    float Angle() const { return bend.angle; }
    void SetAngle(float degrees);
    Vec3 GizmoPosition() const { return bend.gizmo; }
    void SetGizmoPosition(Vec3 position);

    // The mesh as it was before bending, and the bent copy the filter now draws (null
    // until the node woke with a mesh).
    const MeshPtr& OriginalMesh() const { return original; }
    const MeshPtr& BentMesh() const { return bent; }
    // How many times the mesh was re-bent (tests, benchmarks).
    int BendCount() const { return bends; }

    void Awake() override;
    // Hands the filter its original mesh back.
    void OnDestroy() override;

private:
    void Rebend();
    bool Adopt();  // takes the filter's current mesh as the original when it changed

    Bend bend;
    MeshPtr original;
    MeshPtr bent;
    uint64_t originalVersion = 0;
    bool awake = false;
    bool warned = false;
    int bends = 0;
};

}  // namespace platform::deform
