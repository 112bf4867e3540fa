// What the window shows: a content picture of another size than the window, scaled once into
// the letterbox with the bars cleared, and content drawn straight into the window's buffer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/window/gl/gl_api.h"
#include "platform/window/gl/render_target.h"
#include "platform/window/letterbox.h"
#include "platform/window/window.h"

namespace {

class WindowPresentOnGl : public testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine::WindowOptions wo;
        wo.contentSize = {1080, 3840};  // taller than any display: the window is smaller
        wo.vsync = false;
        auto opened = engine::Window::Open(wo);
        ASSERT_TRUE(opened.window) << opened.error;
        window = std::move(opened.window);
    }

    // RGB of the window's buffer at (x, y), origin bottom-left, read before the next frame.
    static glm::ivec3 WindowPixel(int x, int y) {
        unsigned char rgba[4] = {};
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2]};
    }

    std::unique_ptr<engine::Window> window;
};

TEST_F(WindowPresentOnGl, ASmallerWindowShowsTheContentScaledIntoItsLetterbox) {
    const glm::ivec2 drawable = window->DrawableSize();
    const engine::PresentPlan plan = engine::PlanPresent(drawable, window->ContentSize());
    ASSERT_TRUE(plan.scaled) << "window " << drawable.x << "x" << drawable.y;
    EXPECT_FALSE(window->CanDrawContentDirectly());

    // The content: its left half red, its right half blue.
    engine::RenderTarget content(window->ContentSize());
    content.Bind();
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 540, 3840);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(540, 0, 540, 3840);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    window->Present(content);

    const glm::ivec2 size = plan.max - plan.min;
    const int midY = plan.min.y + size.y / 2;
    EXPECT_EQ(WindowPixel(plan.min.x + size.x / 4, midY), glm::ivec3(255, 0, 0));
    EXPECT_EQ(WindowPixel(plan.min.x + 3 * size.x / 4, midY), glm::ivec3(0, 0, 255));
    if (plan.bars) {
        // The bars are black, on whichever sides the letterbox leaves them.
        if (plan.min.x > 0) {
            EXPECT_EQ(WindowPixel(plan.min.x - 1, midY), glm::ivec3(0));
        }
        if (plan.max.x < drawable.x) {
            EXPECT_EQ(WindowPixel(plan.max.x, midY), glm::ivec3(0));
        }
    }
}

TEST_F(WindowPresentOnGl, ContentDrawnIntoTheWindowIsShownWithoutACopy) {
    // A window target of the window's own size stands for the content drawn in place.
    const engine::RenderTarget inPlace = engine::RenderTarget::WindowBuffer(window->DrawableSize());
    EXPECT_TRUE(inPlace.IsWindowBuffer());
    EXPECT_EQ(inPlace.ColorTexture(), 0u);
    inPlace.Bind();
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const std::vector<std::uint8_t> read = inPlace.ReadPixels();
    ASSERT_EQ(read.size(), static_cast<std::size_t>(inPlace.Size().x * inPlace.Size().y * 4));
    EXPECT_EQ(read[1], 255);
    EXPECT_EQ(read[0], 0);
    window->Present(inPlace);
    EXPECT_EQ(WindowPixel(1, 1), glm::ivec3(0, 255, 0)) << "nothing was drawn over it";
}

}  // namespace
