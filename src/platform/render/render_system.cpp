// The frame's drawing, step 8:
//   1 gather renderers and lights from the scene (active, enabled)
//   2 per camera in depth order: clear, opaque queue, transparent queue back to front
//   3 the UI draw lists over everything
#include "platform/render/render_system.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/camera/camera.h"
#include "platform/core/backend.h"
#include "platform/core/node.h"
#include "platform/core/process.h"
#include "platform/render/gl_device.h"
#include "platform/render/graphics.h"
#include "platform/render/light.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/ui/ui_draw_list.h"

namespace platform {
namespace {

GpuStats& StatsState() {
    static GpuStats stats;
    AddProcessReset(&stats, [] { stats = GpuStats{}; });
    return stats;
}

// A soft-edged sprite for particles, drawn in code.
TexturePtr MakeSprite(ParticleSprite kind) {
    constexpr int n = 64;
    auto t = std::make_shared<Texture>(n, n, Color(1, 1, 1, 0));
    t->name = "ParticleSprite";
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            float u = (x + 0.5f) / n * 2 - 1, v = (y + 0.5f) / n * 2 - 1;
            float a = 0;
            switch (kind) {
                case ParticleSprite::SoftCircle: {
                    float r = std::sqrt(u * u + v * v);
                    a = std::clamp(1 - r, 0.f, 1.f);
                    a = a * a * (3 - 2 * a);
                    break;
                }
                case ParticleSprite::Square: {
                    float d = std::max(std::abs(u), std::abs(v));
                    a = std::clamp((0.92f - d) / 0.08f, 0.f, 1.f);
                    break;
                }
                case ParticleSprite::Spark: {
                    float r = std::sqrt(u * u + v * v);
                    float core = std::clamp(1 - r * 2.2f, 0.f, 1.f);
                    float rays = std::clamp(1 - std::abs(u) * 9, 0.f, 1.f) *
                                     std::clamp(1 - std::abs(v), 0.f, 1.f) +
                                 std::clamp(1 - std::abs(v) * 9, 0.f, 1.f) *
                                     std::clamp(1 - std::abs(u), 0.f, 1.f);
                    a = std::clamp(core * core + rays * 0.9f, 0.f, 1.f);
                    break;
                }
            }
            t->SetPixel(x, y, Color(1, 1, 1, a));
        }
    }
    return t;
}

struct DrawItem {
    const Mesh* mesh;
    Mesh::SubMesh range;  // count 0: every index
    const Material* material;
    int pass;
    Mat4 model;
    int layer;
    int queue;
    int sortingOrder;
    float distance;
};

}  // namespace

struct RenderSystem::State {
    std::vector<Renderer*> renderers;
    std::vector<Light*> lights;
    std::vector<Camera*> cameras;
    std::vector<DrawItem> items;
    MaterialPtr lineMaterial;
    MaterialPtr particleMaterials[3][2];  // sprite × additive
    TexturePtr sprites[3];
    // UI buffers, grown by doubling and reused every frame.
    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
    size_t uiVboCapacity = 0, uiIboCapacity = 0;
    uint64_t uiGeneration = 0;

    ~State() {
        if (uiVao && gl::IsLoaded() && uiGeneration == gl::Generation()) {
            gl::glDeleteVertexArrays(1, &uiVao);
            gl::glDeleteBuffers(1, &uiVbo);
            gl::glDeleteBuffers(1, &uiIbo);
        }
    }
};

RenderSystem::RenderSystem() : state(std::make_unique<State>()) {}
RenderSystem::~RenderSystem() = default;

GpuStats& RenderSystem::Stats() {
    return StatsState();
}

void RenderSystem::Render() {
    RenderFrame();
}

namespace {

void CollectScene(std::vector<Renderer*>& renderers, std::vector<Light*>& lights) {
    renderers.clear();
    lights.clear();
    auto& engine = Engine::Get();
    for (auto* roots : {&engine.SceneRoots(), &engine.SurvivorRoots()}) {
        for (auto& root : *roots) {
            root->GetComponentsInChildren(renderers);
            root->GetComponentsInChildren(lights);
        }
    }
    std::erase_if(renderers, [](Renderer* r) { return !r->IsActiveAndEnabled(); });
    std::erase_if(lights, [](Light* l) { return !l->IsActiveAndEnabled(); });
}

// Lights that reach this layer, at most four, in scene order.
void FillLights(gldev::DrawState& ds, const std::vector<Light*>& lights, int layer) {
    ds.lightCount = 0;
    for (Light* l : lights) {
        if (ds.lightCount >= Light::kMaxLights) break;
        if (!l->Lights(layer)) continue;
        Vec3 d = l->Direction();
        ds.lightDir[ds.lightCount] = Vec4(d, 0);
        ds.lightColor[ds.lightCount] = Vec4(l->color.r, l->color.g, l->color.b, 1) * l->intensity;
        ++ds.lightCount;
    }
}

}  // namespace

void RenderSystem::RenderFrame() {
    Backend* backend = Engine::Get().GetBackend();
    if (!backend || !backend->HasGraphics() || !Graphics::HasGPU()) return;
    auto& s = *state;
    auto& stats = Stats();
    ++stats.framesRendered;

    // 1 gather
    CollectScene(s.renderers, s.lights);
    for (Renderer* r : s.renderers) {
        if (auto* line = dynamic_cast<LineRenderer*>(r)) line->BuildMesh();
        if (auto* ps = dynamic_cast<ParticleSystem*>(r)) ps->BuildMesh();
    }
    s.cameras.clear();
    for (Camera* c : Camera::All())
        if (c && c->IsActiveAndEnabled()) s.cameras.push_back(c);
    std::stable_sort(s.cameras.begin(), s.cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });

    Vec2 screen = gldev::ScreenSize();
    gldev::BindTarget(nullptr);
    gl::glDisable(GL_SCISSOR_TEST);
    gl::glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl::glDepthMask(GL_TRUE);
    if (s.cameras.empty()) {
        gl::glClearColor(0, 0, 0, 1);
        gl::glClearDepth(1);
        gl::glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // 2 cameras
    for (Camera* cam : s.cameras) DrawCamera(*cam);

    // 3 UI
    DrawUI(screen);
    gldev::BindTarget(Graphics::ActiveRenderTarget());
}

void RenderSystem::DrawCamera(Camera& cam) {
    auto& s = *state;
    gldev::BindTarget(nullptr);
    gl::glDepthMask(GL_TRUE);
    gl::glClearDepth(1);
    if (cam.clearColor) {
        Color c = cam.backgroundColor;
        gl::glClearColor(c.r, c.g, c.b, 1);
        gl::glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        gl::glClear(GL_DEPTH_BUFFER_BIT);
    }

    gldev::DrawState ds;
    ds.view = cam.ViewMatrix();
    ds.projection = cam.ProjectionMatrix();
    ds.cameraPosition = cam.GetNode()->Position();
    ds.time = static_cast<float>(GetTime().time);
    ds.ambientSky = Vec4(settings.ambientSky.r, settings.ambientSky.g, settings.ambientSky.b,
                         settings.ambientIntensity);
    ds.ambientGround =
        Vec4(settings.ambientGround.r, settings.ambientGround.g, settings.ambientGround.b, 1);
    ds.rim =
        Vec4(settings.rimColor.r, settings.rimColor.g, settings.rimColor.b, settings.rimStrength);
    if (settings.fog) {
        ds.fogColor = Vec4(settings.fogColor.r, settings.fogColor.g, settings.fogColor.b, 1);
        ds.fogParams = Vec4(settings.fogStart,
                            1.f / std::max(1e-3f, settings.fogEnd - settings.fogStart), 0, 0);
    }

    s.items.clear();
    auto add = [&](const Mesh* mesh, Mesh::SubMesh range, const Material* m, const Mat4& model,
                   int layer, int order, Vec3 centre) {
        if (!m || !m->shader) return;
        float dist = glm::length(centre - ds.cameraPosition);
        for (int pass = 0; pass < m->shader->PassCount(); ++pass)
            s.items.push_back({mesh, range, m, pass, model, layer, m->RenderQueue(), order, dist});
    };
    for (Renderer* r : s.renderers) {
        Node* node = r->GetNode();
        int layer = node->layer;
        if (layer < 0 || layer > 31 || !((cam.cullingMask >> layer) & 1u)) continue;
        if (auto* line = dynamic_cast<LineRenderer*>(r)) {
            add(&line->GetMesh(), {}, MaterialFor(*line), Mat4(1), layer, r->sortingOrder,
                node->Position());
        } else if (auto* ps = dynamic_cast<ParticleSystem*>(r)) {
            if (ps->ParticleCount() == 0) continue;
            add(&ps->GetMesh(), {}, MaterialFor(*ps), Mat4(1), layer, r->sortingOrder,
                node->Position());
        } else if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
            auto* filter = node->GetComponent<MeshFilter>();
            if (!filter || !filter->sharedMesh) continue;
            Mat4 model = node->LocalToWorld();
            auto [lo, hi] = filter->sharedMesh->Bounds();
            Vec3 centre = TransformPoint(model, (lo + hi) * 0.5f);
            const Mesh& mesh = *filter->sharedMesh;
            const auto& slots = mr->SharedMaterials();
            for (size_t i = 0; i < slots.size(); ++i) {
                Mesh::SubMesh range;
                if (!mesh.subMeshes.empty())
                    range = mesh.subMeshes[std::min(i, mesh.subMeshes.size() - 1)];
                add(&mesh, range, slots[i].get(), model, layer, r->sortingOrder, centre);
            }
        }
    }
    std::stable_sort(s.items.begin(), s.items.end(), [](const DrawItem& a, const DrawItem& b) {
        bool ta = a.queue >= 2500, tb = b.queue >= 2500;
        if (a.queue != b.queue) return a.queue < b.queue;
        if (ta || tb) {
            if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
            return a.distance > b.distance;
        }
        return a.material->shader.get() < b.material->shader.get();
    });
    for (auto& item : s.items) {
        auto* program = gldev::PrepareProgram(*item.material->shader, item.pass);
        auto* buffers = gldev::PrepareMesh(*item.mesh);
        if (!program || !buffers) continue;
        FillLights(ds, s.lights, item.layer);
        gldev::ApplyPassState(item.material->shader->Pass(item.pass));
        gldev::BindMaterial(*program, *item.material->shader, *item.material, ds, item.model);
        gldev::DrawMesh(*buffers, item.range.firstIndex, item.range.indexCount);
    }
}

const Material* RenderSystem::MaterialFor(LineRenderer& line) {
    if (auto m = line.SharedMaterial()) return m.get();
    auto& s = *state;
    if (!s.lineMaterial) {
        s.lineMaterial = std::make_shared<Material>(Shader::Find("Atelier/Line"));
        s.lineMaterial->name = "Default-Line";
    }
    return s.lineMaterial.get();
}

const Material* RenderSystem::MaterialFor(ParticleSystem& ps) {
    auto& s = *state;
    int kind = static_cast<int>(ps.sprite);
    if (!s.sprites[kind]) s.sprites[kind] = MakeSprite(ps.sprite);
    if (auto m = ps.SharedMaterial()) {
        if (!m->HasProperty("_MainTex")) m->SetMainTexture(s.sprites[kind]);
        return m.get();
    }
    auto& slot = s.particleMaterials[kind][ps.additive ? 1 : 0];
    if (!slot) {
        slot = std::make_shared<Material>(
            Shader::Find(ps.additive ? "Atelier/ParticleAdditive" : "Atelier/Particle"));
        slot->name = "Default-Particle";
        slot->SetMainTexture(s.sprites[kind]);
    }
    return slot.get();
}

void RenderSystem::DrawUI(Vec2 screen) {
    auto lists = ui::CollectUIDrawLists();
    if (lists.empty()) return;
    auto shader = Shader::Find("Atelier/UI");
    auto* program = shader ? gldev::PrepareProgram(*shader, 0) : nullptr;
    if (!program) return;
    auto& s = *state;
    if (!s.uiVao || s.uiGeneration != gl::Generation()) {
        s.uiGeneration = gl::Generation();
        s.uiVboCapacity = s.uiIboCapacity = 0;
        gl::glGenVertexArrays(1, &s.uiVao);
        gl::glGenBuffers(1, &s.uiVbo);
        gl::glGenBuffers(1, &s.uiIbo);
        gl::glBindVertexArray(s.uiVao);
        gl::glBindBuffer(GL_ARRAY_BUFFER, s.uiVbo);
        gl::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.uiIbo);
        constexpr GLsizei stride = sizeof(ui::UIVertex);
        auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
        gl::glEnableVertexAttribArray(0);
        gl::glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                                  at(offsetof(ui::UIVertex, pos)));
        gl::glEnableVertexAttribArray(2);
        gl::glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(ui::UIVertex, uv)));
        gl::glEnableVertexAttribArray(4);
        gl::glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride,
                                  at(offsetof(ui::UIVertex, color)));
        gl::glBindVertexArray(0);
    }
    gldev::BindTarget(nullptr);
    gldev::ApplyPassState(shader->Pass(0));
    gl::glUseProgram(program->id);
    Mat4 ortho = glm::ortho(0.f, screen.x, 0.f, screen.y, -1.f, 1.f);
    if (program->matP >= 0) gl::glUniformMatrix4fv(program->matP, 1, GL_FALSE, &ortho[0][0]);
    GLint texLoc = -1;
    for (auto& u : program->materialUniforms)
        if (u.name == "_MainTex") texLoc = u.location;
    if (texLoc >= 0) gl::glUniform1i(texLoc, 0);
    gl::glActiveTexture(GL_TEXTURE0);
    gl::glBindVertexArray(s.uiVao);
    auto grow = [](GLenum target, size_t bytes, const void* data, size_t& capacity) {
        if (bytes > capacity) {
            capacity = std::max(bytes, capacity * 2);
            gl::glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
            ++Stats().bufferAllocations;
        } else {
            ++Stats().bufferUpdates;
        }
        gl::glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
    };
    for (const ui::UIDrawList* list : lists) {
        if (!list || list->vertices.empty() || list->indices.empty()) continue;
        gl::glBindBuffer(GL_ARRAY_BUFFER, s.uiVbo);
        grow(GL_ARRAY_BUFFER, list->vertices.size() * sizeof(ui::UIVertex), list->vertices.data(),
             s.uiVboCapacity);
        grow(GL_ELEMENT_ARRAY_BUFFER, list->indices.size() * sizeof(uint32_t), list->indices.data(),
             s.uiIboCapacity);
        for (const ui::UIBatch& batch : list->batches) {
            if (batch.indexCount == 0 ||
                size_t(batch.firstIndex) + batch.indexCount > list->indices.size())
                continue;
            GLuint tex = batch.texture ? gldev::PrepareTexture(*batch.texture)
                                       : gldev::ColorTexture(Color::White());
            gl::glActiveTexture(GL_TEXTURE0);
            gl::glBindTexture(GL_TEXTURE_2D, tex);
            gl::glDrawElements(
                GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                reinterpret_cast<const void*>(size_t(batch.firstIndex) * sizeof(uint32_t)));
            ++Stats().drawCalls;
        }
    }
    gl::glBindVertexArray(0);
}

}  // namespace platform
