// Letterboxing of the content in the window, and the mapping of window points to content
// pixels (origin bottom-left).
#include <gtest/gtest.h>

#include "platform/window/letterbox.h"
#include "platform/window/sdl_keys.h"

namespace {

using engine::FitLetterbox;
using engine::WindowToContent;

// Held as floats because fitting and point mapping work in fractions; the present tests, which
// deal in whole pixels, convert it with glm::ivec2.
const glm::vec2 kContent(1080.0f, 1920.0f);

// The smaller of the two side ratios sets the scale, and the space left on the other axis is split
// evenly. For the 1000 x 960 window the ratios are 0.93 and 0.5, so the content is 540 x 960 and
// the 460 left over gives an origin of x = 230.
TEST(Letterbox, KeepsTheAspectWithBarsOnTheSidesLeftOver) {
    struct Case {
        glm::vec2 window;
        glm::vec2 origin;
        glm::vec2 size;
    };
    const Case cases[] = {
        {{1080, 1920}, {0, 0}, {1080, 1920}},    // exact
        {{540, 960}, {0, 0}, {540, 960}},        // half size
        {{1000, 960}, {230, 0}, {540, 960}},     // wide: bars left and right
        {{540, 1200}, {0, 120}, {540, 960}},     // tall: bars top and bottom
        {{2160, 1920}, {540, 0}, {1080, 1920}},  // larger than the content
    };
    for (const Case& c : cases) {
        engine::Letterbox box = FitLetterbox(c.window, kContent);
        EXPECT_NEAR(box.origin.x, c.origin.x, 1e-3f);
        EXPECT_NEAR(box.origin.y, c.origin.y, 1e-3f);
        EXPECT_NEAR(box.size.x, c.size.x, 1e-3f);
        EXPECT_NEAR(box.size.y, c.size.y, 1e-3f);
    }
    // A window with no width must give a scale of exactly zero, not a negative or undefined one.
    EXPECT_EQ(FitLetterbox({0, 500}, kContent).scale, 0.0f);
}

TEST(Letterbox, PresentCopiesPixelForPixelWhenTheSizesMatchAndScalesOnceOtherwise) {
    struct Case {
        const char* what;
        glm::ivec2 drawable;
        glm::ivec2 min, max;
        bool scaled, bars;
    };
    // The max corner is exclusive, so max - min is the drawn size. At 1280 x 1920 the spare 200
    // columns put the content at 100 to 1180, still 1080 wide: bars, but no scaling. Scaling and
    // bars are independent, and the rows cover all four combinations.
    const Case cases[] = {
        {"the content's size", {1080, 1920}, {0, 0}, {1080, 1920}, false, false},
        {"wider, same height", {1280, 1920}, {100, 0}, {1180, 1920}, false, true},
        {"taller, same width", {1080, 2000}, {0, 40}, {1080, 1960}, false, true},
        {"a little smaller (a desktop's margin)", {1035, 1840}, {0, 0}, {1035, 1840}, true, false},
        {"half size with bars", {1000, 960}, {230, 0}, {770, 960}, true, true},
        {"larger", {2160, 3840}, {0, 0}, {2160, 3840}, true, false},
    };
    for (const Case& c : cases) {
        const engine::PresentPlan plan = engine::PlanPresent(c.drawable, glm::ivec2(kContent));
        EXPECT_EQ(plan.min, c.min) << c.what;
        EXPECT_EQ(plan.max, c.max) << c.what;
        EXPECT_EQ(plan.scaled, c.scaled) << c.what;
        EXPECT_EQ(plan.bars, c.bars) << c.what;
        EXPECT_FALSE(plan.Empty()) << c.what;
    }
    // A zero side on either the drawable or the content leaves nothing to copy.
    EXPECT_TRUE(engine::PlanPresent({0, 1920}, glm::ivec2(kContent)).Empty());
    EXPECT_TRUE(engine::PlanPresent({1080, 1920}, {0, 0}).Empty());
}

TEST(Letterbox, MapsWindowPointsToContentPixelsFromTheBottomLeft) {
    // A 1000 x 960 window: the content is 540 x 960 from x = 230, half size.
    engine::Letterbox box = FitLetterbox({1000, 960}, kContent);
    struct Case {
        glm::vec2 window;
        glm::vec2 content;
        bool inside;
    };
    // The point is taken relative to the box origin, divided by the scale, and y is flipped. For
    // (330, 860), x is (330 - 230) / 0.5 = 200 and y is 1920 - 860 / 0.5 = 200. On the right bar x
    // comes to 1340 and is clamped to 1080. Points exactly on the content's border count as
    // inside.
    const Case cases[] = {
        {{500, 480}, {540, 960}, true},  // centre
        {{230, 0}, {0, 1920}, true},     // top-left corner of the content
        {{770, 960}, {1080, 0}, true},   // bottom-right corner
        {{330, 860}, {200, 200}, true},
        {{100, 480}, {0, 960}, false},      // on the left bar: clamped to the edge
        {{900, 100}, {1080, 1720}, false},  // on the right bar
    };
    for (const Case& c : cases) {
        engine::ContentPoint p = WindowToContent(c.window, box, kContent);
        EXPECT_NEAR(p.position.x, c.content.x, 1e-2f) << c.window.x << "," << c.window.y;
        EXPECT_NEAR(p.position.y, c.content.y, 1e-2f) << c.window.x << "," << c.window.y;
        EXPECT_EQ(p.inside, c.inside) << c.window.x << "," << c.window.y;
    }
    // An empty box has zero scale, so no point may count as inside it.
    EXPECT_FALSE(WindowToContent({1, 1}, FitLetterbox({0, 0}, kContent), kContent).inside);
}

TEST(Letterbox, OpensAtASizeThatFitsTheDisplayWithoutGrowing) {
    glm::ivec2 content(1080, 1920);
    glm::ivec2 onLaptop = engine::InitialWindowSize({1920, 1050}, content);
    EXPECT_LE(onLaptop.y, 1050);
    // The tolerance leaves room for rounding to whole pixels: a height of 1050 asks for a width of
    // 590.6.
    EXPECT_NEAR(static_cast<float>(onLaptop.x) / onLaptop.y, 1080.0f / 1920.0f, 0.01f);
    EXPECT_EQ(engine::InitialWindowSize({3840, 2160}, content), glm::ivec2(1080, 1920));
    // Unknown display: the content's own size.
    EXPECT_EQ(engine::InitialWindowSize({0, 0}, content), glm::ivec2(1080, 1920));
    // Even empty content gives a window of at least one pixel a side.
    EXPECT_EQ(engine::InitialWindowSize({10, 10}, {0, 0}), glm::ivec2(1, 1));
}

// SDL key codes: printable keys are their character; the others are their scan code with bit
// 30 set (SDL_SCANCODE_TO_KEYCODE).
constexpr std::int32_t Scan(int code) { return code | (1 << 30); }
constexpr std::int32_t SDLK_v = 'v', SDLK_a = 'a', SDLK_3 = '3', SDLK_BACKSPACE = '\b';
// Bit 30 keeps scan codes apart from characters: F12 is 69, which alone would be the character
// 'E', but becomes 0x40000045.
constexpr std::int32_t SDLK_KP_3 = Scan(91), SDLK_F12 = Scan(69), SDLK_KP_ENTER = Scan(88),
                       SDLK_LSHIFT = Scan(225);

// Keypad digits and Enter share the codes of their main-keyboard twins, so callers cannot tell
// them apart. A key without a mapping, here left shift, gives an empty result that tests false.
TEST(SdlKeys, NameTheKeysTheEngineKnows) {
    EXPECT_EQ(engine::KeyFromSdl(SDLK_v), engine::KeyCode::V);
    EXPECT_EQ(engine::KeyFromSdl(SDLK_a), engine::KeyCode::A);
    EXPECT_EQ(engine::KeyFromSdl(SDLK_3), engine::KeyCode::Alpha3);
    EXPECT_EQ(engine::KeyFromSdl(SDLK_KP_3), engine::KeyCode::Alpha3);
    EXPECT_EQ(engine::KeyFromSdl(SDLK_F12), engine::KeyCode::F12);
    EXPECT_EQ(engine::KeyFromSdl(SDLK_BACKSPACE), engine::KeyCode::Backspace);
    EXPECT_EQ(engine::KeyFromSdl(SDLK_KP_ENTER), engine::KeyCode::Return);
    EXPECT_FALSE(engine::KeyFromSdl(SDLK_LSHIFT));
}

}  // namespace
