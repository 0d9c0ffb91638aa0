/*
 * Holds named models, each built from a registered function when first asked for, and turns them
 * into node trees. Register stores a builder under a name; Get, BuildNext and the worker thread
 * all build through BuildLocked, which drops the lock while the builder runs. One process-wide
 * State, guarded by its mutex, carries the entries, their registration order and the worker's
 * flags. Instantiate takes the finished model from Get, makes its materials once per entry, then
 * creates the nodes first and the renderers second. The Model methods at the top are what a
 * builder uses to assemble its parts.
 */
#include "platform/model/model_library.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#include <glm/gtc/matrix_transform.hpp>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/process.h"
#include "platform/model/cancel.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/resources/resources.h"

namespace platform::model {

// --- Model ---

int Model::Add(std::string partName, const Shape& shape, Surface surface, int parent) {
    ModelPart part;
    part.name = std::move(partName);
    // A parent must already be in the list: with three parts present, 0 to 2 are kept and 3
    // becomes -1. PartMatrix and Instantiate rely on this order.
    part.parent = parent < static_cast<int>(parts.size()) ? parent : -1;
    // Ordered here rather than in ToMesh, so the influences follow the vertices.
    Shape ordered = shape;
    // ToMesh makes the same test, but on its own copy of the shape. Settling the normals here
    // leaves it nothing to smooth, so the mesh keeps the vertex order the influences are stored
    // in.
    if (ordered.normals.size() != ordered.positions.size() ||
        std::any_of(ordered.normals.begin(), ordered.normals.end(),
                    [](const Vec3& n) { return n == Vec3(0); }))
        ordered.SmoothNormals(40);
    OptimizeVertexOrder(ordered);
    // Optimising again would reorder the mesh away from the influences, hence optimize = false. A
    // model named "Vase" with a part "body" gives the mesh name "Vase/body"; the prefix appears
    // only if the builder sets the model's name before adding parts.
    part.mesh = ToMesh(
        ordered, {.name = name.empty() ? part.name : name + "/" + part.name, .optimize = false});
    // Influences are kept only when there is exactly one per vertex; otherwise the part has
    // neither groups nor influences.
    if (ordered.influences.size() == ordered.positions.size()) {
        part.groups = ordered.groups;
        part.influences = std::move(ordered.influences);
    }
    part.surface = std::move(surface);
    parts.push_back(std::move(part));
    return static_cast<int>(parts.size() - 1);
}

int Model::AddPivot(std::string partName, Vec3 position, int parent) {
    ModelPart part;
    part.name = std::move(partName);
    part.parent = parent < static_cast<int>(parts.size()) ? parent : -1;
    part.position = position;
    parts.push_back(std::move(part));
    return static_cast<int>(parts.size() - 1);
}

int Model::Find(const std::string& partName) const {
    // With duplicate names the earliest part wins, so bones named after a duplicate bind to that
    // one.
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i].name == partName) return static_cast<int>(i);
    return -1;
}

Mat4 Model::PartMatrix(int part) const {
    Mat4 m(1);
    // Walks from the part up to its root, putting each parent's matrix on the left. A part at
    // (0,1,0) under an unrotated, unscaled parent at (0,2,0) ends at (0,3,0). An index out of
    // range gives the identity.
    for (int i = part; i >= 0 && i < static_cast<int>(parts.size()); i = parts[i].parent) {
        const ModelPart& p = parts[i];
        Mat4 local = glm::translate(Mat4(1), p.position) * glm::mat4_cast(EulerToQuat(p.rotation)) *
                     glm::scale(Mat4(1), p.scale);
        m = local * m;
        if (p.parent >= i) break;  // parents come first; a bad index ends the chain
    }
    return m;
}

void Model::SetSkin(int part, std::vector<std::string> boneParts) {
    if (part < 0 || part >= static_cast<int>(parts.size()) || !parts[part].mesh) {
        Log("model: \"" + name + "\" has no mesh part " + std::to_string(part) + " to skin");
        return;
    }
    const Mat4 meshToModel = PartMatrix(part);
    Mesh& mesh = *parts[part].mesh;
    mesh.bindPoses.clear();
    for (const std::string& bone : boneParts) {
        int b = Find(bone);
        if (b < 0) Log("model: \"" + name + "\" skins to a missing part \"" + bone + "\"");
        // Takes a mesh vertex into model space, then into the bone's space. With only
        // translations, a mesh at (0,1,0) and a bone at (0,3,0) put the mesh's origin at (0,-2,0)
        // for that bone. A missing bone still gets an entry, so later bones keep their indices.
        mesh.bindPoses.push_back(b < 0 ? Mat4(1) : glm::inverse(PartMatrix(b)) * meshToModel);
    }
    parts[part].bones = std::move(boneParts);
}

void Model::DropCpuCopiesAfterUpload() {
    for (auto& p : parts) {
        if (p.mesh) p.mesh->dropCpuCopyAfterUpload = true;
        // Swapping with an empty temporary releases the storage; clear() would keep the capacity
        // allocated.
        std::vector<Influence>().swap(p.influences);
    }
}

size_t Model::VertexCount() const {
    size_t n = 0;
    for (const auto& p : parts) n += p.mesh ? p.mesh->VertexCount() : 0;
    return n;
}

size_t Model::TriangleCount() const {
    size_t n = 0;
    for (const auto& p : parts) n += p.mesh ? p.mesh->IndexCount() / 3 : 0;
    return n;
}

// --- the library ---
namespace {

// An entry goes from Pending to Building to Built. It falls back to Pending when its build is
// cancelled or when its name is registered again.
enum class Stage { Pending, Building, Built };

struct Entry {
    std::string family;
    ModelBuilder build;
    Stage stage = Stage::Pending;
    uint64_t generation = 0;  // bumped by a new registration; a stale build is dropped
    std::thread::id builder;
    // Set exactly while the stage is Built; Register resets it together with the stage.
    ModelPtr model;
    double seconds = 0;
    // Per part, its material slots; main thread only, made at first instantiation.
    std::vector<std::vector<MaterialPtr>> materials;
};

struct State {
    std::mutex mutex;
    // Notified whenever a build ends, whatever the outcome and whichever the model, so a waiter
    // must look at its own entry's stage again.
    std::condition_variable built;
    std::map<std::string, std::unique_ptr<Entry>> entries;
    // Registration order, which the map loses because it sorts by name. Both are filled and
    // cleared together, so each name here has an entry.
    std::vector<std::string> order;
    std::thread worker;
    bool workerRunning = false;  // cleared by the worker under the lock as it leaves
    bool stop = false;
    // Raised with stop: the worker's build in progress ends at its next check (cancel.h).
    std::atomic<bool> cancel{false};
    bool noThreadsLogged = false;

    // Destroying a std::thread that is still joinable terminates the program, so the worker is
    // joined first.
    ~State() { StopWorker(); }
    void StopWorker() {
        {
            std::lock_guard lock(mutex);
            stop = true;
            cancel = true;
        }
        // Joined without the lock, because the worker needs it to record the end of its build and
        // to clear workerRunning.
        if (worker.joinable()) worker.join();
        std::lock_guard lock(mutex);
        // Lowered again so that a later PrewarmInBackground works; with stop still set, a new
        // worker would leave at once.
        stop = false;
        cancel = false;
    }
};

State& S() {
    // Created at first use, so registrations made during static initialisation find it ready in
    // any order.
    static State state;
    return state;
}

// Builds entry `name` on this thread; the lock is held on entry and on return, also when
// the build was cancelled (BuildCancelled passes through, the entry left pending).
void BuildLocked(std::unique_lock<std::mutex>& lock, const std::string& name, Entry& e) {
    e.stage = Stage::Building;
    e.builder = std::this_thread::get_id();
    // The generation and the builder are copied because Register may replace both while the lock
    // is released. The entry itself must outlive the build, since e is written again afterwards.
    const uint64_t generation = e.generation;
    ModelBuilder build = e.build;
    lock.unlock();
    auto start = std::chrono::steady_clock::now();
    Model model;
    try {
        model = build();
    } catch (const BuildCancelled&) {
        // Nothing of it is kept: the model is built whole on first use. Passed on, so a
        // build that asked for this model inside its own builder stops as well.
        lock.lock();
        e.stage = Stage::Pending;
        e.builder = {};
        S().built.notify_all();
        throw;
    } catch (const std::exception& ex) {
        Log("model: building \"" + name + "\" failed: " + ex.what());
        // A failed build goes on as an empty model and ends up Built, which is why it is not tried
        // again.
        model = Model{};
    } catch (...) {
        Log("model: building \"" + name + "\" failed");
        model = Model{};
    }
    if (model.name.empty()) model.name = name;
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    auto shared = std::make_shared<const Model>(std::move(model));
    lock.lock();
    // If the build started at generation 1 and a new registration made it 2, this result comes
    // from the old builder and is discarded.
    if (e.generation == generation) {
        e.model = std::move(shared);
        e.seconds = seconds;
        e.stage = Stage::Built;
    } else {
        e.stage = Stage::Pending;  // re-registered meanwhile: the new builder runs next time
    }
    e.builder = {};
    S().built.notify_all();
}

// The first entry nobody built or is building, or null.
Entry* NextPending(std::string* name) {
    // Each search starts from the front, so an early model that was registered again comes before
    // later ones still waiting.
    for (const std::string& n : S().order) {
        Entry& e = *S().entries.at(n);
        if (e.stage == Stage::Pending) {
            *name = n;
            return &e;
        }
    }
    return nullptr;
}

// The builds' scratch (fields, caches, meshes before optimising) is freed in the worker's
// own malloc arena, which the main thread never allocates from: unless its free pages are
// handed back they stay resident for the life of the process (5 to 7 MB of the main game).
void ReturnFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void WorkerLoop() {
    State& s = S();
    WatchCancel(&s.cancel);
    std::unique_lock lock(s.mutex);
    std::string name;
    while (!s.stop) {
        Entry* e = NextPending(&name);
        if (!e) break;
        try {
            BuildLocked(lock, name, *e);
        } catch (const BuildCancelled&) {
            break;
        }
    }
    // Cleared under the same lock that saw nothing pending. A PrewarmInBackground call therefore
    // either finds a worker that will search again, or finds the flag down and starts a new one.
    s.workerRunning = false;
    lock.unlock();
    // Done after unlocking, so nobody waits for the lock while memory is handed back.
    ReturnFreedMemory();
}

MaterialPtr MakeMaterial(const Surface& surface) {
    auto m = Material::Create(surface.shader, surface.color);
    for (const auto& [property, value] : surface.floats) m->SetFloat(property, value);
    if (surface.texture) m->SetMainTexture(surface.texture);
    return m;
}

std::vector<MaterialPtr> MakeMaterials(const ModelPart& part) {
    std::vector<MaterialPtr> slots;
    if (!part.mesh) return slots;
    // Slot 0 comes first and moreSurfaces follow, so slot i matches submesh i. A pivot gets an
    // empty list, which keeps the outer list aligned with the parts.
    slots.push_back(MakeMaterial(part.surface));
    for (const Surface& s : part.moreSurfaces) slots.push_back(MakeMaterial(s));
    return slots;
}

}  // namespace

void ModelLibrary::Register(const std::string& name, ModelBuilder build,
                            const std::string& family) {
    State& s = S();
    AddProcessReset(&s, [] { ModelLibrary::ResetForTests(); });
    {
        std::lock_guard lock(s.mutex);
        auto it = s.entries.find(name);
        if (it == s.entries.end()) {
            it = s.entries.emplace(name, std::make_unique<Entry>()).first;
            s.order.push_back(name);
        }
        Entry& e = *it->second;
        e.family = family;
        e.build = std::move(build);
        ++e.generation;
        // A build in progress stays Building; BuildLocked notices the changed generation and sets
        // Pending itself. Setting it here would let a second thread start on the same entry.
        if (e.stage == Stage::Built) e.stage = Stage::Pending;
        e.model.reset();
        e.materials.clear();
    }
    // The template captures only the name, so nothing is built until it is instantiated, and it
    // then uses whichever builder is current.
    Resources::RegisterTemplate(
        "Models/" + name,
        Template{name, [name](Node* parent) { return ModelLibrary::Instantiate(name, parent); }});
}

bool ModelLibrary::Has(const std::string& name) {
    std::lock_guard lock(S().mutex);
    return S().entries.count(name) > 0;
}

std::vector<std::string> ModelLibrary::Names() {
    std::lock_guard lock(S().mutex);
    return S().order;
}

std::string ModelLibrary::FamilyOf(const std::string& name) {
    std::lock_guard lock(S().mutex);
    auto it = S().entries.find(name);
    return it == S().entries.end() ? std::string() : it->second->family;
}

ModelPtr ModelLibrary::Get(const std::string& name) {
    State& s = S();
    std::unique_lock lock(s.mutex);
    auto it = s.entries.find(name);
    if (it == s.entries.end()) {
        lock.unlock();
        Log("model: no model named \"" + name + "\"");
        return nullptr;
    }
    Entry& e = *it->second;
    // Loops because one build may not be enough: if the name was registered again meanwhile, the
    // entry is Pending once more and the new builder runs.
    for (;;) {
        if (e.stage == Stage::Built) return e.model;
        if (e.stage == Stage::Pending) {
            BuildLocked(lock, name, e);
            continue;
        }
        // Waiting here would never end, as this very thread has to finish the build. The inner
        // request gets an empty model and the outer build continues.
        if (e.builder == std::this_thread::get_id()) {
            lock.unlock();
            Log("model: \"" + name + "\" asks for itself while building");
            return std::make_shared<const Model>();
        }
        s.built.wait(lock);  // the worker is on it
    }
}

ModelPtr ModelLibrary::TryGet(const std::string& name) {
    // The lock is free while a builder runs, so this does not wait for a build to finish.
    std::lock_guard lock(S().mutex);
    auto it = S().entries.find(name);
    if (it == S().entries.end() || it->second->stage != Stage::Built) return nullptr;
    return it->second->model;
}

Node* ModelLibrary::Instantiate(const std::string& name, Node* parent) {
    ModelPtr model = Get(name);
    if (!model) return nullptr;
    std::vector<std::vector<MaterialPtr>> materials;
    {
        std::lock_guard lock(S().mutex);
        auto it = S().entries.find(name);
        if (it != S().entries.end()) {
            Entry& e = *it->second;
            // Register clears the list, so the first instantiation after it fills one slot list
            // per part; later ones reuse the same materials.
            if (e.materials.size() != model->parts.size()) {
                e.materials.clear();
                for (const ModelPart& part : model->parts)
                    e.materials.push_back(MakeMaterials(part));
            }
            materials = e.materials;
        }
    }
    BuildScope scope;
    Node* root = Node::Create(name, parent);
    std::vector<Node*> nodes;
    nodes.reserve(model->parts.size());
    for (size_t i = 0; i < model->parts.size(); ++i) {
        const ModelPart& part = model->parts[i];
        // Nodes are created in part order, so only a parent with a smaller index has one yet;
        // anything else hangs from the root.
        Node* under =
            part.parent >= 0 && part.parent < static_cast<int>(i) ? nodes[part.parent] : root;
        Node* n = Node::Create(part.name, under);
        n->SetLocalPosition(part.position);
        n->SetLocalEulerAngles(part.rotation);
        n->SetLocalScale(part.scale);
        nodes.push_back(n);
    }
    // Meshes once every node stands, so a skinned part finds bones that come after it.
    for (size_t i = 0; i < model->parts.size(); ++i) {
        const ModelPart& part = model->parts[i];
        if (!part.mesh) continue;
        std::vector<MaterialPtr> slots = i < materials.size() ? materials[i] : MakeMaterials(part);
        Node* n = nodes[i];
        if (!part.bones.empty() && part.mesh->HasSkin()) {
            auto* r = n->AddComponent<SkinnedMeshRenderer>();
            r->sharedMesh = part.mesh;
            for (const std::string& bone : part.bones) {
                int b = model->Find(bone);
                // A missing bone keeps its place as a null, so the following bones still line up
                // with the mesh's bind poses.
                r->bones.emplace_back(b >= 0 ? nodes[static_cast<size_t>(b)] : nullptr);
            }
            r->SetSharedMaterials(std::move(slots));
        } else {
            n->AddComponent<MeshFilter>(part.mesh);
            n->AddComponent<MeshRenderer>()->SetSharedMaterials(std::move(slots));
        }
    }
    return root;
}

void ModelLibrary::PrewarmInBackground() {
    State& s = S();
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    std::lock_guard lock(s.mutex);
    if (!s.noThreadsLogged) Log("model: no threads here; models are built on first use");
    s.noThreadsLogged = true;
#else
    std::lock_guard lock(s.mutex);
    if (s.workerRunning) return;  // it picks up anything registered meanwhile
    std::string next;
    if (!NextPending(&next)) return;
    // A worker that finished earlier has let go of the lock for good; join it first.
    if (s.worker.joinable()) s.worker.join();
    try {
        s.worker = std::thread(WorkerLoop);
        // Set while the lock is held. The new thread needs that lock before it can do anything, so
        // it cannot clear the flag before this line sets it.
        s.workerRunning = true;
    } catch (const std::system_error&) {
        if (!s.noThreadsLogged) Log("model: no worker thread; models are built on first use");
        s.noThreadsLogged = true;
    }
#endif
}

void ModelLibrary::StopBackground() {
    S().StopWorker();
}

bool ModelLibrary::BuildNext() {
    std::unique_lock lock(S().mutex);
    std::string name;
    Entry* e = NextPending(&name);
    if (!e) return false;
    // Returns true even if a new registration made the result stale; the entry is then pending
    // again and a later call builds it.
    BuildLocked(lock, name, *e);
    return true;
}

size_t ModelLibrary::PendingCount() {
    std::lock_guard lock(S().mutex);
    size_t n = 0;
    // A model being built counts as well, so this can be 1 while BuildNext already returns false.
    for (auto& [name, e] : S().entries) n += e->stage != Stage::Built;
    return n;
}

Model ModelLibrary::BuildFresh(const std::string& name) {
    ModelBuilder build;
    {
        std::lock_guard lock(S().mutex);
        auto it = S().entries.find(name);
        if (it != S().entries.end()) build = it->second->build;
    }
    // Runs outside the lock, so the builder may itself call Get. Unlike a library build,
    // exceptions reach the caller and an empty model name is not filled in.
    return build ? build() : Model{};
}

double ModelLibrary::BuildSeconds(const std::string& name) {
    std::lock_guard lock(S().mutex);
    auto it = S().entries.find(name);
    return it == S().entries.end() ? 0 : it->second->seconds;
}

void ModelLibrary::ResetForTests() {
    State& s = S();
    // The worker must be gone before the entries are cleared, because its build holds a reference
    // to one of them.
    s.StopWorker();
    std::lock_guard lock(s.mutex);
    s.entries.clear();
    s.order.clear();
    s.noThreadsLogged = false;
}

}  // namespace platform::model
