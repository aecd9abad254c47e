/*
 * Builds shader programs, and sets and looks up their uniforms. LinkProgram compiles both stages
 * through Compile and gives back a program name, or 0 with the driver's log in the error string.
 * The caller stores that name in a GlProgram, whose index operator then finds locations for the
 * setters.
 */
#include "platform/render/gles/GlProgram.h"

namespace engine {

namespace {

// Writes to `error` without a test, so LinkProgram's callers must pass a real string.
GLuint Compile(GLenum type, const char* source, std::string* error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        *error = std::string("shader compile failed: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GLint GlProgram::operator[](std::string_view name) {
    auto it = locations.find(name);
    if (it == locations.end()) {
        // A result of -1 is cached too, and GL ignores uniform calls on location -1, so callers
        // need not check.
        it = locations.emplace(std::string(name), glGetUniformLocation(id, std::string(name).c_str())).first;
    }
    return it->second;
}

GLuint LinkProgram(const char* vs, const char* fs, std::string* error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) {
        return 0;
    }
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion here; GL frees them together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        *error = std::string("shader link failed: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

void SetMat4(GLint loc, const Matrix4x4& m) {
    glUniformMatrix4fv(loc, 1, GL_FALSE, m.m.data());
}
void SetVec3(GLint loc, Vector3 v) {
    glUniform3f(loc, v.x, v.y, v.z);
}
void SetRgb(GLint loc, Color c, float scale) {
    glUniform3f(loc, c.r * scale, c.g * scale, c.b * scale);
}

}  // namespace engine
