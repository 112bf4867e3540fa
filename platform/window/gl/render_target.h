// RenderTarget: an off-screen picture of the content's size (colour and depth), into which a
// frame is drawn before the window shows it letterboxed. Its pixels can be read back, which is
// how screenshots get the content rather than the window. A target of the window-buffer kind
// is the window's own back buffer instead (when it has the content's size), owns nothing, has
// no colour texture, and is read back until the buffers are swapped. Needs a current GL
// context.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class RenderTarget {
public:
    explicit RenderTarget(glm::ivec2 size);
    static RenderTarget WindowBuffer(glm::ivec2 size);
    ~RenderTarget();
    RenderTarget(RenderTarget&& other) noexcept;
    RenderTarget& operator=(RenderTarget&& other) noexcept;
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    glm::ivec2 Size() const { return size_; }
    unsigned ColorTexture() const { return color_; }
    bool IsWindowBuffer() const { return windowBuffer_; }
    // Binds the target for drawing, with the viewport over all of it.
    void Bind() const;

    // RGBA, 8 bits a channel, rows from the top of the picture down.
    std::vector<std::uint8_t> ReadPixels() const;
    // Writes the picture as a PNG; the error in one line, empty on success.
    std::string WritePng(const std::filesystem::path& path) const;

private:
    struct WindowBufferTag {};
    RenderTarget(glm::ivec2 size, WindowBufferTag) : size_(size), windowBuffer_(true) {}
    void Release();

    glm::ivec2 size_;
    bool windowBuffer_ = false;
    unsigned framebuffer_ = 0;
    unsigned color_ = 0;
    unsigned depth_ = 0;
};

}  // namespace engine
