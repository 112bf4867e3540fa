// The SDL2 window, its OpenGL context and its events.
#include "platform/window/window.h"

// libepoxy before any SDL header that could bring in GL declarations.
#include "platform/window/gl/gl_api.h"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include "platform/input/input.h"
#include "platform/window/gl/picture_copy.h"
#include "platform/window/gl/render_target.h"
#include "platform/window/sdl_keys.h"

namespace engine {

namespace {

#ifdef __EMSCRIPTEN__
glm::ivec2 BrowserPageSize() {
    double w = 0.0, h = 0.0;
    emscripten_get_element_css_size("#canvas", &w, &h);
    return glm::max(glm::ivec2(static_cast<int>(w + 0.5), static_cast<int>(h + 0.5)),
                    glm::ivec2(1));
}
#endif

// Runs the window's life: Open looks for a display, starts SDL and OpenGL and returns either a
// Window or an error text, PollEvents feeds the input, and Present copies the finished picture to
// the screen. Mouse positions are mapped through a letterbox in window units, while Present fits
// its own in drawable pixels, since the two can differ on high-density displays. The flag
// fingerDown_ pairs presses with releases across calls. Destroying a Window shuts down all of SDL.
SDL_Window* Sdl(void* window) { return static_cast<SDL_Window*>(window); }

// SDL gives an empty string when no error is recorded, which would leave empty brackets in the
// message.
std::string SdlError() {
    const char* e = SDL_GetError();
    return e && *e ? std::string(e) : std::string("unknown reason");
}

// Without a display SDL either fails to start its video part or fails to make the window.
std::string NoWindowMessage(const std::string& why) {
    return "cannot open a window (" + why + "); to play without a display, run with --headless";
}

}  // namespace

Window::OpenResult Window::Open(const WindowOptions& options) {
    OpenResult result;
    // Without a display server to talk to, say so before SDL probes its drivers (and the
    // libraries under them print their own complaints).
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
#ifdef __EMSCRIPTEN__
    const bool noDisplay = false;  // the page's canvas is the display
#else
    const bool noDisplay = !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY");
#endif
    if (!(asked && *asked) && noDisplay) {
        result.error = NoWindowMessage("no display: DISPLAY and WAYLAND_DISPLAY are not set");
        return result;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        result.error = NoWindowMessage(SdlError());
        return result;
    }
    // With no display SDL falls back to drivers that show nothing; those only count when
    // asked for by name (SDL_VIDEODRIVER=offscreen renders pictures without a display).
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !(asked && SDL_strcasecmp(asked, driver) == 0)) {
        result.error = NoWindowMessage("no display found");
        SDL_Quit();
        return result;
    }
#ifdef __EMSCRIPTEN__
    // WebGL 2, which is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // With a depth buffer of its own the window can be drawn into directly when it has the
    // content's size (CanDrawContentDirectly), which spares a copy of the whole picture.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

#ifdef __EMSCRIPTEN__
    // The canvas fills the page (in CSS pixels; SDL sizes its drawing buffer at the device
    // pixel ratio), and the content is letterboxed in it as in a desktop window.
    glm::ivec2 size = BrowserPageSize();
#else
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 0, 0};
    glm::ivec2 size = InitialWindowSize({usable.w, usable.h}, options.contentSize);
#endif

    const auto createWindow = [&] {
        return SDL_CreateWindow(
            options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
            SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    };
    SDL_Window* window = createWindow();
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        // A driver without a depth buffer for windows still shows content drawn elsewhere.
        if (window) SDL_DestroyWindow(window);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        window = createWindow();
        context = window ? SDL_GL_CreateContext(window) : nullptr;
    }
    if (!window) {
        result.error = NoWindowMessage(SdlError());
        SDL_Quit();
        return result;
    }
    if (!context) {
        result.error = "cannot make an OpenGL 3.3 context (" + SdlError() +
                       "); to play without one, run with --headless";
        SDL_DestroyWindow(window);
        SDL_Quit();
        return result;
    }
    SDL_GL_MakeCurrent(window, context);
#ifndef __EMSCRIPTEN__
    if (epoxy_gl_version() < 33) {
        result.error = "the OpenGL driver offers version " +
                       std::to_string(epoxy_gl_version() / 10) + "." +
                       std::to_string(epoxy_gl_version() % 10) +
                       ", 3.3 is needed; to play without it, run with --headless";
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        SDL_Quit();
        return result;
    }
#endif

    result.window.reset(new Window());
    result.window->window_ = window;
    result.window->context_ = context;
    result.window->contentSize_ = glm::max(options.contentSize, glm::ivec2(1));
    result.window->SetVsync(options.vsync);
    int depthBits = 0;
    if (SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depthBits) == 0)
        result.window->hasDepth_ = depthBits >= 16;
    try {
        result.window->copy_ = std::make_unique<PictureCopy>();
    } catch (const std::runtime_error& e) {
        result.window.reset();
        result.error = std::string("the OpenGL driver cannot show a picture: ") + e.what() +
                       "; to play without it, run with --headless";
        return result;
    }
    SDL_StartTextInput();
    return result;
}

Window::~Window() {
    copy_.reset();  // its GL objects go before the context
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(Sdl(window_));
    SDL_Quit();
}

glm::ivec2 Window::Size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(Sdl(window_), &w, &h);
    return {w, h};
}

glm::ivec2 Window::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(Sdl(window_), &w, &h);
    return {w, h};
}

// In window units, the ones SDL's mouse events use. Drawable pixels would misplace clicks on a
// high-density display.
Letterbox Window::CurrentLetterbox() const {
    return FitLetterbox(glm::vec2(Size()), glm::vec2(contentSize_));
}

void Window::SetVsync(bool on) {
    // Not every driver can wait for the refresh (Xvfb cannot); frames are paced anyway.
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

bool Window::PollEvents(Input& input) {
    const glm::vec2 content(contentSize_);
    auto toContent = [&](int x, int y) {
        return WindowToContent(glm::vec2(static_cast<float>(x), static_cast<float>(y)),
                               CurrentLetterbox(), content);
    };
#ifdef __EMSCRIPTEN__
    // The canvas follows the page's size (a phone turned, a browser window resized).
    if (glm::ivec2 page = BrowserPageSize(); page != Size())
        SDL_SetWindowSize(Sdl(window_), page.x, page.y);
#endif
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: quitRequested_ = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) quitRequested_ = true;
                // A finger cannot stay down on a window that lost the pointer.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && fingerDown_) {
                    fingerDown_ = false;
                    input.PointerUp(input.MousePosition());
                }
                break;
            case SDL_MOUSEMOTION:
                input.PointerMove(toContent(e.motion.x, e.motion.y).position);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    ContentPoint p = toContent(e.button.x, e.button.y);
                    input.PointerMove(p.position);
                    // A press on a bar is not on the screen of the phone.
                    if (p.inside && !fingerDown_) {
                        fingerDown_ = true;
                        input.PointerDown(p.position);
                    }
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && fingerDown_) {
                    fingerDown_ = false;
                    input.PointerUp(toContent(e.button.x, e.button.y).position);
                }
                break;
            case SDL_KEYDOWN:
                if (!e.key.repeat)
                    if (auto key = KeyFromSdl(e.key.keysym.sym)) input.KeyDown(*key);
                break;
            case SDL_KEYUP:
                if (auto key = KeyFromSdl(e.key.keysym.sym)) input.KeyUp(*key);
                break;
            case SDL_TEXTINPUT: input.TextInput(e.text.text); break;
            default: break;
        }
    }
    return !quitRequested_;
}

// Queues the event a click on the close button would send, so closing takes the same path and
// shows at the next PollEvents.
void Window::RequestClose() {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = SDL_GetWindowID(Sdl(window_));
    SDL_PushEvent(&e);
}

bool Window::CanDrawContentDirectly() const { return hasDepth_ && DrawableSize() == contentSize_; }

void Window::Present(const RenderTarget& content) {
    if (content.IsWindowBuffer()) {
        // Drawn in place: nothing to copy.
        SDL_GL_SwapWindow(Sdl(window_));
        return;
    }
    const glm::ivec2 drawable = DrawableSize();
    const PresentPlan plan = PlanPresent(drawable, content.Size());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, drawable.x, drawable.y);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    if (plan.Empty()) {
        glDisable(GL_SCISSOR_TEST);
        glClear(GL_COLOR_BUFFER_BIT);
    } else {
        if (plan.bars) {
            // Only the bars: the picture covers the rest.
            glEnable(GL_SCISSOR_TEST);
            const glm::ivec4 bars[4] = {{0, 0, plan.min.x, drawable.y},
                                        {plan.max.x, 0, drawable.x - plan.max.x, drawable.y},
                                        {0, 0, drawable.x, plan.min.y},
                                        {0, plan.max.y, drawable.x, drawable.y - plan.max.y}};
            for (const glm::ivec4& bar : bars) {
                if (bar.z <= 0 || bar.w <= 0) continue;
                glScissor(bar.x, bar.y, bar.z, bar.w);
                glClear(GL_COLOR_BUFFER_BIT);
            }
        }
        glDisable(GL_SCISSOR_TEST);
        // A picture of the drawable's size is copied pixel for pixel; only a window of
        // another size pays for filtering.
        glViewport(plan.min.x, plan.min.y, plan.max.x - plan.min.x, plan.max.y - plan.min.y);
        copy_->Draw(content.ColorTexture(), content.Size(), plan.max - plan.min);
    }
    SDL_GL_SwapWindow(Sdl(window_));
}

// Blocks until the GL commands issued so far have been carried out.
void Window::Finish() { glFinish(); }

void Window::Flush() { glFlush(); }

// glGetString gives null without a current context, and a question mark then stands in.
std::string Window::GlDescription() const {
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(renderer ? renderer : "?") + ", OpenGL " + (version ? version : "?");
}

// The counter starts at an arbitrary point, so only differences between two readings mean
// anything.
double Window::Seconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace engine
