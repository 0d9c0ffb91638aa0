#pragma once
// The GL side of the renderer: mirrors of meshes, textures, render textures and shader
// programs, and the shared draw path. Only the GL backend's .cpp files include this.
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/gl_api.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/render_texture.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"

namespace platform::gldev {

// What every draw of a camera (or of an immediate draw) shares.
struct DrawState {
    Mat4 view{1};
    Mat4 projection{1};
    Vec3 cameraPosition{0, 0, 0};
    int lightCount = 0;
    Vec4 lightDir[4] = {};
    Vec4 lightColor[4] = {};
    Vec4 ambientSky{0};
    Vec4 ambientGround{0};
    Vec4 rim{0};
    Vec4 fogColor{0};   // a = 1 when fog is on
    Vec4 fogParams{0};  // start, 1 / (end - start)
    float time = 0;
    // Exposure and shoulder start; the default leaves colours as lit (immediate draws).
    Vec4 toneParams{1, 1, 0, 0};
    // The key light's shadow map (0: none), see kCommon for the parameters.
    GLuint shadowTexture = 0;
    Mat4 worldToShadow{1};
    Vec4 shadowParams{0};
    Vec4 shadowColor{1};
    bool receiveShadows = true;  // per draw
};

struct MeshBuffers {
    GLuint vao = 0, vbo = 0, ibo = 0;
    size_t vboCapacity = 0, iboCapacity = 0;  // bytes
    uint64_t version = 0;
    GLsizei indexCount = 0;
    GLsizei shadowCount = 0;  // Mesh::shadowIndices, stored after the drawn ones (0: none)
    GLenum indexType = GL_UNSIGNED_SHORT;
    uint64_t generation = 0;
    // Bone indices and weights, a second stream only skinned meshes have.
    GLuint skinVbo = 0;
    size_t skinCapacity = 0;
    bool hasSkin = false;
    // Vertex bounds (min, max), taken while uploading.
    Vec3 boundsMin{0}, boundsMax{0};
    ~MeshBuffers();
};

struct TargetObject {
    GLuint texture = 0, framebuffer = 0, depth = 0;
    WrapMode wrap = WrapMode::Clamp;
    FilterMode filter = FilterMode::Bilinear;
    uint64_t generation = 0;
    ~TargetObject();
};

struct Program {
    struct Uniform {
        std::string name;
        GLint location;
        GLenum type;
    };
    GLuint id = 0;
    bool failed = false;
    uint64_t generation = 0;
    GLint objectToWorld = -1, worldToObject = -1, matV = -1, matP = -1, matVP = -1, matMVP = -1;
    GLint cameraPos = -1, time = -1, lightCount = -1, lightDir = -1, lightColor = -1;
    GLint ambientSky = -1, ambientGround = -1, rim = -1, fogColor = -1, fogParams = -1;
    GLint toneParams = -1, shadowParams = -1, shadowColor = -1, worldToShadow = -1;
    GLint shadowMap = -1, bones = -1;
    std::vector<Uniform> materialUniforms;  // everything the material feeds
    ~Program();
};

// Uploads the mesh when its version changed; null when there is nothing to draw.
MeshBuffers* PrepareMesh(const Mesh& mesh);
// Uploads the texture when its version changed; returns the texture object. keepCpuCopy:
// the texels stay even if the texture asks to drop them (the UI atlas copies them later).
GLuint PrepareTexture(const Texture& texture, bool keepCpuCopy = false);
// The GPU side of a render texture; null when it is not allocated in this context.
TargetObject* TargetOf(const RenderTexture& rt);
bool CreateTarget(RenderTexture& rt);
// Compiled program of a shader pass, plain or skinned (SKINNED defined, bone inputs at
// locations 5 and 6), with the key light's shadow lookup or without it (NO_SHADOW defined:
// ShadowVisibility is 1 and samples nothing, for draws no shadow can reach; the software
// renderer runs both sides of a branch, so a uniform cannot skip the taps); null (logged
// once) when it does not compile.
Program* PrepareProgram(const Shader& shader, int pass, bool skinned = false,
                        bool shadowLookup = true);

// Binds a render texture's framebuffer (null: the screen) and sets the viewport to it.
void BindTarget(const RenderTexture* target);
Vec2 ScreenSize();

void ApplyPassState(const ShaderPass& pass);
// Uses the program and sets every engine, object and material uniform.
void BindMaterial(Program& program, const Shader& shader, const Material& material,
                  const DrawState& state, const Mat4& model);
// Bone palette rows (three per bone) of a skinned draw, after BindMaterial.
void SetBones(const Program& program, const Vec4* rows, int rowCount);
// Texture unit of the shadow map; materials' samplers use the units below it.
inline constexpr GLint kShadowUnit = 7;
// Draws indices [first, first + count) clipped to the uploaded ones; count 0: all.
void DrawMesh(const MeshBuffers& buffers, uint32_t first = 0, uint32_t count = 0);
// Draws the mesh's shadow-caster triangles (its shadowIndices, or every index without them).
void DrawCaster(const MeshBuffers& buffers);

// Plain textures for unset samplers.
GLuint ColorTexture(Color color);
// A 1x1 depth texture at the far plane, for shadow samplers when there is no map.
GLuint EmptyShadowTexture();
// Linear filtering with depth comparison, on the bound depth texture.
void SetShadowSampling();

}  // namespace platform::gldev
