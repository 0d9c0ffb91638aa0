#pragma once
// The model library: every model is built once, by name, and shared by all that show it
// (the meshes and materials are shared; each instance gets its own nodes).
//
//   ModelLibrary::Register("Vase", BuildVase, "Demo");   // content, at start-up: cheap
//   ModelLibrary::PrewarmInBackground();                 // desktop: a worker builds them all
//   Node* vase = ModelLibrary::Instantiate("Vase", shelf);
//
// A model not yet built when it is first asked for is built then, on the asking thread
// (a model the worker is building is waited for). So the browser build, which has no
// threads, works unchanged: models are built on first use, or a few per frame through
// BuildNext. Builders run on the worker: they may use the modelling kit and plain data,
// never engine objects (nodes, materials, the scene).
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/model/shape.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"

namespace platform {
class Node;
}

namespace platform::model {

// How a part is drawn; the material is made from this on the main thread at the first
// instantiation and shared by every instance (a renderer copies it when changed).
struct Surface {
    std::string shader = "Atelier/Lit";
    Color color = Color::White();                       // multiplies the vertex colours
    std::vector<std::pair<std::string, float>> floats;  // other properties ("_Smoothness", 0.6)
    TexturePtr texture;  // _MainTex (a painted UV layout); CPU pixels, so a builder may make it
};

// One node of a model: its mesh (or none: a pivot) and its place under its parent.
struct ModelPart {
    std::string name;
    int parent = -1;  // index of an earlier part; -1: the model's root node
    Vec3 position{0};
    Vec3 rotation{0};  // Euler degrees
    Vec3 scale{1};
    MeshPtr mesh;
    Surface surface;
    // The shape's influence groups and per-vertex influences, in the mesh's vertex order
    // (empty unless the shape had them): skin weights for a skinned renderer.
    std::vector<std::string> groups;
    std::vector<Influence> influences;
    // Skinned: the parts that are its mesh's bones, in bone index order (the mesh carries
    // the skin channels and bind poses; see Model::SetSkin). Instantiate draws it with a
    // SkinnedMeshRenderer on those parts' nodes instead of a MeshRenderer.
    std::vector<std::string> bones;
    // Surfaces of material slots 1, 2, ... (slot 0 is `surface`): slot i draws submesh i.
    std::vector<Surface> moreSurfaces;
};

struct Model {
    std::string name;
    std::vector<ModelPart> parts;

    // Converts the shape (optimised for the GPU) and adds it as a part; returns its index.
    int Add(std::string partName, const Shape& shape, Surface surface = {}, int parent = -1);
    // An empty node to hang parts from or to move as one (a lid, a heel's pivot).
    int AddPivot(std::string partName, Vec3 position, int parent = -1);
    int Find(const std::string& partName) const;  // -1 when absent
    // The part's transform in the model's space (through its parents).
    Mat4 PartMatrix(int part) const;
    // Skins a part's mesh to the named parts: its bone index b is boneParts[b], and the
    // bind poses are taken from where the parts stand (so give the rig at rest). The
    // mesh's skin channels are the caller's (see render/skinning.h). A name no part
    // carries gets the identity, logged.
    void SetSkin(int part, std::vector<std::string> boneParts);
    // For a model nothing reads on the CPU once it is drawn (a figure): every part's mesh
    // frees its arrays at its first upload (Mesh::dropCpuCopyAfterUpload), and the parts'
    // influences, already turned into the meshes' skin weights, are let go now.
    void DropCpuCopiesAfterUpload();
    size_t VertexCount() const;
    size_t TriangleCount() const;
    bool Empty() const { return parts.empty(); }
};

using ModelPtr = std::shared_ptr<const Model>;
using ModelBuilder = std::function<Model()>;

class ModelLibrary {
public:
    // Registering costs nothing; nothing is built. A name registered again replaces the
    // builder (a built model is dropped and built anew when next asked for). The family
    // groups models in the lab ("Shoes", "Lathe").
    static void Register(const std::string& name, ModelBuilder build,
                         const std::string& family = "");
    static bool Has(const std::string& name);
    static std::vector<std::string> Names();  // in registration order
    static std::string FamilyOf(const std::string& name);

    // The model, built now if need be; null (with a log line) for an unknown name. A
    // builder that fails (throws) gives an empty model, logged, and is not retried.
    static ModelPtr Get(const std::string& name);
    // The model if already built, else null; never builds, never waits.
    static ModelPtr TryGet(const std::string& name);
    // A fresh node tree of the model under parent (null: scene root): the root node is
    // named after the model, one child per part with a MeshFilter and a MeshRenderer on
    // the shared mesh and material. Main thread only. Null for an unknown name.
    static Node* Instantiate(const std::string& name, Node* parent = nullptr);

    // Desktop: one worker thread builds every registered model not yet built, in
    // registration order, and stops when done. Where threads are missing (the browser)
    // it does nothing and logs once; models are then built on first use.
    static void PrewarmInBackground();
    // Stops the worker and waits for it. The model it is on ends at the kit's next check
    // (cancel.h; milliseconds) and is dropped whole, so an early exit never waits for a
    // customer; a builder that never reaches a check is finished first. The app calls it
    // before it returns: a worker still building while the program's statics are
    // destroyed would use them. Models not built are built on first use after it.
    static void StopBackground();
    // Builds the next model nobody has built yet on this thread; false when none is left.
    static bool BuildNext();
    static size_t PendingCount();
    // Runs the model's builder now and hands back a fresh result, stored nowhere
    // (benchmarks, tools); an unknown name gives an empty model.
    static Model BuildFresh(const std::string& name);
    // Seconds the model's build took (0 until built).
    static double BuildSeconds(const std::string& name);

    // Tests: stops the worker and forgets every model.
    static void ResetForTests();
};

}  // namespace platform::model
