#pragma once
// Shader programs of the OpenGL ES back end: compiling and linking, a cache of
// uniform locations, and the small uniform setters every pass uses.

#include <GLES3/gl3.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector.h"

namespace engine {

/// A linked program and the locations of the uniforms asked for so far.
struct GlProgram {
    GLuint id = 0;
    std::map<std::string, GLint, std::less<>> locations;

    /// The location of uniform `name` (-1 when the program has none), looked up once.
    GLint operator[](std::string_view name);
};

/// Compiles and links a program from GLSL ES sources; 0 with `error` set on failure.
GLuint LinkProgram(const char* vertexSource, const char* fragmentSource, std::string* error);

void SetMat4(GLint location, const Matrix4x4& m);
void SetVec3(GLint location, Vector3 v);
/// The colour's red, green and blue, each multiplied by `scale`.
void SetRgb(GLint location, Color c, float scale = 1.0f);

}  // namespace engine
