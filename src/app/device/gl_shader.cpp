/*
 * Compiles a vertex and a fragment shader and links them into the one program that the object owns
 * until its destructor. Build runs Compile for each stage in turn and then links, with the first
 * stage that reports an error cutting the rest short. Uniform and Use work on the program that
 * Build left behind, so they come after it.
 */
#include "app/device/gl_shader.h"

#include "app/device/gl_api.h"

#include <algorithm>
#include <vector>

namespace legion::app {

namespace {

#ifdef __EMSCRIPTEN__
// GLSL ES has no default float precision in fragment shaders, so this prefix supplies one along
// with the version.
constexpr const char* kVersion = "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n";
#else
constexpr const char* kVersion = "#version 330 core\n";
#endif

std::string Compile(GLenum kind, const char* source, GLuint& out) {
    out = glCreateShader(kind);
    const char* parts[] = {kVersion, source};
    glShaderSource(out, 2, parts, nullptr);
    glCompileShader(out);
    GLint ok = 0;
    glGetShaderiv(out, GL_COMPILE_STATUS, &ok);
    if (ok) return {};
    GLint length = 0;
    glGetShaderiv(out, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed byte, so data() is a valid C string even when the driver reports length
    // 0.
    std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
    glGetShaderInfoLog(out, length, nullptr, log.data());
    return log.data();
}

}  // namespace

GlShader::~GlShader() {
    if (program) glDeleteProgram(program);
}

std::string GlShader::Build(const std::string& name, const char* vertex, const char* fragment) {
    GLuint vs = 0, fs = 0;
    std::string error = Compile(GL_VERTEX_SHADER, vertex, vs);
    if (error.empty()) error = Compile(GL_FRAGMENT_SHADER, fragment, fs);
    if (error.empty()) {
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            glGetProgramInfoLog(program, sizeof log, nullptr, log);
            error = log;
        }
    }
    // Once attached, a shader lives as long as the program needs it, so both handles can go here;
    // 0 marks a stage never created.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return error.empty() ? error : "shader " + name + ": " + error;
}

int GlShader::Uniform(const char* uniformName) const { return glGetUniformLocation(program, uniformName); }

void GlShader::Use() const { glUseProgram(program); }

}  // namespace legion::app
