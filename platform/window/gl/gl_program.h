// GlProgram: a linked GLSL 330 core program from a vertex and a fragment shader. A shader that
// does not compile or link throws std::runtime_error with the driver's log. Needs a current GL
// context.
#pragma once

#include <string>

namespace engine {

class GlProgram {
public:
    GlProgram(const char* vertexSource, const char* fragmentSource, const std::string& name);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    unsigned Id() const { return program_; }
    void Use() const;
    // The location of a uniform, -1 when the program has none of that name.
    int Uniform(const char* name) const;

private:
    unsigned program_ = 0;
};

}  // namespace engine
