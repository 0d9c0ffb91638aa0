#pragma once
// Level of detail for a dense mesh seen at very different sizes (a figure in a close
// view of her feet, and the same figure standing small at the back of a stage): coarser
// copies of the mesh, and the component that draws the coarsest one whose error stays
// under a fraction of a pixel in every camera that sees it.
//
//   levels = {{full, 0}, {CoarserMesh(*full, 0.003f), 0.003f}};   // model build (worker)
//   node->AddComponent<MeshLod>()->levels = levels;                 // next to the renderer
#include <vector>

#include "platform/core/component.h"
#include "platform/render/mesh.h"

namespace platform {

class Camera;

// A copy of `mesh` with fewer triangles, each submesh on its own (meshoptimizer's edge
// collapse): no point of the surface moves more than maxError (mesh units, metres for a
// figure). Triangles whose vertex colours differ by more than colourTolerance keep their
// vertices (a painted edge stays where it was painted), and so do the borders (an open
// edge, and where those triangles meet the rest). Collapses only move a vertex onto
// another, so every kept vertex keeps its UVs, colour, normal and skin weights; seams
// (the same position split by UV or normal) stay. The bind poses and the shadow pass's
// list come along (its vertices are kept). Null when the mesh has no CPU copy, is
// malformed, or the copy would save less than a fifth of the triangles.
// keepSubMesh (an index, or -1) is copied whole: a painted texture over it stays put (its
// UVs would stay on the kept vertices, but larger triangles spread them differently).
MeshPtr CoarserMesh(const Mesh& mesh, float maxError, float colourTolerance = 0.04f,
                    int keepSubMesh = -1);

// On the node of a MeshRenderer (with its MeshFilter) or a SkinnedMeshRenderer: before
// each frame is drawn, gives the renderer the coarsest level whose error, at the depth of
// the mesh's nearest point from each enabled camera that draws its layer, is at most
// pixelError pixels. With no such camera (headless, between scenes) the level stays.
class MeshLod : public Component {
public:
    struct Level {
        MeshPtr mesh;
        float maxError = 0;  // how far it strays from the full mesh, mesh units
    };
    // Finest first: levels[0] is the full mesh (error 0), each next one coarser.
    std::vector<Level> levels;
    // At most a pixel where the mesh is nearest (less everywhere behind it): an edge moves
    // by under a pixel when the level changes, so the switch does not show.
    float pixelError = 1;

    void LateUpdate() override;
    // The level the enabled cameras need now; -1 when no camera sees the layer.
    int Pick() const;
    int PickFor(const std::vector<const Camera*>& cameras) const;
    // For a picture taken now by a camera that is not enabled (a portrait): the level that
    // camera needs, until the next frame picks again.
    void ShowTo(const Camera& camera);
    int Current() const { return current; }

private:
    void Use(int level);
    // The full level's box, read once per mesh version: its vertices are tens of
    // thousands, and every frame asks.
    std::pair<Vec3, Vec3> FullBounds() const;
    int current = 0;
    mutable MeshPtr boundsOf;  // held, so a new mesh cannot take its address
    mutable uint64_t boundsVersion = 0;
    mutable std::pair<Vec3, Vec3> bounds{Vec3(0), Vec3(0)};
};

}  // namespace platform
