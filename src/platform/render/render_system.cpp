// The frame's drawing, step 8:
//   1 gather renderers and lights from the scene (active, enabled), with their meshes
//     uploaded, skinned palettes updated and world bounds known
//   2 per camera in depth order: the key light's shadow map, then into the multisampled
//     scene: clear, opaque queue, transparent queue back to front
//   3 the post pass (resolve, grade, vignette) to the screen
//   4 the UI draw lists over everything
#include "platform/render/render_system.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/camera/camera.h"
#include "platform/core/backend.h"
#include "platform/core/node.h"
#include "platform/core/process.h"
#include "platform/render/gl_device.h"
#include "platform/render/gl_frame.h"
#include "platform/render/graphics.h"
#include "platform/render/light.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/shaders/builtin_shaders.h"
#include "platform/render/shadow_fit.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/ui_atlas.h"
#include "platform/render/ui_batch.h"
#include "platform/ui/ui_draw_list.h"

namespace platform {
namespace {

GpuStats& StatsState() {
    static GpuStats stats;
    AddProcessReset(&stats, [] { stats = GpuStats{}; });
    return stats;
}

PassTimes& PassState() {
    static PassTimes passes;
    AddProcessReset(&passes, [] { passes = PassTimes{}; });
    return passes;
}

// Adds the time since the last lap to a part of PassTimes, after the GPU is done with it.
struct PassClock {
    double last = 0;
    static double Now() {
        using namespace std::chrono;
        return double(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count()) / 1e3;
    }
    void Start() {
        if (PassState().enabled) last = Now();
    }
    void Lap(double PassTimes::*part) {
        PassTimes& p = PassState();
        if (!p.enabled) return;
        gl::glFinish();
        double now = Now();
        p.*part += now - last;
        last = now;
    }
};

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

// A renderer ready to draw this frame: its mesh on the GPU and its world bounds.
struct Drawable {
    Renderer* renderer;
    const Mesh* mesh;
    gldev::MeshBuffers* buffers;
    Mat4 model;
    Vec3 lo, hi;                     // world bounds
    const std::vector<Vec4>* bones;  // palette rows when the GPU skins it
    int layer;
    bool castShadows;
    // Its bounds hold everything it draws (not so for particles and lines, which the
    // vertex shader widens), so a camera may skip it when they are out of view.
    bool boundsHoldIt;
};

struct DrawItem {
    const Drawable* drawable;
    Mesh::SubMesh range;  // count 0: every index
    const Material* material;
    int pass;
    int queue;
    int sortingOrder;
    float depth;  // of the bounds' centre along the camera's forward axis
    uint32_t order;  // gather order: ties keep it, without stable_sort's buffer
};

// Whether a world box can put a fragment inside clip space: false when all its corners lie
// outside one plane of the clip volume. Conservative, so skipping a box it rejects changes
// no pixel.
bool BoxInClip(const Mat4& worldToClip, const Vec3& lo, const Vec3& hi) {
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (int k = 0; k < 8; ++k) {
        Vec4 p = worldToClip * Vec4((k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y,
                                    (k & 4) ? hi.z : lo.z, 1);
        for (int a = 0; a < 3; ++a) {
            outside[a * 2] += p[a] < -p.w;
            outside[a * 2 + 1] += p[a] > p.w;
        }
    }
    return std::none_of(std::begin(outside), std::end(outside), [](int n) { return n == 8; });
}

// Whether a world box spans less than `clipWidth` of clip space along both x and y (the
// shadow map's texels across the light, in clip units).
bool NarrowerInClip(const Mat4& worldToClip, const Vec3& lo, const Vec3& hi, float clipWidth) {
    const Vec3 half = (hi - lo) * 0.5f;
    const Mat4& m = worldToClip;
    const float hx =
        std::abs(m[0][0]) * half.x + std::abs(m[1][0]) * half.y + std::abs(m[2][0]) * half.z;
    const float hy =
        std::abs(m[0][1]) * half.x + std::abs(m[1][1]) * half.y + std::abs(m[2][1]) * half.z;
    return 2 * std::max(hx, hy) < clipWidth;
}

Vec4 ToVec4(Color c, float a) {
    return Vec4(c.r, c.g, c.b, a);
}

}  // namespace

struct RenderSystem::State {
    std::vector<Renderer*> renderers;
    std::vector<Light*> lights;
    std::vector<Camera*> cameras;
    std::vector<Drawable> drawables;
    std::vector<DrawItem> items;
    std::vector<std::pair<Vec3, Vec3>> casterBoxes;
    // This camera's shadow map: the casters drawn into it, in light space, and how far
    // across and along the light a shadow reaches past them (filter, normal offset, bias).
    std::vector<std::pair<Vec3, Vec3>> drawnCasters;
    Mat4 toLight{1};
    float shadowReach = 0;
    Light* shadowLight = nullptr;
    gldev::FrameTarget frame;
    gldev::ShadowTarget shadow;
    bool sceneTargetBound = false;  // cameras draw into frame, not the screen
    ShaderPtr casterShader;
    Material casterMaterial;
    ShaderPtr postShader;
    GLuint emptyVao = 0;
    uint64_t emptyVaoGeneration = 0;
    PassClock clock;
    MaterialPtr lineMaterial;
    MaterialPtr particleMaterials[3][2];  // sprite × additive
    TexturePtr sprites[3];
    // UI buffers, grown by doubling and reused every frame.
    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
    size_t uiVboCapacity = 0, uiIboCapacity = 0;
    uint64_t uiGeneration = 0;
    gldev::UIAtlas uiAtlas;
    // This frame's UI: every list's vertices and indices, the runs they make, the draws.
    std::vector<ui::UIVertex> uiVertices;
    std::vector<uint32_t> uiIndices, uiDrawIndices;
    std::vector<gldev::UIRun> uiRuns;
    std::vector<gldev::UIDraw> uiDraws;
    std::vector<std::pair<uint32_t, uint32_t>> uiRanges;  // first index and count per draw

    ~State() {
        if (emptyVao && gl::IsLoaded() && emptyVaoGeneration == gl::Generation())
            gl::glDeleteVertexArrays(1, &emptyVao);
        if (uiVao && gl::IsLoaded() && uiGeneration == gl::Generation()) {
            gl::glDeleteVertexArrays(1, &uiVao);
            gl::glDeleteBuffers(1, &uiVbo);
            gl::glDeleteBuffers(1, &uiIbo);
        }
    }
};

RenderSystem::RenderSystem() : state(std::make_unique<State>()) {
    ShaderPass caster;
    caster.source = shaders::kShadowCaster;
    caster.cull = CullMode::Off;  // open and single-sided models cast from both sides
    state->casterShader = Shader::Create("Atelier/ShadowCaster", caster);
    state->casterMaterial = Material(state->casterShader);
    ShaderPass post;
    post.source = shaders::kPost;
    post.zTest = false;
    post.zWrite = false;
    post.cull = CullMode::Off;
    state->postShader = Shader::Create("Atelier/Post", post);
}
RenderSystem::~RenderSystem() = default;

GpuStats& RenderSystem::Stats() {
    return StatsState();
}

PassTimes& RenderSystem::Passes() {
    return PassState();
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

// Lights that reach this layer, at most four, in scene order, except that the key light
// comes first when it casts this frame's shadow (the lit shader shadows light 0 only).
// Returns whether light 0 is the shadow light.
bool FillLights(gldev::DrawState& ds, const std::vector<Light*>& lights, int layer,
                const Light* shadowLight) {
    ds.lightCount = 0;
    auto put = [&](const Light* l) {
        ds.lightDir[ds.lightCount] = Vec4(l->Direction(), 0);
        ds.lightColor[ds.lightCount] = Vec4(l->color.r, l->color.g, l->color.b, 1) * l->intensity;
        ++ds.lightCount;
    };
    bool keyFirst = shadowLight && shadowLight->Lights(layer);
    if (keyFirst) put(shadowLight);
    for (Light* l : lights) {
        if (ds.lightCount >= Light::kMaxLights) break;
        if (l == shadowLight && keyFirst) continue;
        if (!l->Lights(layer)) continue;
        put(l);
    }
    return keyFirst;
}

bool CastsShadows(const Renderer& r) {
    if (!r.castShadows) return false;
    for (const auto& m : r.SharedMaterials())
        if (m && m->shader && m->shader->castShadows) return true;
    return false;
}

}  // namespace

void RenderSystem::RenderFrame() {
    Backend* backend = Engine::Get().GetBackend();
    if (!backend || !backend->HasGraphics() || !Graphics::HasGPU()) return;
    auto& s = *state;
    auto& stats = Stats();
    ++stats.framesRendered;
    {
        PassTimes& p = PassState();
        p = PassTimes{.enabled = p.enabled};
        s.clock.Start();
    }

    // 1 gather
    CollectScene(s.renderers, s.lights);
    s.cameras.clear();
    for (Camera* c : Camera::All())
        if (c && c->IsActiveAndEnabled()) s.cameras.push_back(c);
    std::stable_sort(s.cameras.begin(), s.cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    // Every camera covers the whole screen, so one that clears colour hides all drawn
    // before it: they are not drawn at all (the carving stage's camera over the shop's).
    for (size_t i = s.cameras.size(); i-- > 1;)
        if (s.cameras[i]->clearColor) {
            s.cameras.erase(s.cameras.begin(), s.cameras.begin() + static_cast<ptrdiff_t>(i));
            break;
        }
    s.shadowLight = nullptr;
    for (Light* l : s.lights)
        if (l->shadows != LightShadows::None) {
            s.shadowLight = l;
            break;
        }
    GatherDrawables();
    s.clock.Lap(&PassTimes::gather);

    Vec2 screen = gldev::ScreenSize();
    gldev::BindTarget(nullptr);
    gl::glDisable(GL_SCISSOR_TEST);
    gl::glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl::glDepthMask(GL_TRUE);
    if (s.cameras.empty()) {
        const Color c = settings.screenWithoutCamera;
        gl::glClearColor(c.r, c.g, c.b, 1);
        gl::glClearDepth(1);
        gl::glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // 2 cameras, into the multisampled scene when the driver gives us one
    s.sceneTargetBound =
        !s.cameras.empty() && gldev::EnsureFrameTarget(s.frame, static_cast<int>(screen.x),
                                                       static_cast<int>(screen.y),
                                                       quality.msaaSamples);
    for (Camera* cam : s.cameras) DrawCamera(*cam);

    // 3 post, 4 UI
    if (s.sceneTargetBound) FinishFrame(screen);
    s.sceneTargetBound = false;
    s.clock.Lap(&PassTimes::post);
    DrawUI(screen);
    s.clock.Lap(&PassTimes::ui);
    gldev::BindTarget(Graphics::ActiveRenderTarget());
}

void RenderSystem::GatherDrawables() {
    auto& s = *state;
    s.drawables.clear();
    // Blended particles sort for the first camera that draws.
    Vec3 viewPos(0), viewFwd(0, 0, 1);
    if (!s.cameras.empty()) {
        viewPos = s.cameras[0]->GetNode()->Position();
        viewFwd = s.cameras[0]->GetNode()->Forward();
    }
    for (Renderer* r : s.renderers) {
        Node* node = r->GetNode();
        Drawable d{r, nullptr, nullptr, Mat4(1), Vec3(0), Vec3(0), nullptr, node->layer, false, false};
        SkinnedMeshRenderer* skinned = nullptr;
        if (auto* line = dynamic_cast<LineRenderer*>(r)) {
            d.mesh = &line->BuildMesh();
        } else if (auto* ps = dynamic_cast<ParticleSystem*>(r)) {
            d.mesh = &ps->BuildMesh(viewPos, viewFwd);
            if (ps->ParticleCount() == 0) continue;
        } else if (auto* smr = dynamic_cast<SkinnedMeshRenderer*>(r)) {
            if (!smr->sharedMesh) continue;
            smr->UpdatePalette();
            skinned = smr;
            d.model = node->LocalToWorld();
            if (smr->SkinsOnGpu()) {
                d.mesh = smr->sharedMesh.get();
                d.bones = &smr->PaletteRows();
            } else {
                d.mesh = &smr->CpuSkinnedMesh();
            }
            d.castShadows = CastsShadows(*r);
            d.boundsHoldIt = true;
        } else if (dynamic_cast<MeshRenderer*>(r)) {
            auto* filter = node->GetComponent<MeshFilter>();
            if (!filter || !filter->sharedMesh) continue;
            d.mesh = filter->sharedMesh.get();
            d.model = node->LocalToWorld();
            d.castShadows = CastsShadows(*r);
            d.boundsHoldIt = true;
        } else {
            continue;
        }
        d.buffers = gldev::PrepareMesh(*d.mesh);
        if (!d.buffers) continue;
        if (skinned && d.bones) {
            std::tie(d.lo, d.hi) = skinned->WorldBounds();
        } else {
            std::tie(d.lo, d.hi) = TransformBounds(d.model, d.buffers->boundsMin, d.buffers->boundsMax);
        }
        s.drawables.push_back(d);
    }
}

void RenderSystem::DrawShadowMap(Camera& cam, gldev::DrawState& ds) {
    auto& s = *state;
    Light* light = s.shadowLight;
    s.drawnCasters.clear();
    if (!light) return;
    s.casterBoxes.clear();
    for (const Drawable& d : s.drawables)
        if (d.castShadows && light->Lights(d.layer)) s.casterBoxes.emplace_back(d.lo, d.hi);
    if (s.casterBoxes.empty()) return;

    // The part of the view that shows shadows: from the near plane to shadowDistance.
    float nearZ = cam.nearClipPlane;
    float farZ = std::clamp(settings.shadowDistance, nearZ + 0.01f, cam.farClipPlane);
    Vec3 corners[8];
    for (int c = 0; c < 8; ++c)
        corners[c] = cam.ViewportToWorldPoint(
            Vec3(float(c & 1), float((c >> 1) & 1), (c & 4) ? farZ : nearZ));
    int size = quality.shadowMapSize;
    ShadowBox box = FitShadowBox(light->Direction(), corners, s.casterBoxes, size);
    if (!box.valid || !gldev::EnsureShadowTarget(s.shadow, size)) return;

    gl::glBindFramebuffer(GL_FRAMEBUFFER, s.shadow.fbo);
    gl::glViewport(0, 0, s.shadow.size, s.shadow.size);
    gl::glDepthMask(GL_TRUE);
    gl::glClearDepth(1);
    gl::glClear(GL_DEPTH_BUFFER_BIT);
    // Slope-scaled offset: grazing faces need more than the constant bias gives them.
    gl::glEnable(GL_POLYGON_OFFSET_FILL);
    gl::glPolygonOffset(1.5f, 2.0f);
    gldev::DrawState casterState;
    casterState.projection = box.worldToClip;
    // A caster narrower across the light than the filter's taps reach (a gem set in a heel)
    // leaves at most a faint smudge in the blur: it is not drawn.
    const float tinyCaster =
        2 * std::max(settings.shadowSoftness, 0.f) * 2.f / float(s.shadow.size);
    const Shader& shader = *s.casterShader;
    gldev::ApplyPassState(shader.Pass(0));
    s.toLight = LightRotation(light->Direction());
    // The taps' radius, a texel of bilinear footprint each side, the normal offset
    // (1.5 texels, below) and the depth bias, with a texel to spare.
    s.shadowReach = (std::max(settings.shadowSoftness, 0.f) + 5) * box.texelWorld;
    for (const Drawable& d : s.drawables) {
        if (!d.castShadows || !light->Lights(d.layer)) continue;
        // Casters the fitted box leaves out (beyond the view's reach) draw nothing into it.
        if (!BoxInClip(box.worldToClip, d.lo, d.hi)) continue;
        if (NarrowerInClip(box.worldToClip, d.lo, d.hi, tinyCaster)) continue;
        auto* program = gldev::PrepareProgram(shader, 0, d.bones != nullptr);
        if (!program) continue;
        gldev::BindMaterial(*program, shader, s.casterMaterial, casterState, d.model);
        if (d.bones)
            gldev::SetBones(*program, d.bones->data(), static_cast<int>(d.bones->size()));
        gldev::DrawCaster(*d.buffers);
        ++Stats().shadowDrawCalls;
        s.drawnCasters.push_back(TransformBounds(s.toLight, d.lo, d.hi));
    }
    gl::glDisable(GL_POLYGON_OFFSET_FILL);

    ds.shadowTexture = s.shadow.depthTexture;
    ds.worldToShadow = box.worldToShadow;
    ds.shadowParams = Vec4(1, 1.f / s.shadow.size, settings.shadowSoftness, box.texelWorld * 1.5f);
    Color c = Lerp(Color::White(), settings.shadowColor, std::clamp(light->shadowStrength, 0.f, 1.f));
    ds.shadowColor = Vec4(c.r, c.g, c.b, 1);
}

bool RenderSystem::ShadowCanReach(const Vec3& lo, const Vec3& hi) const {
    const auto& s = *state;
    if (!maskShadowReceivers) return true;
    // Not a structured binding: clang 14 (the browser and sanitizer builds) cannot capture one.
    const auto reach = TransformBounds(s.toLight, lo, hi);
    const Vec3 rlo = reach.first, rhi = reach.second;
    const float m = s.shadowReach;
    // The map holds only these casters; elsewhere it is clear, and a receiver compares lit.
    // A caster shadows a point only across the light from it and nearer to the light.
    return std::any_of(s.drawnCasters.begin(), s.drawnCasters.end(), [&](const auto& c) {
        return c.first.x <= rhi.x + m && c.second.x >= rlo.x - m && c.first.y <= rhi.y + m &&
               c.second.y >= rlo.y - m && c.first.z <= rhi.z + m;
    });
}

void RenderSystem::BindScene() {
    auto& s = *state;
    if (s.sceneTargetBound) {
        gl::glBindFramebuffer(GL_FRAMEBUFFER, s.frame.SceneFbo());
        gl::glViewport(0, 0, s.frame.width, s.frame.height);
    } else {
        gldev::BindTarget(nullptr);
    }
}

void RenderSystem::DrawCamera(Camera& cam) {
    auto& s = *state;
    gldev::DrawState ds;
    ds.view = cam.ViewMatrix();
    ds.projection = cam.ProjectionMatrix();
    ds.cameraPosition = cam.GetNode()->Position();
    ds.time = static_cast<float>(GetTime().time);
    ds.ambientSky = ToVec4(settings.ambientSky, settings.ambientIntensity);
    ds.ambientGround = ToVec4(settings.ambientGround, 1);
    ds.rim = ToVec4(settings.rimColor, settings.rimStrength);
    ds.toneParams = Vec4(settings.exposure, settings.toneShoulder, 0, 0);
    if (settings.fog) {
        ds.fogColor = ToVec4(settings.fogColor, 1);
        ds.fogParams = Vec4(settings.fogStart,
                            1.f / std::max(1e-3f, settings.fogEnd - settings.fogStart), 0, 0);
    }
    DrawShadowMap(cam, ds);
    s.clock.Lap(&PassTimes::shadow);

    BindScene();
    gl::glDisable(GL_SCISSOR_TEST);
    gl::glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl::glDepthMask(GL_TRUE);
    gl::glClearDepth(1);
    if (cam.clearColor) {
        Color c = cam.backgroundColor;
        gl::glClearColor(c.r, c.g, c.b, 1);
        gl::glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        gl::glClear(GL_DEPTH_BUFFER_BIT);
    }

    s.items.clear();
    Vec3 forward = cam.GetNode()->Forward();
    const Mat4 worldToClip = ds.projection * ds.view;
    auto add = [&](const Drawable& d, Mesh::SubMesh range, const Material* m) {
        if (!m || !m->shader) return;
        float depth = glm::dot((d.lo + d.hi) * 0.5f - ds.cameraPosition, forward);
        for (int pass = 0; pass < m->shader->PassCount(); ++pass)
            s.items.push_back({&d, range, m, pass, m->RenderQueue(), d.renderer->sortingOrder,
                               depth, static_cast<uint32_t>(s.items.size())});
    };
    for (const Drawable& d : s.drawables) {
        if (d.layer < 0 || d.layer > 31 || !((cam.cullingMask >> d.layer) & 1u)) continue;
        if (d.boundsHoldIt && !BoxInClip(worldToClip, d.lo, d.hi)) continue;  // outside the view
        if (auto* line = dynamic_cast<LineRenderer*>(d.renderer)) {
            add(d, {}, MaterialFor(*line));
        } else if (auto* ps = dynamic_cast<ParticleSystem*>(d.renderer)) {
            add(d, {}, MaterialFor(*ps));
        } else {
            const auto& slots = d.renderer->SharedMaterials();
            for (size_t i = 0; i < slots.size(); ++i) {
                Mesh::SubMesh range;
                if (!d.mesh->subMeshes.empty())
                    range = d.mesh->subMeshes[std::min(i, d.mesh->subMeshes.size() - 1)];
                add(d, range, slots[i].get());
            }
        }
    }
    // Opaque by shader (fewer program switches), transparent back to front.
    std::sort(s.items.begin(), s.items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.queue >= 2500) {
            if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
            if (a.depth != b.depth) return a.depth > b.depth;
        } else if (a.material->shader.get() != b.material->shader.get()) {
            return a.material->shader.get() < b.material->shader.get();
        }
        return a.order < b.order;
    });
    bool transparent = false;
    for (auto& item : s.items) {
        if (item.queue >= 2500 && !transparent) {
            transparent = true;
            s.clock.Lap(&PassTimes::opaque);
        }
        const Drawable& d = *item.drawable;
        bool keyFirst = FillLights(ds, s.lights, d.layer, s.shadowLight);
        ds.receiveShadows = keyFirst && d.renderer->receiveShadows && ds.shadowTexture &&
                            (!d.boundsHoldIt || ShadowCanReach(d.lo, d.hi));
        auto* program = gldev::PrepareProgram(*item.material->shader, item.pass,
                                              d.bones != nullptr, ds.receiveShadows);
        if (!program) continue;
        if (ds.receiveShadows && program->shadowMap >= 0) ++Stats().shadowLookupDraws;
        gldev::ApplyPassState(item.material->shader->Pass(item.pass));
        gldev::BindMaterial(*program, *item.material->shader, *item.material, ds, d.model);
        if (d.bones) gldev::SetBones(*program, d.bones->data(), static_cast<int>(d.bones->size()));
        gldev::DrawMesh(*d.buffers, item.range.firstIndex, item.range.indexCount);
    }
    s.clock.Lap(transparent ? &PassTimes::transparent : &PassTimes::opaque);
}

void RenderSystem::FinishFrame(Vec2 screen) {
    auto& s = *state;
    gldev::Resolve(s.frame);
    gldev::BindTarget(nullptr);
    auto* program = gldev::PrepareProgram(*s.postShader, 0);
    if (!program) {
        // Without the post pass the picture still reaches the screen, ungraded.
        gl::glBindFramebuffer(GL_READ_FRAMEBUFFER, s.frame.resolveFbo);
        gl::glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        gl::glBlitFramebuffer(0, 0, s.frame.width, s.frame.height, 0, 0, s.frame.width,
                              s.frame.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        gldev::BindTarget(nullptr);
        return;
    }
    if (!s.emptyVao || s.emptyVaoGeneration != gl::Generation()) {
        gl::glGenVertexArrays(1, &s.emptyVao);
        s.emptyVaoGeneration = gl::Generation();
    }
    gldev::ApplyPassState(s.postShader->Pass(0));
    gl::glUseProgram(program->id);
    gl::glActiveTexture(GL_TEXTURE0);
    gl::glBindTexture(GL_TEXTURE_2D, s.frame.resolveTexture);
    Vec4 grade(settings.saturation, settings.vibrance, std::clamp(settings.vignette, 0.f, 1.f), 0);
    Vec4 tint = ToVec4(settings.gradeTint, 1);
    Vec4 size(screen.x, screen.y, 0, 0);
    for (const auto& u : program->materialUniforms) {
        if (u.name == "_MainTex") gl::glUniform1i(u.location, 0);
        if (u.name == "_GradeParams") gl::glUniform4fv(u.location, 1, &grade[0]);
        if (u.name == "_GradeTint") gl::glUniform4fv(u.location, 1, &tint[0]);
        if (u.name == "_ScreenSize") gl::glUniform4fv(u.location, 1, &size[0]);
    }
    gl::glBindVertexArray(s.emptyVao);
    gl::glDrawArrays(GL_TRIANGLES, 0, 3);
    gl::glBindVertexArray(0);
    ++Stats().drawCalls;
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
    if (batchUI) s.uiAtlas.BeginFrame();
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
    // One buffer for every list: batches of one texture join across canvases too.
    s.uiVertices.clear();
    s.uiIndices.clear();
    s.uiRuns.clear();
    auto valid = [](const ui::UIDrawList& list, const ui::UIBatch& batch) {
        return batch.indexCount > 0 &&
               size_t(batch.firstIndex) + batch.indexCount <= list.indices.size();
    };
    auto span = [](const ui::UIDrawList& list, const ui::UIBatch& batch) {
        const auto first = list.indices.begin() + batch.firstIndex;
        return std::minmax_element(first, first + batch.indexCount);
    };
    for (const ui::UIDrawList* list : lists) {
        if (!list || list->vertices.empty() || list->indices.empty()) continue;
        const auto base = static_cast<uint32_t>(s.uiVertices.size());
        s.uiVertices.insert(s.uiVertices.end(), list->vertices.begin(), list->vertices.end());
        // Atlas coordinates are written into the vertices, so a list whose batches share
        // vertices (the canvases never build one) keeps its own textures.
        bool ownVertices = batchUI;
        int64_t below = -1;
        for (const ui::UIBatch& batch : list->batches) {
            if (!valid(*list, batch) || !ownVertices) continue;
            const auto [lo, hi] = span(*list, batch);
            ownVertices = int64_t(*lo) > below;
            below = *hi;
        }
        for (const ui::UIBatch& batch : list->batches) {
            if (!valid(*list, batch)) continue;
            const auto first = list->indices.begin() + batch.firstIndex;
            const auto last = first + batch.indexCount;
            const auto [lo, hi] = span(*list, batch);
            if (*hi >= list->vertices.size()) continue;
            const size_t v0 = base + *lo, v1 = base + *hi + 1;
            gldev::UIAtlas::Place place;
            if (ownVertices) place = s.uiAtlas.PlaceOf(batch.texture);
            if (place.inAtlas && batch.texture) {
                // Clamping is what the border repeats, up to half a texel past the rim.
                const Vec2 slack(0.5f / float(batch.texture->Width()),
                                 0.5f / float(batch.texture->Height()));
                bool inside = true;
                for (size_t v = v0; v < v1 && inside; ++v) {
                    const Vec2 uv = s.uiVertices[v].uv;
                    inside = uv.x >= -slack.x && uv.x <= 1 + slack.x && uv.y >= -slack.y &&
                             uv.y <= 1 + slack.y;
                }
                if (!inside) place = {};
            }
            if (place.inAtlas) {
                for (size_t v = v0; v < v1; ++v)
                    s.uiVertices[v].uv = s.uiVertices[v].uv * place.scale + place.offset;
            } else {
                place.id = batch.texture ? gldev::PrepareTexture(*batch.texture)
                                         : gldev::ColorTexture(Color::White());
            }
            gldev::UIBox bounds{s.uiVertices[v0].pos, s.uiVertices[v0].pos};
            for (size_t v = v0 + 1; v < v1; ++v) {
                bounds.min = glm::min(bounds.min, s.uiVertices[v].pos);
                bounds.max = glm::max(bounds.max, s.uiVertices[v].pos);
            }
            s.uiRuns.push_back({place.id, bounds, static_cast<uint32_t>(s.uiIndices.size()),
                                batch.indexCount});
            for (auto it = first; it != last; ++it) s.uiIndices.push_back(base + *it);
        }
    }
    if (batchUI) {
        gldev::GroupUIRuns(s.uiRuns, s.uiDraws);
    } else {
        s.uiDraws.resize(s.uiRuns.size());
        for (uint32_t i = 0; i < s.uiRuns.size(); ++i) {
            s.uiDraws[i].texture = s.uiRuns[i].texture;
            s.uiDraws[i].runs.assign(1, i);
        }
    }
    if (s.uiDraws.empty()) {
        gl::glBindVertexArray(0);
        return;
    }
    // The draws' indices one after another, each draw's runs in its order.
    s.uiDrawIndices.clear();
    auto& ranges = s.uiRanges;
    ranges.clear();
    for (const gldev::UIDraw& d : s.uiDraws) {
        const auto first = static_cast<uint32_t>(s.uiDrawIndices.size());
        for (uint32_t r : d.runs) {
            const gldev::UIRun& run = s.uiRuns[r];
            s.uiDrawIndices.insert(s.uiDrawIndices.end(), s.uiIndices.begin() + run.firstIndex,
                                   s.uiIndices.begin() + run.firstIndex + run.indexCount);
        }
        ranges.emplace_back(first, static_cast<uint32_t>(s.uiDrawIndices.size()) - first);
    }
    gl::glBindBuffer(GL_ARRAY_BUFFER, s.uiVbo);
    grow(GL_ARRAY_BUFFER, s.uiVertices.size() * sizeof(ui::UIVertex), s.uiVertices.data(),
         s.uiVboCapacity);
    grow(GL_ELEMENT_ARRAY_BUFFER, s.uiDrawIndices.size() * sizeof(uint32_t),
         s.uiDrawIndices.data(), s.uiIboCapacity);
    gl::glActiveTexture(GL_TEXTURE0);
    for (size_t i = 0; i < s.uiDraws.size(); ++i) {
        gl::glBindTexture(GL_TEXTURE_2D, s.uiDraws[i].texture);
        const auto offset = size_t(ranges[i].first) * sizeof(uint32_t);
        gl::glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(ranges[i].second), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(offset));
        ++Stats().drawCalls;
        ++Stats().uiDrawCalls;
    }
    gl::glBindVertexArray(0);
}

}  // namespace platform
