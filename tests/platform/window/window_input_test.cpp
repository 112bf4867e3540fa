// The window's event pump: a mouse click whose press and release arrive before one frame
// reaches the input as both edges in their order, not as a held finger.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/input/input.h"
#include "platform/window/window.h"

namespace {

class WindowInputOnGl : public testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine::WindowOptions wo;
        wo.contentSize = {270, 480};
        wo.vsync = false;
        auto opened = engine::Window::Open(wo);
        ASSERT_TRUE(opened.window) << opened.error;
        window = std::move(opened.window);
        input.SetScreenSize(270, 480);
        // Whatever the window system queued on opening.
        window->PollEvents(input);
        input.EndFrame();
    }

    // Queues a left-button event at the window's centre.
    void PushButton(bool down) {
        SDL_Event e;
        std::memset(&e, 0, sizeof e);
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        const glm::ivec2 size = window->Size();
        e.button.x = size.x / 2;
        e.button.y = size.y / 2;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    std::unique_ptr<engine::Window> window;
    engine::Input input;
};

TEST_F(WindowInputOnGl, AClickWithinOneFrameGivesBothEdgesAndNoHeldFinger) {
    PushButton(true);
    PushButton(false);
    ASSERT_TRUE(window->PollEvents(input));
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_NEAR(input.MousePosition().x, 135.0f, 2.0f);
    EXPECT_NEAR(input.MousePosition().y, 240.0f, 2.0f);
    input.EndFrame();
    // A press and a release in separate frames.
    PushButton(true);
    ASSERT_TRUE(window->PollEvents(input));
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_FALSE(input.GetMouseButtonUp(0));
    input.EndFrame();
    PushButton(false);
    ASSERT_TRUE(window->PollEvents(input));
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_TRUE(input.GetMouseButtonUp(0));
}

}  // namespace
