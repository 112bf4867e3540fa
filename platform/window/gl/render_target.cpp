// Off-screen framebuffer, read-back and PNG writing.
#include "platform/window/gl/render_target.h"

#include "platform/window/gl/gl_api.h"

#include <cstring>
#include <stdexcept>
#include <utility>

#include "platform/window/png_file.h"

namespace engine {

// Owns a framebuffer with a colour texture and a depth buffer, or stands for the window's buffer
// with all three names 0. Bind and ReadPixels serve both kinds through the same framebuffer name,
// as 0 is GL's default framebuffer. Moving hands the names over and leaves zeros behind, so each
// GL object is deleted once. WritePng builds on ReadPixels, which turns GL's row order round.
RenderTarget::RenderTarget(glm::ivec2 size) : size_(glm::max(size, glm::ivec2(1))) {
    // The colour is a texture, so that it can be drawn into another picture (PictureCopy).
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size_.x, size_.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    // The default minifying filter expects mipmaps, and without them the texture would be
    // incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Clamping keeps linear filtering at a border from mixing in pixels of the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    // Depth is only tested against and not sampled, so a renderbuffer is enough.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size_.x, size_.y);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);

    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // The destructor does not run after a throw here, so the three objects are deleted by
        // hand.
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteTextures(1, &color_);
        glDeleteRenderbuffers(1, &depth_);
        throw std::runtime_error("the OpenGL driver cannot make an off-screen picture");
    }
}

RenderTarget RenderTarget::WindowBuffer(glm::ivec2 size) {
    return RenderTarget(glm::max(size, glm::ivec2(1)), WindowBufferTag{});
}

RenderTarget::~RenderTarget() { Release(); }

RenderTarget::RenderTarget(RenderTarget&& other) noexcept
    : size_(other.size_),
      windowBuffer_(other.windowBuffer_),
      framebuffer_(std::exchange(other.framebuffer_, 0)),
      color_(std::exchange(other.color_, 0)),
      depth_(std::exchange(other.depth_, 0)) {}

RenderTarget& RenderTarget::operator=(RenderTarget&& other) noexcept {
    // Without this test, assigning a target to itself would delete the objects it is about to
    // keep.
    if (this != &other) {
        Release();
        size_ = other.size_;
        windowBuffer_ = other.windowBuffer_;
        framebuffer_ = std::exchange(other.framebuffer_, 0);
        color_ = std::exchange(other.color_, 0);
        depth_ = std::exchange(other.depth_, 0);
    }
    return *this;
}

void RenderTarget::Release() {
    // Names of 0 are ignored by the delete calls; a window buffer holds none.
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &color_);
    glDeleteRenderbuffers(1, &depth_);
    // Zeroed so that a second Release deletes nothing.
    framebuffer_ = color_ = depth_ = 0;
}

void RenderTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, size_.x, size_.y);
}

std::vector<std::uint8_t> RenderTarget::ReadPixels() const {
    const std::size_t row = static_cast<std::size_t>(size_.x) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(size_.y));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    if (windowBuffer_) glReadBuffer(GL_BACK);
    // Rows are packed without padding, which the row size above counts on: 100 pixels take exactly
    // 400 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size_.x, size_.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    std::vector<std::uint8_t> topDown(bottomUp.size());
    // GL returns the bottom row first. With a height of 3, the top row y = 0 is copied from row 2
    // and y = 2 from row 0.
    for (int y = 0; y < size_.y; ++y)
        std::memcpy(topDown.data() + row * static_cast<std::size_t>(y),
                    bottomUp.data() + row * static_cast<std::size_t>(size_.y - 1 - y), row);
    return topDown;
}

std::string RenderTarget::WritePng(const std::filesystem::path& path) const {
    // The content is an opaque picture, whatever blending left in the alpha channel.
    std::vector<std::uint8_t> pixels = ReadPixels();
    // Alpha is every fourth byte, at 3, 7, 11 and so on; only this copy changes, not the picture
    // on the GPU.
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return WriteRgbaPng(path, size_, pixels);
}

}  // namespace engine
