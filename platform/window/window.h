// Window: a desktop window with an OpenGL 3.3 core context (SDL2, GL functions through
// libepoxy). It turns the window system's events into the engine's input: the left mouse
// button is the finger, its position mapped from the letterboxed window to the content's
// pixels (origin bottom-left); keys and typed text reach the input; closing the window asks
// to quit. The content picture is drawn elsewhere into a RenderTarget and shown here scaled to
// fit, with bars where the aspect ratios differ: a plain copy when the drawable has the
// content's size, one filtered scaling pass otherwise (PlanPresent).
#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/window/letterbox.h"

namespace engine {

class Input;
class PictureCopy;
class RenderTarget;

struct WindowOptions {
    std::string title = "crowdrunner";
    // The content picture's size in pixels; the window opens at a size that fits the display.
    glm::ivec2 contentSize{1080, 1920};
    // Wait for the display's refresh when showing a frame.
    bool vsync = true;
};

class Window {
public:
    // Opens the window, or explains in one line why it cannot (no display, no OpenGL 3.3).
    struct OpenResult {
        std::unique_ptr<Window> window;
        std::string error;
    };
    static OpenResult Open(const WindowOptions& options);

    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Feeds the pending window events to the input; returns false once closing was asked
    // (the window's close button, the desktop's quit, an interrupt signal).
    bool PollEvents(Input& input);
    // Queues the same event as the window's close button (tests, scripted closes).
    void RequestClose();

    void SetVsync(bool on);
    // Whether the content can be drawn straight into the window's own buffer (a RenderTarget
    // of WindowBuffer kind): the window has a depth buffer and exactly the content's size.
    bool CanDrawContentDirectly() const;
    // Shows the content picture letterboxed in the window (the bars cleared, the picture
    // copied or scaled over the rest) and swaps buffers; content drawn in the window's own
    // buffer is only swapped in.
    void Present(const RenderTarget& content);
    // Waits until the GL driver has finished every command given so far (timing).
    void Finish();
    // Hands every command given so far to the GL driver, which starts on them, and returns
    // without waiting for them.
    void Flush();

    glm::ivec2 ContentSize() const { return contentSize_; }
    // Window size in the units of mouse positions, and the drawable size in pixels.
    glm::ivec2 Size() const;
    glm::ivec2 DrawableSize() const;
    Letterbox CurrentLetterbox() const;
    // The OpenGL renderer and version strings of the context.
    std::string GlDescription() const;
    // Seconds on a steady high-resolution clock.
    static double Seconds();

private:
    Window() = default;

    std::unique_ptr<PictureCopy> copy_;  // made once the context is current
    void* window_ = nullptr;             // SDL_Window
    void* context_ = nullptr;            // SDL_GLContext
    glm::ivec2 contentSize_{1080, 1920};
    bool quitRequested_ = false;
    bool hasDepth_ = false;
    bool fingerDown_ = false;
};

}  // namespace engine
