/*
 * Names each OpenGL function once, in one of two macro lists, and turns the rows into code by
 * passing another macro as X. The lists are expanded to extern declarations here, and to
 * definitions and lookups where Load is implemented, so the three cannot drift apart. Load must
 * succeed with a GL context current before the required pointers are called. The pointers are
 * globals shared by the whole process, and a second Load overwrites them. Both lists stay defined
 * after this header because the implementation expands them again.
 */
#pragma once
// The OpenGL 3.3 core entry points the renderer uses, loaded at run time
// through SDL (no link against libGL), called as gl::Clear(...) and so on.
#include <GL/glcorearb.h>

namespace engine::gl {

// Each row gives the pointer type, the variable's name in this namespace and the symbol to look
// up. The row for Clear becomes an extern PFNGLCLEARPROC Clear here, a definition set to nullptr
// in the implementation, and a lookup of "glClear" inside Load. A new required function therefore
// takes one row and no other edit. Every row but the last needs its trailing backslash, or the
// macro ends early. A line comment between rows would swallow those after it. Load walks the rows
// in order, so the first absent one is the name it reports.
#define SKATE_GL_FUNCTIONS(X)                                                               \
    X(PFNGLGETSTRINGPROC, GetString, glGetString)                                           \
    X(PFNGLGETERRORPROC, GetError, glGetError)                                              \
    X(PFNGLVIEWPORTPROC, Viewport, glViewport)                                              \
    X(PFNGLCLEARCOLORPROC, ClearColor, glClearColor)                                        \
    X(PFNGLCLEARPROC, Clear, glClear)                                                       \
    X(PFNGLENABLEPROC, Enable, glEnable)                                                    \
    X(PFNGLDISABLEPROC, Disable, glDisable)                                                 \
    X(PFNGLBLENDFUNCPROC, BlendFunc, glBlendFunc)                                           \
    X(PFNGLDEPTHMASKPROC, DepthMask, glDepthMask)                                           \
    X(PFNGLDEPTHFUNCPROC, DepthFunc, glDepthFunc)                                           \
    X(PFNGLCULLFACEPROC, CullFace, glCullFace)                                              \
    X(PFNGLFRONTFACEPROC, FrontFace, glFrontFace)                                           \
    X(PFNGLREADPIXELSPROC, ReadPixels, glReadPixels)                                        \
    X(PFNGLREADBUFFERPROC, ReadBuffer, glReadBuffer)                                        \
    X(PFNGLPIXELSTOREIPROC, PixelStorei, glPixelStorei)                                     \
    X(PFNGLFINISHPROC, Finish, glFinish)                                                    \
    X(PFNGLGENTEXTURESPROC, GenTextures, glGenTextures)                                     \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures, glDeleteTextures)                            \
    X(PFNGLBINDTEXTUREPROC, BindTexture, glBindTexture)                                     \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D, glTexImage2D)                                        \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri, glTexParameteri)                               \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture, glActiveTexture)                               \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap, glGenerateMipmap)                            \
    X(PFNGLCREATESHADERPROC, CreateShader, glCreateShader)                                  \
    X(PFNGLSHADERSOURCEPROC, ShaderSource, glShaderSource)                                  \
    X(PFNGLCOMPILESHADERPROC, CompileShader, glCompileShader)                               \
    X(PFNGLGETSHADERIVPROC, GetShaderiv, glGetShaderiv)                                     \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog, glGetShaderInfoLog)                      \
    X(PFNGLDELETESHADERPROC, DeleteShader, glDeleteShader)                                  \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram, glCreateProgram)                               \
    X(PFNGLATTACHSHADERPROC, AttachShader, glAttachShader)                                  \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation, glBindAttribLocation)                \
    X(PFNGLLINKPROGRAMPROC, LinkProgram, glLinkProgram)                                     \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv, glGetProgramiv)                                  \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog, glGetProgramInfoLog)                   \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram, glDeleteProgram)                               \
    X(PFNGLUSEPROGRAMPROC, UseProgram, glUseProgram)                                        \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation, glGetUniformLocation)                \
    X(PFNGLUNIFORM1IPROC, Uniform1i, glUniform1i)                                           \
    X(PFNGLUNIFORM1FPROC, Uniform1f, glUniform1f)                                           \
    X(PFNGLUNIFORM3FPROC, Uniform3f, glUniform3f)                                           \
    X(PFNGLUNIFORM4FPROC, Uniform4f, glUniform4f)                                           \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv, glUniformMatrix4fv)                      \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays, glGenVertexArrays)                         \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray, glBindVertexArray)                         \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays, glDeleteVertexArrays)                \
    X(PFNGLGENBUFFERSPROC, GenBuffers, glGenBuffers)                                        \
    X(PFNGLBINDBUFFERPROC, BindBuffer, glBindBuffer)                                        \
    X(PFNGLBUFFERDATAPROC, BufferData, glBufferData)                                        \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers, glDeleteBuffers)                               \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray, glEnableVertexAttribArray) \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer, glVertexAttribPointer)             \
    X(PFNGLDRAWELEMENTSPROC, DrawElements, glDrawElements)                                  \
    X(PFNGLDRAWELEMENTSBASEVERTEXPROC, DrawElementsBaseVertex, glDrawElementsBaseVertex)    \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData, glBufferSubData)                               \
    X(PFNGLBLENDEQUATIONPROC, BlendEquation, glBlendEquation)                               \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate, glBlendFuncSeparate)                   \
    X(PFNGLGETINTEGERVPROC, GetIntegerv, glGetIntegerv)                                     \
    X(PFNGLSCISSORPROC, Scissor, glScissor)                                                 \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers, glGenFramebuffers)                         \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer, glBindFramebuffer)                         \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers, glDeleteFramebuffers)                \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D, glFramebufferTexture2D)          \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus, glCheckFramebufferStatus)    \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers, glGenRenderbuffers)                      \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer, glBindRenderbuffer)                      \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers, glDeleteRenderbuffers)             \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage, glRenderbufferStorage)             \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer, glFramebufferRenderbuffer)      \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer, glBlitFramebuffer)

// Entry points a 3.3 context may lack (program binaries come with 4.1 or an
// extension): null when absent, and their users do without.
#define SKATE_GL_OPTIONAL_FUNCTIONS(X)                                        \
    X(PFNGLGETPROGRAMBINARYPROC, GetProgramBinary, glGetProgramBinary)        \
    X(PFNGLPROGRAMBINARYPROC, ProgramBinary, glProgramBinary)                 \
    X(PFNGLPROGRAMPARAMETERIPROC, ProgramParameteri, glProgramParameteri)

// The extern makes this a declaration only; without it every source file including the header
// would define its own copy and linking would fail on duplicates. The semicolon belongs to the
// macro because the rows have no separator between them. The symbol parameter goes unused here,
// yet it must stay, since each row passes three arguments.
#define SKATE_GL_DECLARE(type, name, symbol) extern type name;
// Required and optional pointers are declared alike, so the compiler cannot tell a caller which
// ones may be null. After a successful Load the required ones can be called directly, while
// GetProgramBinary, ProgramBinary and ProgramParameteri each need a null test first. A call such
// as gl::Clear(mask) goes through the pointer without an explicit dereference. The helper macro is
// undefined once both lists are expanded, so its name does not leak into files that include this
// one.
SKATE_GL_FUNCTIONS(SKATE_GL_DECLARE)
SKATE_GL_OPTIONAL_FUNCTIONS(SKATE_GL_DECLARE)
#undef SKATE_GL_DECLARE

// Loads every entry point from the current context; false (and the first
// missing name in `missing`) when a required one is absent.
bool Load(const char** missing = nullptr);

}  // namespace engine::gl
