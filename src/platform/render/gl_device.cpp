// GL mirrors of the CPU-side resources and the shared draw path.
//   1 mesh buffers (interleaved, grown by doubling for dynamic meshes)
//   2 textures and render targets
//   3 shader programs and uniform reflection
//   4 pass state, material binding, drawing
#include "platform/render/gl_device.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string_view>

#include "platform/core/backend.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/process.h"
#include "platform/render/render_system.h"
#include "platform/render/shaders/builtin_shaders.h"
#include "platform/render/skinning.h"

namespace platform::gldev {
namespace {

// Creates, refreshes and draws the GL copies of meshes, textures, render targets and shaders. Each
// resource keeps its GL object behind an untyped gpu.data pointer, and the Prepare calls rebuild
// it when the context generation has moved on and re-upload when the version differs. A draw
// prepares its mesh and program, sets the target and pass state, binds the material, then bones if
// skinned, and draws last. An object may be used or deleted just while its stored generation
// matches the loaded context, which is the test made here. Uploads share one scratch store and
// change GL bindings as they go.
bool Live(uint64_t generation) {
    return gl::IsLoaded() && generation == gl::Generation();
}

// One interleaved vertex as the GPU reads it. The attribute pointers set in PrepareMesh take their
// offsets and stride from this struct, so a changed field needs a matching change there and in
// kVertexInputs.
struct Vertex {
    float position[3];
    float normal[3];
    float uv0[2];
    float uv1[2];
    uint8_t color[4];
};
// 12 + 12 + 8 + 8 + 4 bytes with no padding; the size is both the attribute stride and the upload
// size per vertex.
static_assert(sizeof(Vertex) == 44);

// Clamps before scaling, so out-of-range colours saturate instead of wrapping; 0.5 gives 127.5,
// which rounds to 128.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

// Scratch space reused by every upload, so steady-state frames allocate nothing.
struct Scratch {
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices16;
    std::vector<uint32_t> indices32;
    std::vector<uint8_t> skin;  // 4 bone indices + 4 weight bytes a vertex
    // Keyed by the colour packed as RGBA bytes, see ColorTexture.
    std::map<uint32_t, TexturePtr> colorTextures;
    std::shared_ptr<TargetObject> emptyShadow;
    std::set<std::string> reported;  // log lines said once
};

// The reset assigns a fresh Scratch, which releases the cached textures and lets lines that were
// already logged be logged again.
Scratch& State() {
    static Scratch scratch;
    AddProcessReset(&scratch, [] { scratch = Scratch{}; });
    return scratch;
}

// The whole text is the key, so a message that names a mesh or shader appears once for each such
// name, not once overall.
void LogOnce(const std::string& line) {
    if (State().reported.insert(line).second) Log(line);
}

// Writes bytes into the bound buffer; allocates only when they do not fit.
void Upload(GLenum target, size_t bytes, const void* data, size_t& capacity, bool dynamic) {
    // The caller must have bound the right buffer to target, and capacity must belong to that same
    // buffer. It is a size in bytes and does not shrink when less data comes in.
    auto& stats = RenderSystem::Stats();
    if (bytes > capacity) {
        // With a capacity of 100, a dynamic buffer that needs 120 bytes grows to 200, and one that
        // needs 300 grows to 300. A static buffer gets exactly what it needs.
        size_t newCapacity = dynamic ? std::max(bytes, capacity * 2) : bytes;
        // Allocates storage without contents; the glBufferSubData below fills the part in use, so
        // both branches share one copy step.
        gl::glBufferData(target, static_cast<GLsizeiptr>(newCapacity), nullptr,
                         dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
        capacity = newCapacity;
        ++stats.bufferAllocations;
    } else {
        ++stats.bufferUpdates;
    }
    // Empty data makes no GL write, and the contents from before stay in the buffer; the index
    // counts kept by the caller decide what is drawn.
    if (bytes) gl::glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

// Sets parameters on whatever texture is bound to the active unit, so the caller binds first.
void ApplySampling(WrapMode wrap, FilterMode filter, bool mipmaps) {
    GLint w = wrap == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
    gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
    bool linear = filter == FilterMode::Bilinear;
    gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    // A mipmapped minification filter needs a full mip chain or the texture is incomplete, so
    // mipmaps may be true only where the levels have been generated. Magnification has no
    // mipmapped modes.
    GLint minFilter = linear ? (mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR)
                             : (mipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
}

// The GL side of a Texture, with the version, size and sampling last sent to GL. PrepareTexture
// compares these with the Texture to find the least work to do; the zero size makes the first
// upload of a non-empty texture allocate storage.
struct TextureObject {
    GLuint id = 0;
    uint64_t version = 0;
    int width = 0, height = 0;
    WrapMode wrap = WrapMode::Clamp;
    FilterMode filter = FilterMode::Bilinear;
    bool mipmaps = false;
    uint64_t generation = 0;
    ~TextureObject() {
        // After a context change the same id may name an unrelated object in the new context, so a
        // stale one is dropped without a GL call.
        if (Live(generation) && id) gl::glDeleteTextures(1, &id);
    }
};

// The compiled programs of one shader, indexed first by variant and then by pass. Entries stay
// null until PrepareProgram first asks for them.
struct ProgramSet {
    // plain, skinned; the same two without the shadow lookup
    std::vector<std::unique_ptr<Program>> passes[4];
    uint64_t generation = 0;
};

// One source for every backend; only the version header differs. GLSL ES wants default
// precisions; highp everywhere keeps both builds computing alike.
constexpr const char* kCoreHeader = "#version 330 core\n";
// A #version line must come before everything else in GLSL, so BuildProgram puts the header ahead
// of its defines.
constexpr const char* kEsHeader =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n";

// Goes into both stages. A uniform that a shader does not use is dropped by the linker and gets
// location -1, which the setters in BindMaterial skip.
constexpr const char* kPrelude = R"glsl(
uniform mat4 _ObjectToWorld;
uniform mat4 _WorldToObject;
uniform mat4 _MatrixV;
uniform mat4 _MatrixP;
uniform mat4 _MatrixVP;
uniform mat4 _MatrixMVP;
uniform vec4 _WorldSpaceCameraPos;
uniform vec4 _Time;
)glsl";

// Added to the vertex stage alone. The locations must match the attribute indices in PrepareMesh;
// 5 and 6 belong to the skin stream set up in UploadSkin.
constexpr const char* kVertexInputs = R"glsl(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV0;
layout(location = 3) in vec2 a_UV1;
layout(location = 4) in vec4 a_Color;
)glsl";

// Uniforms the renderer sets itself; materials feed every other one.
const std::set<std::string, std::less<>>& EngineUniforms() {
    // BuildProgram leaves these names out of the material list. An engine uniform missing here
    // would count as a material one, and BindMaterial would overwrite it with a default after
    // setting it.
    static const std::set<std::string, std::less<>> names = {
        "_ObjectToWorld", "_WorldToObject",       "_MatrixV",       "_MatrixP",    "_MatrixVP",
        "_MatrixMVP",     "_WorldSpaceCameraPos", "_Time",          "_LightCount", "_LightDir",
        "_LightColor",    "_AmbientSky",          "_AmbientGround", "_RimColor",   "_FogColor",
        "_FogParams",     "_ToneParams",          "_ShadowParams",  "_ShadowColor",
        "_WorldToShadow", "_ShadowMap",           "_Bones"};
    return names;
}

// Returns 0 on failure, which is never a valid shader name; the failed shader object is deleted
// and its info log written out first.
GLuint CompileStage(GLenum stage, const std::string& source, const std::string& what) {
    GLuint s = gl::glCreateShader(stage);
    const char* text = source.c_str();
    gl::glShaderSource(s, 1, &text, nullptr);
    gl::glCompileShader(s);
    GLint ok = 0;
    gl::glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[2048] = {};
        gl::glGetShaderInfoLog(s, sizeof info, nullptr, info);
        Log("render: " + what + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
            " stage does not compile: " + info);
        gl::glDeleteShader(s);
        return 0;
    }
    return s;
}

// Returns a Program even on failure, marked failed, so that the caller can cache the result and
// not compile the same source again.
std::unique_ptr<Program> BuildProgram(const Shader& shader, int passIndex, bool skinned,
                                      bool shadowLookup) {
    auto p = std::make_unique<Program>();
    p->generation = gl::Generation();
    std::string what = "shader \"" + shader.Name() + "\" pass " + std::to_string(passIndex) +
                       (skinned ? " (skinned)" : "") + (shadowLookup ? "" : " (no shadow)");
    const std::string& body = shader.Pass(passIndex).source;
    // The defines select the variant inside the shared source: SKINNED for the bone path,
    // NO_SHADOW to leave out the shadow lookup.
    std::string defines = skinned ? "#define SKINNED 1\n" : "";
    if (!shadowLookup) defines += "#define NO_SHADOW 1\n";
    std::string header = gl::IsES() ? kEsHeader : kCoreHeader;
    std::string vs = header + "#define VERTEX 1\n" + defines + kPrelude + kVertexInputs +
                     shaders::kCommon + body;
    std::string fs =
        header + "#define FRAGMENT 1\n" + defines + kPrelude + shaders::kCommon + body;
    GLuint v = CompileStage(GL_VERTEX_SHADER, vs, what);
    // A broken vertex stage skips the fragment stage, so one failed build logs one compile error.
    GLuint f = v ? CompileStage(GL_FRAGMENT_SHADER, fs, what) : 0;
    if (!v || !f) {
        if (v) gl::glDeleteShader(v);
        p->failed = true;
        return p;
    }
    p->id = gl::glCreateProgram();
    gl::glAttachShader(p->id, v);
    gl::glAttachShader(p->id, f);
    gl::glLinkProgram(p->id);
    // Deleting an attached shader just flags it; GL frees it when the program goes, so nothing
    // else has to track the two stages.
    gl::glDeleteShader(v);
    gl::glDeleteShader(f);
    GLint ok = 0;
    gl::glGetProgramiv(p->id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[2048] = {};
        gl::glGetProgramInfoLog(p->id, sizeof info, nullptr, info);
        Log("render: " + what + " does not link: " + info);
        // The id stays in the Program, whose destructor deletes it.
        p->failed = true;
        return p;
    }
    // Gives -1 for a uniform that is not active in the linked program. The users of these
    // locations test for that before doing work.
    auto loc = [&](const char* n) { return gl::glGetUniformLocation(p->id, n); };
    p->objectToWorld = loc("_ObjectToWorld");
    p->worldToObject = loc("_WorldToObject");
    p->matV = loc("_MatrixV");
    p->matP = loc("_MatrixP");
    p->matVP = loc("_MatrixVP");
    p->matMVP = loc("_MatrixMVP");
    p->cameraPos = loc("_WorldSpaceCameraPos");
    p->time = loc("_Time");
    p->lightCount = loc("_LightCount");
    p->lightDir = loc("_LightDir");
    p->lightColor = loc("_LightColor");
    p->ambientSky = loc("_AmbientSky");
    p->ambientGround = loc("_AmbientGround");
    p->rim = loc("_RimColor");
    p->fogColor = loc("_FogColor");
    p->fogParams = loc("_FogParams");
    p->toneParams = loc("_ToneParams");
    p->shadowParams = loc("_ShadowParams");
    p->shadowColor = loc("_ShadowColor");
    p->worldToShadow = loc("_WorldToShadow");
    p->shadowMap = loc("_ShadowMap");
    p->bones = loc("_Bones");
    GLint count = 0;
    gl::glGetProgramiv(p->id, GL_ACTIVE_UNIFORMS, &count);
    // Reflection: each active uniform that the engine does not set is recorded with its type,
    // which later picks the glUniform call in BindMaterial.
    for (GLint i = 0; i < count; ++i) {
        char name[256] = {};
        GLint size = 0;
        GLenum type = 0;
        gl::glGetActiveUniform(p->id, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type,
                               name);
        std::string n = name;
        // GL reports an array by its first element, so "_Bones[0]" is cut to "_Bones". Without
        // this it would not match the engine's list or the names materials use.
        if (auto b = n.find('['); b != std::string::npos) n.resize(b);
        if (EngineUniforms().count(n)) continue;
        p->materialUniforms.push_back({n, loc(name), type});
    }
    return p;
}

// The skin stream: bone indices as plain bytes (read as floats), weights as normalised
// bytes that sum to exactly 255 so a vertex weighted to one bone follows it exactly.
void UploadSkin(const Mesh& mesh, MeshBuffers& b) {
    // The mesh's vertex array must be bound on entry, since the attribute setup is recorded in it.
    // Both bone arrays are read up to the vertex count.
    size_t n = mesh.vertices.size();
    // Created on the first skinned upload, so meshes without a skin carry no second buffer. The
    // pointers need setting once, as the vertex array remembers them and the buffer they refer to.
    if (!b.skinVbo) {
        gl::glGenBuffers(1, &b.skinVbo);
        gl::glBindBuffer(GL_ARRAY_BUFFER, b.skinVbo);
        auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
        gl::glEnableVertexAttribArray(5);
        // Not normalised: bone index 7 reaches the shader as 7.0. The stride of 8 covers four
        // index bytes and four weight bytes.
        gl::glVertexAttribPointer(5, 4, GL_UNSIGNED_BYTE, GL_FALSE, 8, at(0));
        gl::glEnableVertexAttribArray(6);
        // Normalised: a weight byte of 255 reaches the shader as 1.0.
        gl::glVertexAttribPointer(6, 4, GL_UNSIGNED_BYTE, GL_TRUE, 8, at(4));
    }
    auto& bytes = State().skin;
    // Eight bytes a vertex: vertex 3 starts at byte 24, with its weights at byte 28.
    bytes.resize(n * 8);
    for (size_t i = 0; i < n; ++i) {
        auto w = QuantizeBoneWeights(mesh.boneWeights[i]);
        std::copy_n(mesh.boneIndices[i].begin(), 4, &bytes[i * 8]);
        std::copy_n(w.begin(), 4, &bytes[i * 8 + 4]);
    }
    // The array buffer binding is not part of the vertex array, so on later uploads, where the
    // setup above is skipped, it must be made here.
    gl::glBindBuffer(GL_ARRAY_BUFFER, b.skinVbo);
    Upload(GL_ARRAY_BUFFER, bytes.size(), bytes.data(), b.skinCapacity, mesh.dynamic);
    b.hasSkin = true;
}

}  // namespace

// The names 0 of buffers that were not generated are ignored by GL; the generation test keeps ids
// of a lost context from deleting new objects.
MeshBuffers::~MeshBuffers() {
    if (!Live(generation)) return;
    gl::glDeleteVertexArrays(1, &vao);
    gl::glDeleteBuffers(1, &vbo);
    gl::glDeleteBuffers(1, &ibo);
    if (skinVbo) gl::glDeleteBuffers(1, &skinVbo);
}

// Handles partly filled objects: a failed CreateTarget has no use for its parts, and the empty
// shadow map has just a texture.
TargetObject::~TargetObject() {
    if (!Live(generation)) return;
    if (framebuffer) gl::glDeleteFramebuffers(1, &framebuffer);
    if (texture) gl::glDeleteTextures(1, &texture);
    if (depth) gl::glDeleteRenderbuffers(1, &depth);
}

Program::~Program() {
    // Programs that failed to compile have no GL object to delete, while those that failed to link
    // do.
    if (Live(generation) && id) gl::glDeleteProgram(id);
}

// --- 1 meshes ---

MeshBuffers* PrepareMesh(const Mesh& mesh) {
    // Null tells the caller to skip the draw: no GL, no drawable triangles, or arrays that are
    // gone. Otherwise the pointer is owned by the mesh and lasts as long as its gpu.data keeps
    // these buffers.
    if (!gl::IsLoaded()) return nullptr;
    // The cast is unchecked, so gpu.data of a mesh must hold nothing but MeshBuffers.
    auto buffers = std::static_pointer_cast<MeshBuffers>(mesh.gpu.data);
    if (mesh.CpuCopyDropped()) {
        // Only the GPU holds it now: it draws as uploaded, and cannot be uploaded again.
        if (!buffers || buffers->generation != gl::Generation()) {
            LogOnce("render: mesh \"" + mesh.name +
                    "\" dropped its arrays on upload and has none for this GL context; not drawn");
            return nullptr;
        }
        if (buffers->version != mesh.Version())
            LogOnce("render: mesh \"" + mesh.name +
                    "\" was marked changed after its arrays were dropped; it draws as uploaded");
        return buffers->indexCount > 0 ? buffers.get() : nullptr;
    }
    // A first use or a new context starts from empty buffers. Replacing the old object runs its
    // destructor, which makes no GL call when the generation is stale.
    if (!buffers || buffers->generation != gl::Generation()) {
        buffers = std::make_shared<MeshBuffers>();
        buffers->generation = gl::Generation();
        gl::glGenVertexArrays(1, &buffers->vao);
        gl::glGenBuffers(1, &buffers->vbo);
        gl::glGenBuffers(1, &buffers->ibo);
        // The vertex array records the index buffer binding, and for each attribute the array
        // buffer bound when its pointer is set, so both buffers are bound before the pointers.
        gl::glBindVertexArray(buffers->vao);
        gl::glBindBuffer(GL_ARRAY_BUFFER, buffers->vbo);
        gl::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers->ibo);
        auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
        constexpr GLsizei stride = sizeof(Vertex);
        gl::glEnableVertexAttribArray(0);
        gl::glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, position)));
        gl::glEnableVertexAttribArray(1);
        gl::glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, normal)));
        gl::glEnableVertexAttribArray(2);
        gl::glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, uv0)));
        gl::glEnableVertexAttribArray(3);
        gl::glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, uv1)));
        gl::glEnableVertexAttribArray(4);
        // Normalised, so the colour bytes reach the shader as 0 to 1.
        gl::glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                  at(offsetof(Vertex, color)));
        // Unbound so that a later index buffer binding elsewhere cannot change this mesh's vertex
        // array.
        gl::glBindVertexArray(0);
        mesh.gpu.data = buffers;
    }
    if (buffers->version != mesh.Version()) {
        // Recorded before the data is checked: a mesh with bad indices is not tried again until
        // its version changes.
        buffers->version = mesh.Version();
        size_t n = mesh.vertices.size();
        auto& scratch = State();
        auto& vs = scratch.vertices;
        vs.resize(n);
        // An optional array counts only when it has one entry per vertex; one of another length is
        // ignored and the defaults below apply: normal up, zero UVs, white.
        bool hasNormals = mesh.normals.size() == n, hasUv = mesh.uv.size() == n,
             hasUv2 = mesh.uv2.size() == n;
        bool hasColors = mesh.colors.size() == n;
        // Starting from the first vertex keeps the box tight; a mesh without vertices gets a box
        // of zero size at the origin.
        Vec3 lo = n ? mesh.vertices[0] : Vec3(0), hi = lo;
        for (size_t i = 0; i < n; ++i) {
            Vertex& v = vs[i];
            const Vec3& p = mesh.vertices[i];
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
            Vec3 nn = hasNormals ? mesh.normals[i] : Vec3(0, 1, 0);
            Vec2 a = hasUv ? mesh.uv[i] : Vec2(0), b = hasUv2 ? mesh.uv2[i] : Vec2(0);
            Color c = hasColors ? mesh.colors[i] : Color::White();
            v = {{p.x, p.y, p.z},
                 {nn.x, nn.y, nn.z},
                 {a.x, a.y},
                 {b.x, b.y},
                 {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}};
        }
        // Whole triangles only; a list with an index past the vertices is not drawn.
        auto drawable = [&](const std::vector<uint32_t>& list) {
            // A list of 8 indices gives 6. The leftover two are neither checked nor uploaded.
            size_t count = list.size() - list.size() % 3;
            // One index at or past the vertex count rejects the whole list, since drawing it would
            // read outside the vertex buffer.
            bool valid = std::all_of(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(count),
                                     [&](uint32_t i) { return i < n; });
            return std::pair(valid, valid ? count : size_t(0));
        };
        auto [valid, indexCount] = drawable(mesh.indices);
        if (!valid)
            LogOnce("render: mesh \"" + mesh.name + "\" has indices past its vertices; not drawn");
        // The casters' list goes after the drawn one in the same buffer.
        size_t shadowCount = indexCount ? drawable(mesh.shadowIndices).second : 0;
        buffers->boundsMin = lo;
        buffers->boundsMax = hi;
        // Must come before the index upload: GL_ELEMENT_ARRAY_BUFFER then means this mesh's own
        // index buffer.
        gl::glBindVertexArray(buffers->vao);
        // Leaves the skin buffer bound, hence the rebinding of the main vertex buffer straight
        // after.
        if (mesh.HasSkin()) UploadSkin(mesh, *buffers);
        gl::glBindBuffer(GL_ARRAY_BUFFER, buffers->vbo);
        Upload(GL_ARRAY_BUFFER, n * sizeof(Vertex), vs.data(), buffers->vboCapacity, mesh.dynamic);
        const size_t total = indexCount + shadowCount;
        if (mesh.Uses32BitIndices()) {
            buffers->indexType = GL_UNSIGNED_INT;
            // Without a casters' list the mesh's own array is uploaded directly; with one, both
            // lists are first joined in scratch so that a single upload covers them.
            const uint32_t* data = mesh.indices.data();
            if (shadowCount) {
                auto& i32 = scratch.indices32;
                i32.assign(mesh.indices.begin(), mesh.indices.begin() + static_cast<std::ptrdiff_t>(indexCount));
                i32.insert(i32.end(), mesh.shadowIndices.begin(),
                           mesh.shadowIndices.begin() + static_cast<std::ptrdiff_t>(shadowCount));
                data = i32.data();
            }
            Upload(GL_ELEMENT_ARRAY_BUFFER, total * 4, data, buffers->iboCapacity, mesh.dynamic);
        } else {
            buffers->indexType = GL_UNSIGNED_SHORT;
            auto& i16 = scratch.indices16;
            // The 16-bit path always copies, because the mesh stores its indices as 32-bit values.
            i16.resize(total);
            for (size_t i = 0; i < indexCount; ++i) i16[i] = static_cast<uint16_t>(mesh.indices[i]);
            for (size_t i = 0; i < shadowCount; ++i)
                i16[indexCount + i] = static_cast<uint16_t>(mesh.shadowIndices[i]);
            Upload(GL_ELEMENT_ARRAY_BUFFER, total * 2, i16.data(), buffers->iboCapacity,
                   mesh.dynamic);
        }
        gl::glBindVertexArray(0);
        // Both counts are in indices, not triangles. shadowCount stays 0 when the casters' list is
        // empty or invalid, and DrawCaster then uses the drawn list.
        buffers->shadowCount = static_cast<GLsizei>(shadowCount);
        buffers->indexCount = static_cast<GLsizei>(indexCount);
        // The owner said nothing reads the arrays once they are here.
        if (mesh.dropCpuCopyAfterUpload && !mesh.dynamic) const_cast<Mesh&>(mesh).DropCpuCopy();
    }
    return buffers->indexCount > 0 ? buffers.get() : nullptr;
}

// --- 2 textures and render targets ---

namespace {

// How a texture is stored and sent. The defaults are plain RGBA, one byte a channel; swizzle asks
// PrepareTexture to remap the channels on allocation.
struct UploadFormat {
    GLint internal = GL_RGBA8;
    GLenum format = GL_RGBA;
    bool swizzle = false;
};

// An alpha-only texture is one red byte a texel on the GPU, swizzled to white with that
// alpha. WebGL 2 has no swizzle, so there it goes up as RGBA (the CPU copy stays small).
UploadFormat UploadFormatOf(const Texture& texture) {
#ifndef __EMSCRIPTEN__
    if (texture.Format() == TextureFormat::Alpha8) return {GL_R8, GL_RED, true};
#endif
    (void)texture;
    return {};
}

// The result points into the texture's own pixels or into a buffer shared by all calls, so it must
// be used before the next call and before the CPU copy is dropped.
const uint8_t* UploadTexels(const Texture& texture) {
#ifdef __EMSCRIPTEN__
    if (texture.Format() == TextureFormat::Alpha8) {
        // The whole texture, white with its alpha: the row length and skips index it as RGBA.
        static std::vector<uint8_t> rgba;
        const auto& a = texture.Pixels();
        // Fills everything with 255, then replaces the fourth byte of each texel: the alpha of
        // texel 2 lands at byte 11.
        rgba.assign(a.size() * 4, 255);
        for (size_t i = 0; i < a.size(); ++i) rgba[i * 4 + 3] = a[i];
        return rgba.data();
    }
#endif
    return texture.Pixels().data();
}

}  // namespace

// Leaves the texture bound on the active unit, so callers select the unit they want first. Returns
// 0 without GL. With keepCpuCopy the texels stay even if the texture asks to drop them.
GLuint PrepareTexture(const Texture& texture, bool keepCpuCopy) {
    if (!gl::IsLoaded()) return 0;
    auto obj = std::static_pointer_cast<TextureObject>(texture.gpu.data);
    if (!obj || obj->generation != gl::Generation()) {
        obj = std::make_shared<TextureObject>();
        obj->generation = gl::Generation();
        gl::glGenTextures(1, &obj->id);
        texture.gpu.data = obj;
    }
    gl::glBindTexture(GL_TEXTURE_2D, obj->id);
    // True for a fresh object too, because its recorded size is 0 by 0.
    bool sizeChanged = obj->width != texture.Width() || obj->height != texture.Height();
    if (obj->version != texture.Version() || sizeChanged) {
        auto& stats = RenderSystem::Stats();
        // The default alignment of 4 would misread tightly packed one-byte texels: a row 5 wide
        // would be taken as 8 bytes.
        gl::glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Copied now, before TakePendingRegion below resets the texture's record of it.
        const TexelRect region = texture.PendingRegion();
        const UploadFormat up = UploadFormatOf(texture);
        // New storage is needed, so all texels go up whatever the pending region says.
        if (sizeChanged) {
            gl::glTexImage2D(GL_TEXTURE_2D, 0, up.internal, texture.Width(), texture.Height(), 0,
                             up.format, GL_UNSIGNED_BYTE, UploadTexels(texture));
            if (up.swizzle) {
                // Red holds the alpha: sampled as white with it, as an RGBA page would be.
                const GLint white[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
                // The four swizzle enums are consecutive, so R + c walks through red, green, blue
                // and alpha. The setting stays with the texture object.
                for (int c = 0; c < 4; ++c)
                    gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R + c, white[c]);
            }
            obj->width = texture.Width();
            obj->height = texture.Height();
            ++stats.textureAllocations;
            stats.texelsUploaded += uint64_t(texture.Width()) * texture.Height();
        } else if (texture.PendingBase() == obj->version && !region.Empty()) {
            // Only what changed since the last upload (GLES 3 and WebGL 2 have the row
            // length and skip parameters, so no staging copy is needed).
            gl::glPixelStorei(GL_UNPACK_ROW_LENGTH, texture.Width());
            // Source addressing for the sub-rectangle: in a texture 256 wide, a region at x 10, y
            // 20 starts reading at texel 20 * 256 + 10 = 5130.
            gl::glPixelStorei(GL_UNPACK_SKIP_PIXELS, region.x);
            gl::glPixelStorei(GL_UNPACK_SKIP_ROWS, region.y);
            gl::glTexSubImage2D(GL_TEXTURE_2D, 0, region.x, region.y, region.w, region.h,
                                up.format, GL_UNSIGNED_BYTE, UploadTexels(texture));
            // Pixel-store values belong to the context, not to the texture; left set, they would
            // skew the next upload of another texture.
            gl::glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            gl::glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
            gl::glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
            stats.texelsUploaded += uint64_t(region.w) * region.h;
        } else {
            // Reached when the pending region is empty or was gathered from a version other than
            // the one on the GPU. A partial update would then leave stale texels, so the whole
            // image is sent into the existing storage.
            gl::glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture.Width(), texture.Height(), up.format,
                                GL_UNSIGNED_BYTE, UploadTexels(texture));
            stats.texelsUploaded += uint64_t(texture.Width()) * texture.Height();
        }
        // Starts a new pending region, so the next partial upload covers only changes made after
        // this one.
        texture.TakePendingRegion();
        ++stats.textureUploads;
        obj->version = texture.Version();
        if (texture.mipmaps) gl::glGenerateMipmap(GL_TEXTURE_2D);
        // The owner said nothing reads the texels once they are here.
        if (texture.dropCpuCopyAfterUpload && !keepCpuCopy)
            const_cast<Texture&>(texture).DropCpuCopy();
    } else if (texture.mipmaps && !obj->mipmaps) {
        // Mipmaps were switched on without a texel change. The levels must exist before
        // ApplySampling below selects a mipmapped filter.
        gl::glGenerateMipmap(GL_TEXTURE_2D);
    }
    if (sizeChanged || obj->wrap != texture.wrap || obj->filter != texture.filter ||
        obj->mipmaps != texture.mipmaps) {
        ApplySampling(texture.wrap, texture.filter, texture.mipmaps);
        obj->wrap = texture.wrap;
        obj->filter = texture.filter;
        obj->mipmaps = texture.mipmaps;
    }
    return obj->id;
}

// Null for a target that was not created or belongs to an earlier context. When the sampling
// settings changed, this also binds the target's texture on the active unit.
TargetObject* TargetOf(const RenderTexture& rt) {
    auto* t = static_cast<TargetObject*>(rt.gpu.data.get());
    if (!t || !Live(t->generation) || !rt.IsCreated()) return nullptr;
    if (t->wrap != rt.wrap || t->filter != rt.filter) {
        gl::glBindTexture(GL_TEXTURE_2D, t->texture);
        ApplySampling(rt.wrap, rt.filter, false);
        t->wrap = rt.wrap;
        t->filter = rt.filter;
    }
    return t;
}

bool CreateTarget(RenderTexture& rt) {
    if (!gl::IsLoaded()) return false;
    // Held locally until the framebuffer proves complete; on failure the shared pointer's
    // destructor frees whatever was generated, and rt keeps its earlier gpu.data.
    auto t = std::make_shared<TargetObject>();
    t->generation = gl::Generation();
    gl::glGenTextures(1, &t->texture);
    gl::glBindTexture(GL_TEXTURE_2D, t->texture);
    gl::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rt.Width(), rt.Height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
    ApplySampling(rt.wrap, rt.filter, false);
    t->wrap = rt.wrap;
    t->filter = rt.filter;
    ++RenderSystem::Stats().textureAllocations;
    gl::glGenFramebuffers(1, &t->framebuffer);
    gl::glBindFramebuffer(GL_FRAMEBUFFER, t->framebuffer);
    gl::glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->texture, 0);
    // Without depth no renderbuffer is attached, and the clear below leaves the depth bit out.
    if (rt.HasDepth()) {
        gl::glGenRenderbuffers(1, &t->depth);
        gl::glBindRenderbuffer(GL_RENDERBUFFER, t->depth);
        gl::glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, rt.Width(), rt.Height());
        gl::glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                      t->depth);
    }
    GLenum status = gl::glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log("render: render texture \"" + rt.name + "\" " + std::to_string(rt.Width()) + "x" +
            std::to_string(rt.Height()) + " is not usable (framebuffer status " +
            std::to_string(status) + ")");
        gl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    // glClear obeys the scissor test and the write masks, so state left by earlier drawing could
    // otherwise leave part of the new target unclear.
    gl::glDisable(GL_SCISSOR_TEST);
    gl::glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl::glDepthMask(GL_TRUE);
    gl::glViewport(0, 0, rt.Width(), rt.Height());
    gl::glClearColor(0, 0, 0, 0);
    gl::glClearDepth(1);
    // Storage allocated from a null pointer has undefined contents; this makes it transparent
    // black at the farthest depth.
    gl::glClear(GL_COLOR_BUFFER_BIT | (rt.HasDepth() ? GL_DEPTH_BUFFER_BIT : 0));
    // The screen is bound again, but the viewport still has the target's size, so BindTarget must
    // run before the next drawing.
    gl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
    rt.gpu.data = t;
    return true;
}

Vec2 ScreenSize() {
    // The backend's drawable size is preferred; the engine's own size serves when there is no
    // backend.
    Backend* b = Engine::Get().GetBackend();
    return b ? b->DrawableSize() : Engine::Get().ScreenSize();
}

void BindTarget(const RenderTexture* target) {
    // A target that has no usable GL object falls through to the screen, as null does, so drawing
    // then lands on the screen.
    TargetObject* t = target ? TargetOf(*target) : nullptr;
    if (t) {
        gl::glBindFramebuffer(GL_FRAMEBUFFER, t->framebuffer);
        gl::glViewport(0, 0, target->Width(), target->Height());
    } else {
        Vec2 s = ScreenSize();
        gl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl::glViewport(0, 0, static_cast<GLsizei>(s.x), static_cast<GLsizei>(s.y));
    }
}

// Gives a 1 by 1 texture for a flat colour, cached by its bytes. Colours that round to the same
// bytes share one.
GLuint ColorTexture(Color color) {
    // Opaque red packs to 0xff0000ff. The casts come before the shifts so that the top byte is
    // shifted as unsigned.
    uint32_t key = uint32_t(ToByte(color.r)) << 24 | uint32_t(ToByte(color.g)) << 16 |
                   uint32_t(ToByte(color.b)) << 8 | ToByte(color.a);
    auto& slot = State().colorTextures[key];
    if (!slot) {
        slot = std::make_shared<Texture>(1, 1, color);
        slot->wrap = WrapMode::Repeat;
        slot->filter = FilterMode::Point;
    }
    // Runs on cached entries as well, which binds the texture and recreates its GL object after a
    // context change.
    return PrepareTexture(*slot);
}

// --- 3 programs ---

Program* PrepareProgram(const Shader& shader, int pass, bool skinned, bool shadowLookup) {
    if (!gl::IsLoaded() || pass < 0 || pass >= shader.PassCount()) return nullptr;
    auto set = std::static_pointer_cast<ProgramSet>(shader.gpu.data);
    if (!set || set->generation != gl::Generation()) {
        set = std::make_shared<ProgramSet>();
        set->generation = gl::Generation();
        // Sized once per set, so the shader's pass count must not grow while this set is in use.
        for (auto& variant : set->passes) variant.resize(shader.PassCount());
        shader.gpu.data = set;
    }
    // Skinned adds 1 and a missing shadow lookup adds 2, so skinned without shadows is slot 3.
    auto& p = set->passes[(skinned ? 1 : 0) + (shadowLookup ? 0 : 2)][pass];
    if (!p) p = BuildProgram(shader, pass, skinned, shadowLookup);
    // The failed Program stays in its slot, so a broken shader is compiled and reported once per
    // context instead of on each draw.
    return p->failed ? nullptr : p.get();
}

// --- 4 drawing ---

void ApplyPassState(const ShaderPass& pass) {
    // Sets blending, depth and culling in full for each pass, so nothing leaks in from the pass
    // drawn before.
    switch (pass.blend) {
        case BlendMode::Opaque:
            gl::glDisable(GL_BLEND);
            break;
        case BlendMode::Alpha:
            gl::glEnable(GL_BLEND);
            // Alpha has its own factors so that coverage builds up: 0.5 over 0.5 gives 0.75, where
            // the colour factors would give 0.5.
            gl::glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                    GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Premultiplied:
            gl::glEnable(GL_BLEND);
            gl::glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            gl::glEnable(GL_BLEND);
            // Adds light to the colour and leaves the alpha in the target as it was.
            gl::glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
    }
    if (pass.zTest) {
        gl::glEnable(GL_DEPTH_TEST);
        // Equal depth passes, so a further pass over the same geometry is not rejected by the
        // first one's depth.
        gl::glDepthFunc(GL_LEQUAL);
    } else {
        // GL writes no depth while the test is disabled, so a pass without zTest leaves the depth
        // buffer alone even when zWrite is set.
        gl::glDisable(GL_DEPTH_TEST);
    }
    gl::glDepthMask(pass.zWrite ? GL_TRUE : GL_FALSE);
    // Left-handed frame: triangles that wind clockwise on screen face the viewer.
    gl::glFrontFace(GL_CW);
    if (pass.cull == CullMode::Off) {
        gl::glDisable(GL_CULL_FACE);
    } else {
        gl::glEnable(GL_CULL_FACE);
        gl::glCullFace(pass.cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
}

// Makes the program current and sets the engine's uniforms, then the material's. PrepareProgram
// supplies the Program, and SetBones and the draw call follow. Textures are uploaded here on
// demand, so a draw may trigger uploads.
void BindMaterial(Program& p, const Shader& shader, const Material& material, const DrawState& s,
                  const Mat4& model) {
    gl::glUseProgram(p.id);
    auto setMat = [](GLint loc, const Mat4& m) {
        if (loc >= 0) gl::glUniformMatrix4fv(loc, 1, GL_FALSE, &m[0][0]);
    };
    auto setVec = [](GLint loc, const Vec4& v) {
        if (loc >= 0) gl::glUniform4fv(loc, 1, &v[0]);
    };
    // Column vectors: the view applies first, then the projection, and the model matrix goes on
    // the right in the combined product below.
    Mat4 vp = s.projection * s.view;
    setMat(p.objectToWorld, model);
    // The inverse is costly, so it is worked out just for programs that read it.
    if (p.worldToObject >= 0) setMat(p.worldToObject, glm::inverse(model));
    setMat(p.matV, s.view);
    setMat(p.matP, s.projection);
    setMat(p.matVP, vp);
    setMat(p.matMVP, vp * model);
    setVec(p.cameraPos, Vec4(s.cameraPosition, 1));
    setVec(p.time, Vec4(s.time, 0, 0, 0));
    if (p.lightCount >= 0) gl::glUniform1i(p.lightCount, s.lightCount);
    // All four slots are sent whatever lightCount says, so the arrays in DrawState must hold four
    // vectors.
    if (p.lightDir >= 0) gl::glUniform4fv(p.lightDir, 4, &s.lightDir[0][0]);
    if (p.lightColor >= 0) gl::glUniform4fv(p.lightColor, 4, &s.lightColor[0][0]);
    setVec(p.ambientSky, s.ambientSky);
    setVec(p.ambientGround, s.ambientGround);
    setVec(p.rim, s.rim);
    setVec(p.fogColor, s.fogColor);
    setVec(p.fogParams, s.fogParams);
    setVec(p.toneParams, s.toneParams);
    bool shadowed = s.shadowTexture && s.receiveShadows;
    // A mesh that does not receive shadows gets zero parameters, though the map itself may still
    // be bound below.
    setVec(p.shadowParams, shadowed ? s.shadowParams : Vec4(0));
    setVec(p.shadowColor, s.shadowColor);
    setMat(p.worldToShadow, s.worldToShadow);
    if (p.shadowMap >= 0) {
        // A shadow sampler must always see a depth texture with comparison on (WebGL
        // refuses the draw otherwise), so an empty one stands in without a map.
        gl::glActiveTexture(GL_TEXTURE0 + kShadowUnit);
        gl::glBindTexture(GL_TEXTURE_2D, s.shadowTexture ? s.shadowTexture : EmptyShadowTexture());
        gl::glUniform1i(p.shadowMap, kShadowUnit);
    }

    const auto& props = material.Properties();
    // Material samplers take units from 0 upwards and must stay below kShadowUnit, which the
    // shadow map holds. Extra samplers are logged and skipped.
    GLint unit = 0;
    for (const auto& u : p.materialUniforms) {
        if (u.type == GL_SAMPLER_2D && unit >= kShadowUnit) {
            LogOnce("render: shader \"" + shader.Name() + "\" has more samplers than the " +
                    std::to_string(kShadowUnit) + " materials may use");
            continue;
        }
        auto it = props.find(u.name);
        const MaterialValue* value = it == props.end() ? nullptr : &it->second;
        if (u.type == GL_SAMPLER_2D) {
            // Uploads bind on the active unit, so select this sampler's unit first.
            gl::glActiveTexture(GL_TEXTURE0 + unit);
            GLuint id = 0;
            if (value) {
                // A null texture or an unusable render target leaves id at 0, which leads to the
                // shader's default colour below, or white without one.
                if (auto* t = std::get_if<TexturePtr>(value); t && *t) id = PrepareTexture(**t);
                if (auto* r = std::get_if<RenderTexturePtr>(value); r && *r)
                    if (auto* target = TargetOf(**r)) id = target->texture;
            }
            if (!id) {
                auto d = shader.textureDefaults.find(u.name);
                id = ColorTexture(d == shader.textureDefaults.end() ? Color::White() : d->second);
            }
            gl::glActiveTexture(GL_TEXTURE0 + unit);
            // Needed for render targets, as TargetOf binds the texture just when its sampling
            // changed.
            gl::glBindTexture(GL_TEXTURE_2D, id);
            gl::glUniform1i(u.location, unit);
            ++unit;
            continue;
        }
        Vec4 v(0);
        // A matrix uniform gets the identity unless the material holds a Mat4 for it.
        Mat4 m(1);
        bool isMatrix = false;
        if (value) {
            // Numbers are widened to a Vec4 and the uniform's type then takes the leading
            // components: a float set on a vec4 uniform arrives as (f, 0, 0, 0).
            if (auto* f = std::get_if<float>(value)) v = Vec4(*f, 0, 0, 0);
            if (auto* vv = std::get_if<Vec4>(value)) v = *vv;
            if (auto* c = std::get_if<Color>(value)) v = Vec4(c->r, c->g, c->b, c->a);
            if (auto* mm = std::get_if<Mat4>(value)) {
                m = *mm;
                isMatrix = true;
            }
        } else if (auto d = shader.defaults.find(u.name); d != shader.defaults.end()) {
            // Shader defaults apply only when the material has no entry at all; an entry of a kind
            // that fits none of the tests above gives zero.
            v = d->second;
        }
        switch (u.type) {
            case GL_FLOAT:
                gl::glUniform1f(u.location, v.x);
                break;
            case GL_FLOAT_VEC2:
                gl::glUniform2fv(u.location, 1, &v[0]);
                break;
            case GL_FLOAT_VEC3:
                gl::glUniform3fv(u.location, 1, &v[0]);
                break;
            case GL_FLOAT_VEC4:
                gl::glUniform4fv(u.location, 1, &v[0]);
                break;
            case GL_INT:
            case GL_BOOL:
                // Truncates toward zero: 2.9 becomes 2. A bool uniform is therefore false for
                // values between -1 and 1.
                gl::glUniform1i(u.location, static_cast<GLint>(v.x));
                break;
            case GL_FLOAT_MAT4:
                if (!isMatrix) m = Mat4(1);
                gl::glUniformMatrix4fv(u.location, 1, GL_FALSE, &m[0][0]);
                break;
            default:
                LogOnce("render: shader \"" + shader.Name() + "\" uniform " + u.name +
                        " has a type materials cannot set");
                break;
        }
    }
    // Later texture bindings and uploads act on the active unit, so unit 0 is restored to keep
    // them from replacing a texture on a higher one.
    gl::glActiveTexture(GL_TEXTURE0);
}

void SetBones(const Program& p, const Vec4* rows, int rowCount) {
    // glUniform writes to the current program, so BindMaterial must have run with this same
    // Program. rowCount counts Vec4 rows, not bones.
    if (p.bones >= 0 && rows && rowCount > 0) gl::glUniform4fv(p.bones, rowCount, &rows[0][0]);
}

// Stands in where no shadow map exists. Creating it binds it on the active unit, while a cached
// one is returned unbound, so BindMaterial binds the result itself.
GLuint EmptyShadowTexture() {
    auto& slot = State().emptyShadow;
    if (slot && slot->generation == gl::Generation()) return slot->texture;
    slot = std::make_shared<TargetObject>();
    slot->generation = gl::Generation();
    gl::glGenTextures(1, &slot->texture);
    gl::glBindTexture(GL_TEXTURE_2D, slot->texture);
    GLuint one = 0xffffffffu;  // farthest depth: nothing in shadow
    gl::glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, &one);
    SetShadowSampling();
    return slot->texture;
}

// Applies to the texture bound on the active unit. With comparison on, a lookup yields 1 where the
// reference depth is at most the stored depth, and linear filtering blends those results at shadow
// edges.
void SetShadowSampling() {
    gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
}

// Draws a range of the index list, with first and count in indices. A count of 0 means up to the
// end, and ranges past the end are cut short.
void DrawMesh(const MeshBuffers& b, uint32_t first, uint32_t count) {
    auto total = static_cast<uint32_t>(b.indexCount);
    // Also covers an empty mesh, and guarantees that total - first below cannot wrap around.
    if (first >= total) return;
    // With 36 indices, first 30 and count 12 the draw is cut to 6. Comparing against the remainder
    // avoids an overflow in first + count.
    if (count == 0 || count > total - first) count = total - first;
    count -= count % 3;
    if (count == 0) return;
    size_t stride = b.indexType == GL_UNSIGNED_INT ? 4 : 2;
    gl::glBindVertexArray(b.vao);
    // With an index buffer bound, the last argument is a byte offset into it: first 6 with 16-bit
    // indices is byte 12.
    gl::glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), b.indexType,
                       reinterpret_cast<const void*>(size_t(first) * stride));
    gl::glBindVertexArray(0);
    ++RenderSystem::Stats().drawCalls;
    RenderSystem::Stats().triangles += count / 3;
}

// Draws the casters' list when the mesh has one, and the normal list otherwise.
void DrawCaster(const MeshBuffers& b) {
    if (b.shadowCount == 0) {
        DrawMesh(b);
        return;
    }
    size_t stride = b.indexType == GL_UNSIGNED_INT ? 4 : 2;
    gl::glBindVertexArray(b.vao);
    // The casters' list starts right after the drawn one: with 300 drawn 16-bit indices it begins
    // at byte 600. PrepareMesh has already cut its count to whole triangles.
    gl::glDrawElements(GL_TRIANGLES, b.shadowCount, b.indexType,
                       reinterpret_cast<const void*>(size_t(b.indexCount) * stride));
    gl::glBindVertexArray(0);
    ++RenderSystem::Stats().drawCalls;
    RenderSystem::Stats().triangles += static_cast<uint64_t>(b.shadowCount / 3);
}

}  // namespace platform::gldev
