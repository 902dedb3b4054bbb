#pragma once

#include <string>

namespace legion::app {

// A linked GLSL program. Sources are written to the subset OpenGL ES 3.0 shares with
// OpenGL 3.3 core; the version line is added here.
class GlShader {
public:
    GlShader() = default;
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    // Returns an empty text on success, else the compiler's or linker's message.
    std::string Build(const std::string& name, const char* vertex, const char* fragment);
    unsigned Id() const { return program; }
    int Uniform(const char* name) const;
    void Use() const;

private:
    unsigned program = 0;
};

}  // namespace legion::app
