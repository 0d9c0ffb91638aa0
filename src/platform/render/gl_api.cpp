/*
 * Holds the one definition of each GL function pointer, and fills and checks them by expanding the
 * same list several times. Load must run with a context current, because both the loader and the
 * version query depend on it.
 */
#include "platform/render/gl_api.h"

#include <cstring>
#include <string>

#include "platform/core/log.h"

namespace platform::gl {

#define ATELIER_GL_DEFINE(type, name) type name = nullptr;
ATELIER_GL_FUNCTIONS(ATELIER_GL_DEFINE)
#undef ATELIER_GL_DEFINE

namespace {
bool loaded = false;
bool es = false;
uint64_t generation = 1;

// OpenGL ES (and WebGL) has only the float form of glClearDepth.
PFNGLCLEARDEPTHFPROC clearDepthf = nullptr;
void APIENTRY ClearDepthThroughFloat(GLdouble depth) {
    clearDepthf(static_cast<GLfloat>(depth));
}
}  // namespace

bool Load(ProcLoader loader) {
    // Counted before anything can fail, so even a failed Load makes objects of the previous
    // context stale.
    ++generation;
    loaded = false;
#define ATELIER_GL_LOAD(type, name) name = reinterpret_cast<type>(loader(#name));
    ATELIER_GL_FUNCTIONS(ATELIER_GL_LOAD)
#undef ATELIER_GL_LOAD
    const char* version =
        glGetString ? reinterpret_cast<const char*>(glGetString(GL_VERSION)) : nullptr;
    es = version && std::strncmp(version, "OpenGL ES", 9) == 0;
    if (es) {
        clearDepthf = reinterpret_cast<PFNGLCLEARDEPTHFPROC>(loader("glClearDepthf"));
        // Replaced before the check below, so on ES a missing glClearDepthf is what gets reported,
        // under the name glClearDepth.
        glClearDepth = clearDepthf ? &ClearDepthThroughFloat : nullptr;
    }
    bool ok = true;
// Does not stop at the first gap: every missing name is logged in one run.
#define ATELIER_GL_CHECK(type, name)                                  \
    if (!(name)) {                                                    \
        Log(std::string("render: GL entry point missing: ") + #name); \
        ok = false;                                                   \
    }
    ATELIER_GL_FUNCTIONS(ATELIER_GL_CHECK)
#undef ATELIER_GL_CHECK
    loaded = ok;
    return ok;
}

void Unload() {
    ++generation;
    loaded = false;
}

bool IsLoaded() {
    return loaded;
}
bool IsES() {
    return es;
}
uint64_t Generation() {
    return generation;
}

}  // namespace platform::gl
