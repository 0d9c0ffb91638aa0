#include "platform/render/gl_api.h"

#include <string>

#include "platform/core/log.h"

namespace platform::gl {

#define ATELIER_GL_DEFINE(type, name) type name = nullptr;
ATELIER_GL_FUNCTIONS(ATELIER_GL_DEFINE)
#undef ATELIER_GL_DEFINE

namespace {
bool loaded = false;
uint64_t generation = 1;
}  // namespace

bool Load(ProcLoader loader) {
    ++generation;
    loaded = false;
    bool ok = true;
#define ATELIER_GL_LOAD(type, name)                                   \
    name = reinterpret_cast<type>(loader(#name));                     \
    if (!name) {                                                      \
        Log(std::string("render: GL entry point missing: ") + #name); \
        ok = false;                                                   \
    }
    ATELIER_GL_FUNCTIONS(ATELIER_GL_LOAD)
#undef ATELIER_GL_LOAD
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
uint64_t Generation() {
    return generation;
}

}  // namespace platform::gl
