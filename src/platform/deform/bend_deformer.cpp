/*
 * Derives the displayed mesh from an untouched source on every change, so bends replace one
 * another instead of adding up. The setters and Awake all end in Rebend, which first has Adopt
 * settle which mesh is the source and then rewrites the copy's vertices and normals. Before Awake
 * the setters only store their values.
 */
#include "platform/deform/bend_deformer.h"

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/render/mesh_filter.h"

namespace platform::deform {

void BendDeformer::SetBend(const Bend& value) {
    bend = value;
    Rebend();
}

void BendDeformer::SetAngle(float degrees) {
    if (degrees == bend.angle) return;
    bend.angle = degrees;
    Rebend();
}

void BendDeformer::SetGizmoPosition(Vec3 position) {
    if (position == bend.gizmo) return;
    bend.gizmo = position;
    Rebend();
}

void BendDeformer::Awake() {
    awake = true;
    Rebend();
}

void BendDeformer::OnDestroy() {
    auto* filter = GetNode() ? GetNode()->GetComponent<MeshFilter>() : nullptr;
    // A mesh that someone else put on the filter since the last bend stays there; only our own
    // copy is swapped out.
    if (filter && bent && filter->sharedMesh == bent) filter->sharedMesh = original;
}

bool BendDeformer::Adopt() {
    auto* filter = GetNode() ? GetNode()->GetComponent<MeshFilter>() : nullptr;
    if (!filter || !filter->sharedMesh) {
        // Rebend can run on every setter call, so the missing mesh is logged once per component.
        if (!warned)
            Log("BendDeformer: no mesh to bend on \"" +
                (GetNode() ? GetNode()->name : std::string()) + "\"");
        warned = true;
        return false;
    }
    if (filter->sharedMesh != bent) {
        // A new mesh was put on the filter (or this is the first): it is the original now.
        original = filter->sharedMesh;
        originalVersion = 0;
    }
    // A differing version means the copy is stale and is cloned whole. Otherwise the same copy is
    // reused and only its bent arrays are rewritten.
    if (originalVersion != original->Version()) {
        bent = std::make_shared<Mesh>(*original);
        bent->name = original->name + " (bent)";
        bent->dynamic = true;
        originalVersion = original->Version();
        filter->sharedMesh = bent;
    }
    return true;
}

void BendDeformer::Rebend() {
    // The awake test comes first so that Adopt does not touch the filter before the node wakes.
    if (!awake || !Adopt()) return;
    ApplyBend(bend, original->vertices, original->normals, bent->vertices, bent->normals);
    bent->MarkChanged();
    ++bends;
}

}  // namespace platform::deform
