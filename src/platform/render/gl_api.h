/*
 * Declares the GL entry points as function pointers in platform::gl, together with the calls that
 * fill them and report on the context behind them. One macro list drives everything: it is
 * expanded here for the declarations and in gl_api.cpp for the definitions, the lookup and the
 * check. Load comes first, with the context current; after that, GL calls go through the pointers.
 * The generation counter starts at 1 and grows by one with each Load and Unload, so a load, unload
 * and reload give 2, 3 and 4, and an object that stored 2 can tell that its context is gone.
 */
#pragma once
// OpenGL 3.3 core entry points, loaded at run time from the context's own loader (SDL's
// today, EGL or WebGL's later). Only the GL backend's .cpp files include this header.
#include <GL/glcorearb.h>

#include <cstdint>

namespace platform::gl {

// To add a function, add one X(type, name) line; declaration, definition, loading and checking
// follow from it. The name is also turned into the string handed to the loader, so it must be the
// exact GL spelling, and the type must be that function's own, because the loaded address is cast
// to it unchecked. Every entry is required: if one is missing, Load returns false, so a function
// that only some supported contexts offer does not fit here without special handling like that of
// glClearDepth on ES. Each line but the last needs its trailing backslash.
#define ATELIER_GL_FUNCTIONS(X)                                    \
    X(PFNGLGETSTRINGPROC, glGetString)                             \
    X(PFNGLGETINTEGERVPROC, glGetIntegerv)                         \
    X(PFNGLGETERRORPROC, glGetError)                               \
    X(PFNGLVIEWPORTPROC, glViewport)                               \
    X(PFNGLSCISSORPROC, glScissor)                                 \
    X(PFNGLCLEARCOLORPROC, glClearColor)                           \
    X(PFNGLCLEARDEPTHPROC, glClearDepth)                           \
    X(PFNGLCLEARPROC, glClear)                                     \
    X(PFNGLENABLEPROC, glEnable)                                   \
    X(PFNGLDISABLEPROC, glDisable)                                 \
    X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)             \
    X(PFNGLDEPTHMASKPROC, glDepthMask)                             \
    X(PFNGLDEPTHFUNCPROC, glDepthFunc)                             \
    X(PFNGLCULLFACEPROC, glCullFace)                               \
    X(PFNGLFRONTFACEPROC, glFrontFace)                             \
    X(PFNGLCOLORMASKPROC, glColorMask)                             \
    X(PFNGLREADPIXELSPROC, glReadPixels)                           \
    X(PFNGLREADBUFFERPROC, glReadBuffer)                           \
    X(PFNGLCOPYTEXSUBIMAGE2DPROC, glCopyTexSubImage2D)             \
    X(PFNGLPIXELSTOREIPROC, glPixelStorei)                         \
    X(PFNGLFINISHPROC, glFinish)                                   \
    X(PFNGLFENCESYNCPROC, glFenceSync)                             \
    X(PFNGLCLIENTWAITSYNCPROC, glClientWaitSync)                   \
    X(PFNGLDELETESYNCPROC, glDeleteSync)                           \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                           \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                     \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                           \
    X(PFNGLBUFFERDATAPROC, glBufferData)                           \
    X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)                     \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                 \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)           \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                 \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray) \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)         \
    X(PFNGLDRAWELEMENTSPROC, glDrawElements)                       \
    X(PFNGLDRAWARRAYSPROC, glDrawArrays)                           \
    X(PFNGLCREATESHADERPROC, glCreateShader)                       \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                       \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                     \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                         \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)               \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                       \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                     \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                       \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                         \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                       \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)             \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                     \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                           \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)           \
    X(PFNGLGETACTIVEUNIFORMPROC, glGetActiveUniform)               \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                             \
    X(PFNGLUNIFORM1FPROC, glUniform1f)                             \
    X(PFNGLUNIFORM2FVPROC, glUniform2fv)                           \
    X(PFNGLUNIFORM3FVPROC, glUniform3fv)                           \
    X(PFNGLUNIFORM4FVPROC, glUniform4fv)                           \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)               \
    X(PFNGLGENTEXTURESPROC, glGenTextures)                         \
    X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                   \
    X(PFNGLBINDTEXTUREPROC, glBindTexture)                         \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                     \
    X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                           \
    X(PFNGLTEXSUBIMAGE2DPROC, glTexSubImage2D)                     \
    X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                     \
    X(PFNGLGENERATEMIPMAPPROC, glGenerateMipmap)                   \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                 \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)           \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                 \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)       \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)   \
    X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)               \
    X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)         \
    X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)               \
    X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage)         \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer) \
    X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)                 \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, glRenderbufferStorageMultisample) \
    X(PFNGLDRAWBUFFERSPROC, glDrawBuffers)                         \
    X(PFNGLPOLYGONOFFSETPROC, glPolygonOffset)

// X(PFNGLCLEARPROC, glClear) becomes "extern PFNGLCLEARPROC glClear;". The extern matters: without
// it each source file including this header would define its own pointers, and the link would fail
// on duplicates.
#define ATELIER_GL_DECLARE(type, name) extern type name;
// The pointers are null until Load fills them, and after a failed Load some may be set and others
// null. Unload does not clear them, so a non-null pointer is no proof of a live context; IsLoaded
// is the test for that.
ATELIER_GL_FUNCTIONS(ATELIER_GL_DECLARE)
#undef ATELIER_GL_DECLARE

using ProcLoader = void* (*)(const char* name);

// Loads every entry point for the context that is current now; false (logged) when one
// is missing. Bumps the context generation so mirrors of an older context are dropped.
bool Load(ProcLoader loader);
// The context is going away: GPU mirrors must not call GL any more.
void Unload();
// True only after a Load that found every entry point: false before the first Load, after a failed
// one, and from Unload until the next success.
bool IsLoaded();
// Whether the loaded context speaks OpenGL ES (WebGL 2 in the browser, or a GLES 3 context
// on the desktop): shaders then get the GLSL ES 3.00 header.
bool IsES();
// Changes with every Load and Unload; GPU objects remember the one they were made in.
uint64_t Generation();

}  // namespace platform::gl
