// The window front end: the game in a desktop window (SDL2, OpenGL 3.3, Dear ImGui), the same
// runtime, scenes and components as headless runs. Frames run on the real frame time, paced
// by vsync and by the application's target frame rate; with --screenshot they run on the
// fixed 1/60 s step as fast as they can be drawn, and the last frame is written as a PNG.
// The 3D scene is drawn at the application's render scale (the quality tier's, or
// --render-scale), read before each drawn frame. While frames cannot keep the rate, each is
// shown after the next frame's step, which then runs beside the driver's work on the picture
// (platform/window/frame_overlap.h).
// Scripted input (--input) and --seconds work as in headless runs. Closing the window takes
// the normal quit path, and the run's summary line is printed at exit.
#pragma once

#include <functional>
#include <iosfwd>

#include "app/command_line.h"

namespace engine {
class GameView;
class Runtime;
class Window;
}  // namespace engine

namespace app {

struct WindowRunHooks {
    // Called after each frame with the window and the number of frames so far, once the frame
    // is drawn (and shown, unless it waits for the next step; tests close the window from
    // here).
    std::function<void(engine::Window&, long frames)> afterFrame;
    // Called after each frame's step, before it is shown, with the runtime and the view that
    // draws it (tests draw and inspect frames of their own from here).
    std::function<void(engine::Runtime&, engine::GameView&, long frames)> afterStep;
};

// Runs the game in a window; returns the process exit code. Without a display (or without
// OpenGL 3.3) it writes one line saying so, suggesting --headless, and returns 1.
int RunWindow(const Options& options, std::ostream& summaryOut, std::ostream& errorOut,
              const WindowRunHooks& hooks = {});

}  // namespace app
