// The frame as the game view draws it: the 3D scene at the render scale, scaled up under the
// 2D layer, which keeps the content's full size.
#include <algorithm>
#include <cstdlib>

#include "gl_fixture.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_rect.h"

namespace window_test {
namespace {

TEST(GameViewSizes, SceneSizeIsTheContentTimesTheScaleWithinItsRange) {
    struct Case {
        float scale;
        glm::ivec2 size;
    };
    const Case cases[] = {
        {1.0f, {1080, 1920}}, {0.5f, {540, 960}},   {0.75f, {810, 1440}},
        {0.1f, {270, 480}},   {2.0f, {1080, 1920}}, {0.333f, {360, 639}},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::ScaledSceneSize({1080, 1920}, c.scale), c.size);
    EXPECT_EQ(engine::ScaledSceneSize({3, 3}, 0.25f), glm::ivec2(1, 1));
}

class GameViewOnGl : public SceneOnGl {};

TEST_F(GameViewOnGl, AtAReducedScaleTheSceneIsScaledUpAndTheUiKeepsFullResolution) {
    AddCamera({0.0f, 0.0f, 0.0f, 1.0f});
    engine::GameObject& sun = World().CreateObject("Sun");
    sun.AddComponent<engine::Light>().SetColor(glm::vec3(1.0f));
    // A white box filling the middle of the picture, a green UI panel with a sharp edge at an
    // odd pixel column (x = 101), where a picture drawn at half size could not have one.
    AddMesh(engine::MeshKind::Box, {0.0f, 0.0f, 4.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
    engine::GameObject& panel = World().CreateObject("Panel");
    auto& rect = panel.AddComponent<engine::UIRect>();
    rect.SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
    rect.SetOffsets({0.0f, 0.0f}, {101.0f, 41.0f});
    panel.AddComponent<engine::Image>().SetColor({0.0f, 1.0f, 0.0f, 1.0f});

    view->SetRenderScale(0.5f);
    EXPECT_EQ(view->SceneSize(), glm::ivec2(kWidth / 2, kHeight / 2));
    Frame();
    EXPECT_EQ(view->Target().Size(), glm::ivec2(kWidth, kHeight));
    // The scene fills the whole content picture: the box in the middle, background around.
    EXPECT_GT(Pixel(kWidth / 2, kHeight / 2).r, 0.9f);
    EXPECT_LT(Pixel(kWidth / 2, kHeight - 5).r, 0.05f);
    // The panel's edge from one full-size pixel to the next.
    EXPECT_GT(Pixel(100, 20).g, 0.95f);
    EXPECT_LT(Pixel(101, 20).g, 0.05f);
    EXPECT_GT(Pixel(50, 40).g, 0.95f);
    EXPECT_LT(Pixel(50, 41).g, 0.05f);

    // Back at full size the scene draws straight into the content picture again.
    view->SetRenderScale(1.0f);
    EXPECT_EQ(view->SceneSize(), glm::ivec2(kWidth, kHeight));
    Frame();
    EXPECT_GT(Pixel(kWidth / 2, kHeight / 2).r, 0.9f);
    EXPECT_GT(Pixel(100, 20).g, 0.95f);
}

TEST_F(GameViewOnGl, DrawnIntoTheWindowTheFrameIsTheSameAsInItsOwnPicture) {
    ASSERT_TRUE(window->CanDrawContentDirectly())
        << "the test window has the content's size and a depth buffer";
    AddCamera({0.1f, 0.2f, 0.3f, 1.0f});
    engine::GameObject& sun = World().CreateObject("Sun");
    sun.AddComponent<engine::Light>().SetColor(glm::vec3(1.0f));
    // Two overlapping meshes, so that the picture depends on the depth test, and a UI panel.
    AddMesh(engine::MeshKind::Sphere, {0.3f, 0.0f, 3.0f}, {1.0f, 0.8f, 0.1f, 1.0f});
    AddMesh(engine::MeshKind::Box, {-0.2f, 0.1f, 4.0f}, {0.9f, 0.2f, 0.2f, 1.0f});
    engine::GameObject& panel = World().CreateObject("Panel");
    auto& rect = panel.AddComponent<engine::UIRect>();
    rect.SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
    rect.SetOffsets({10.0f, 10.0f}, {90.0f, 50.0f});
    panel.AddComponent<engine::Image>().SetColor({0.0f, 1.0f, 0.0f, 0.5f});

    for (float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(testing::Message() << "render scale " << scale);
        view->SetRenderScale(scale);
        view->SetDrawIntoWindow(false);
        Frame();
        EXPECT_FALSE(view->DrawsIntoWindow());
        const std::vector<std::uint8_t> own = pixels;
        view->SetDrawIntoWindow(true);
        Frame();
        EXPECT_TRUE(view->DrawsIntoWindow());
        EXPECT_EQ(view->Target().Size(), glm::ivec2(kWidth, kHeight));
        ASSERT_EQ(pixels.size(), own.size());
        // The same to a unit of rounding (the window's buffer may blend in another format).
        std::size_t differing = 0;
        int largest = 0;
        for (std::size_t i = 0; i < own.size(); ++i) {
            if (i % 4 == 3) continue;
            const int d = std::abs(int{pixels[i]} - int{own[i]});
            if (d > 0) ++differing;
            largest = std::max(largest, d);
        }
        EXPECT_LE(largest, 1) << differing << " channel values differ";
        EXPECT_GT(BrightPixels(0, 0, kWidth, kHeight, 0.5f), 100) << "something was drawn";
        window->Present(view->Target());
    }
}

}  // namespace
}  // namespace window_test
