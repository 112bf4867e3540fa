// The frame as the game view draws it: the 3D scene at the render scale, scaled up under the
// 2D layer, which keeps the content's full size.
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

}  // namespace
}  // namespace window_test
