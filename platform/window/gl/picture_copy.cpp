// The full-viewport picture pass.
#include "platform/window/gl/picture_copy.h"

#include "platform/window/gl/gl_api.h"
#include "platform/window/gl/gl_program.h"

namespace engine {

namespace {

// One triangle whose corners (0,0), (2,0), (0,2) in picture coordinates cover the viewport.
const char* const kVertex = R"(out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kFragment = R"(in vec2 vUv;
uniform sampler2D uPicture;
out vec4 fragColor;
void main() {
    fragColor = texture(uPicture, vUv);
}
)";

}  // namespace

PictureCopy::PictureCopy()
    : program_(std::make_unique<GlProgram>(kVertex, kFragment, "picture copy")) {
    // Core profiles draw only with a vertex array bound, even one without attributes.
    glGenVertexArrays(1, &vao_);
}

// Defined here, where GlProgram is a complete type, as the unique_ptr needs that to delete it.
PictureCopy::~PictureCopy() { glDeleteVertexArrays(1, &vao_); }

void PictureCopy::Draw(unsigned texture, glm::ivec2 from, glm::ivec2 to) const {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    // The pass must leave the target's depth values alone; writing is switched on again at the
    // end, since a depth clear obeys this mask too.
    glDepthMask(GL_FALSE);
    program_->Use();
    // Uniforms go to the program in use, so this follows Use; the 0 names texture unit 0, which is
    // made active next.
    glUniform1i(program_->Uniform("uPicture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    const GLint filter = from == to ? GL_NEAREST : GL_LINEAR;
    // The filter is stored in the texture itself, so it is set on each draw to suit the present
    // pair of sizes.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDepthMask(GL_TRUE);
}

}  // namespace engine
