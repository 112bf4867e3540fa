// The canvas scale rule on the phone sizes the game meets and on a landscape screen, and a
// layout on a scaled screen: anchors follow the screen, offsets follow the scale factor, and
// hit testing lands where the scaled rectangle is.
#include "platform/ui/canvas_scaler.h"

#include <gtest/gtest.h>

#include "platform/runtime/runtime.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_raycast.h"
#include "platform/ui/ui_rect.h"
#include "support/test_support.h"

namespace {

struct ScaleCase {
    glm::vec2 screen;
    float factor;
};

TEST(CanvasScaler, TheReferenceScaledByTheFactorFitsInsideEveryScreen) {
    const engine::CanvasScaler scaler{engine::kGameReferenceResolution};
    const ScaleCase cases[] = {
        {{1080, 1920}, 1.0f},        {{720, 1280}, 2.0f / 3.0f}, {{1080, 2400}, 1.0f},
        {{1440, 3200}, 4.0f / 3.0f}, {{1920, 1080}, 0.5625f},    {{1080, 1080}, 0.5625f},
        {{2160, 1920}, 1.0f},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
        const float s = scaler.ScaleFactor(c.screen);
        EXPECT_FLOAT_EQ(s, c.factor);
        const glm::vec2 scaled = engine::kGameReferenceResolution * s;
        EXPECT_LE(scaled.x, c.screen.x + 1e-3f);
        EXPECT_LE(scaled.y, c.screen.y + 1e-3f);
    }
}

TEST(CanvasScaler, WithoutAReferenceOrAScreenOneUnitIsOnePixel) {
    EXPECT_EQ(engine::CanvasScaler{}.ScaleFactor({720, 1280}), 1.0f);
    EXPECT_EQ((engine::CanvasScaler{{1080, 0}}.ScaleFactor({720, 1280})), 1.0f);
    EXPECT_EQ(engine::CanvasScaler{engine::kGameReferenceResolution}.ScaleFactor({0, 1280}), 1.0f);
    // No runtime: nothing to scale by.
    EXPECT_EQ(engine::CanvasScaleFactor({720, 1280}), 1.0f);
}

TEST(CanvasScaler, OffsetsScaleAnchorsFollowTheScreenAndHitsLandOnTheScaledRect) {
    engine::RuntimeOptions options = testing_support::Options({.width = 720, .height = 1280});
    options.canvasScaler.referenceResolution = engine::kGameReferenceResolution;
    engine::Runtime rt(options);
    const glm::vec2 screen(720.0f, 1280.0f);
    EXPECT_FLOAT_EQ(engine::CanvasScaleFactor(screen), 2.0f / 3.0f);

    // A 150 x 150 button 30 units in from the top-left corner, as the haptics toggle.
    engine::GameObject& button = rt.GetWorld().CreateObject("Button");
    auto& rect = button.AddComponent<engine::UIRect>();
    rect.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    rect.SetOffsets({30.0f, -180.0f}, {180.0f, -30.0f});
    button.AddComponent<engine::Image>();
    // A band over the middle tenth of the screen with a 60-unit margin at each end.
    auto& band = rt.GetWorld().CreateObject("Band").AddComponent<engine::UIRect>();
    band.SetAnchors({0.0f, 0.45f}, {1.0f, 0.55f});
    band.SetOffsets({60.0f, 0.0f}, {-60.0f, 0.0f});

    const engine::PixelRect r = rect.ScreenRect(screen);
    EXPECT_FLOAT_EQ(r.min.x, 20.0f);
    EXPECT_FLOAT_EQ(r.max.x, 120.0f);
    EXPECT_FLOAT_EQ(r.min.y, 1280.0f - 120.0f);
    EXPECT_FLOAT_EQ(r.max.y, 1280.0f - 20.0f);
    const engine::PixelRect b = band.ScreenRect(screen);
    EXPECT_FLOAT_EQ(b.min.x, 40.0f);
    EXPECT_FLOAT_EQ(b.max.x, 680.0f);
    EXPECT_FLOAT_EQ(b.min.y, 576.0f);
    EXPECT_FLOAT_EQ(b.max.y, 704.0f);
    // The live screen gives the same rectangle.
    EXPECT_EQ(rect.ScreenRect(), r);

    // Inside the scaled button, and where the unscaled one would have reached.
    EXPECT_NE(engine::RaycastUi(rt.GetWorld(), {110.0f, 1180.0f}, screen), nullptr);
    EXPECT_EQ(engine::RaycastUi(rt.GetWorld(), {170.0f, 1120.0f}, screen), nullptr);
}

}  // namespace
