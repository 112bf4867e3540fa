// PictureCopy: draws a picture (the colour texture of a RenderTarget) over the whole viewport
// of the bound framebuffer, with one triangle and a one-fetch shader. A software renderer
// fills such a pass much faster than glBlitFramebuffer, which it does through a generic path
// that converts every pixel. Filtering is linear where the sizes differ and nearest where they
// match, so a copy of the same size is exact. Needs a current GL context.
#pragma once

#include <memory>

#include <glm/glm.hpp>

namespace engine {

class GlProgram;

class PictureCopy {
public:
    PictureCopy();
    ~PictureCopy();
    PictureCopy(const PictureCopy&) = delete;
    PictureCopy& operator=(const PictureCopy&) = delete;

    // Draws `texture` (of `from` pixels) over the viewport of `to` pixels; leaves depth
    // testing, blending, culling and the scissor off.
    void Draw(unsigned texture, glm::ivec2 from, glm::ivec2 to) const;

private:
    std::unique_ptr<GlProgram> program_;
    unsigned vao_ = 0;
};

}  // namespace engine
