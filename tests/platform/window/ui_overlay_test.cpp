// The 2D layer on a real (software) OpenGL context: texts, images and sprites, canvas-group
// alpha, text fields, the debug pass, the rate prompt's dialog and the haptic flash, checked
// on the drawn pixels.
#include "gl_fixture.h"
#include "platform/packages/rate_prompt.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/debug_gui.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rate_prompt_dialog.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "platform/window/png_file.h"
#include "support/test_support.h"

namespace window_test {
namespace {

// Draws a box in the debug pass every frame.
class BoxDrawer : public engine::Component {
public:
    void OnGUI(engine::DebugGui& gui) override { gui.Box({10.0f, 10.0f, 100.0f, 60.0f}, ""); }
};

class OverlayOnGl : public SceneOnGl {
protected:
    void SetUp() override {
        SceneOnGl::SetUp();
        // A dark background: its mean brightness is about 0.07, far below the 0.6 that counts as
        // bright, so only what the overlay draws is counted.
        AddCamera({0.05f, 0.05f, 0.1f, 1.0f});
    }
    // An object with a UIRect at fixed pixel corners (origin bottom-left).
    engine::GameObject& Place(const char* name, glm::vec2 min, glm::vec2 max,
                              engine::GameObject* parent = nullptr) {
        engine::GameObject& o = parent ? parent->CreateChild(name) : World().CreateObject(name);
        auto& rect = o.AddComponent<engine::UIRect>();
        // With both anchors at the parent's bottom-left corner the offsets are plain distances
        // from it: {10, 300} and {260, 360} give a box 250 wide and 60 high. A child keeps screen
        // coordinates only if its parent starts at (0, 0), as "Screen" does below.
        rect.SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
        rect.SetOffsets(min, max);
        return o;
    }
    // White letters at size 40 pass the brightness threshold on the dark background, which is what
    // the pixel counts rely on.
    engine::Text& AddText(engine::GameObject& o, const char* text, engine::TextAnchor anchor) {
        auto& t = o.AddComponent<engine::Text>();
        t.SetText(text);
        t.SetFontSize(40);
        t.SetAlignment(anchor);
        t.SetColor({1.0f, 1.0f, 1.0f, 1.0f});
        return t;
    }
    // Mean x of the bright pixels in a rectangle, or -1 without any.
    float BrightCentreX(int x0, int y0, int x1, int y1) const {
        double sum = 0;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                glm::vec4 p = Pixel(x, y);
                // The same limit as in the test of the drawn texts' bounds: the mean of the three
                // channels, so a pixel strong in one colour alone does not count.
                if ((p.r + p.g + p.b) / 3.0f > 0.6f) {
                    sum += x;
                    ++n;
                }
            }
        return n ? static_cast<float>(sum / n) : -1.0f;
    }
};

TEST_F(OverlayOnGl, TextsAreDrawnInTheirRectangleWithTheirAlignment) {
    engine::GameObject& left = Place("Left", {10.0f, 300.0f}, {260.0f, 360.0f});
    AddText(left, "Hi", engine::TextAnchor::MiddleLeft);
    engine::GameObject& centre = Place("Centre", {10.0f, 200.0f}, {260.0f, 260.0f});
    AddText(centre, "Hi", engine::TextAnchor::MiddleCenter);
    engine::GameObject& right = Place("Right", {10.0f, 100.0f}, {260.0f, 160.0f});
    AddText(right, "Hi", engine::TextAnchor::MiddleRight);
    Frame();
    // Needed before the check on the left text: an empty rectangle gives a centre of -1, which
    // would pass as less than 80.
    EXPECT_GT(BrightPixels(10, 300, 260, 360), 80);
    float l = BrightCentreX(10, 300, 260, 360);
    float c = BrightCentreX(10, 200, 260, 260);
    float r = BrightCentreX(10, 100, 260, 160);
    EXPECT_LT(l, 80.0f);
    // The rectangles run from x = 10 to 260, so their middle is (10 + 260) / 2 = 135. The
    // tolerance allows for the uneven shapes of the two letters.
    EXPECT_NEAR(c, 135.0f, 12.0f);
    EXPECT_GT(r, 190.0f);
    // Nothing between the rectangles.
    EXPECT_EQ(BrightPixels(0, 365, kWidth, 480), 0);
}

TEST_F(OverlayOnGl, LongTextsWrapInsideTheirWidth) {
    engine::GameObject& o = Place("Wrapped", {60.0f, 100.0f}, {210.0f, 400.0f});
    AddText(o, "one two three four five six", engine::TextAnchor::UpperCenter);
    Frame();
    EXPECT_GT(BrightPixels(60, 100, 210, 400), 200);
    // The strips tested stop two pixels short of the box's sides at 60 and 210, leaving room for
    // soft glyph edges.
    EXPECT_EQ(BrightPixels(0, 0, 58, kHeight), 0);
    EXPECT_EQ(BrightPixels(212, 0, kWidth, kHeight), 0);
}

TEST_F(OverlayOnGl, CanvasGroupAlphaFadesEverythingUnderIt) {
    engine::GameObject& screen = Place("Screen", {0.0f, 0.0f}, {270.0f, 480.0f});
    auto& group = screen.AddComponent<engine::CanvasGroup>();
    engine::GameObject& label = Place("Label", {10.0f, 200.0f}, {260.0f, 260.0f}, &screen);
    AddText(label, "Hi", engine::TextAnchor::MiddleCenter);
    engine::GameObject& panel = Place("Panel", {10.0f, 50.0f}, {260.0f, 100.0f}, &screen);
    panel.AddComponent<engine::Image>().SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    Frame();
    EXPECT_GT(BrightPixels(10, 200, 260, 260), 50);
    EXPECT_GT(Pixel(135, 75).r, 0.95f);
    group.SetAlpha(0.5f);
    Frame();
    // Half of white over half of the background's red: 0.5 * 1.0 + 0.5 * 0.05 = 0.525.
    EXPECT_NEAR(Pixel(135, 75).r, 0.52f, 0.05f);
    group.SetAlpha(0.0f);
    Frame();
    // A lower limit than usual, so that even a faint remainder would be counted, while the
    // background at about 0.07 stays under it.
    EXPECT_EQ(BrightPixels(0, 0, kWidth, kHeight, 0.2f), 0);
}

TEST_F(OverlayOnGl, ImagesShowTheirSpriteOrTheirColour) {
    // A 2 x 2 red picture in the resource folder.
    std::vector<std::uint8_t> red(2 * 2 * 4);
    // The buffer starts as zeros, so setting the first and fourth byte of each pixel makes it
    // opaque red.
    for (std::size_t i = 0; i < red.size(); i += 4) {
        red[i] = 255;
        red[i + 3] = 255;
    }
    std::filesystem::create_directories(resources.Path() / "ui");
    // An empty string means the picture was written. The file has its extension here, while
    // SetSprite is given the name without it.
    ASSERT_EQ(engine::WriteRgbaPng(resources.Path() / "ui" / "dot.png", {2, 2}, red), "");

    engine::GameObject& sprite = Place("Sprite", {10.0f, 10.0f}, {100.0f, 100.0f});
    sprite.AddComponent<engine::Image>().SetSprite("ui/dot");
    engine::GameObject& plain = Place("Plain", {150.0f, 10.0f}, {250.0f, 100.0f});
    plain.AddComponent<engine::Image>().SetColor({0.0f, 1.0f, 0.0f, 1.0f});
    engine::GameObject& missing = Place("Missing", {10.0f, 200.0f}, {100.0f, 300.0f});
    auto& m = missing.AddComponent<engine::Image>();
    // No such picture exists, so the image is expected to show its own colour, blue, in place of
    // the sprite.
    m.SetSprite("ui/none");
    m.SetColor({0.0f, 0.0f, 1.0f, 1.0f});
    Frame();
    // The middles of the three boxes, for example (10 + 100) / 2 = 55 and (200 + 300) / 2 = 250,
    // well away from blended edges.
    glm::vec4 s = Pixel(55, 55), p = Pixel(200, 55), n = Pixel(55, 250);
    EXPECT_GT(s.r, 0.95f);
    EXPECT_LT(s.g, 0.05f);
    EXPECT_GT(p.g, 0.95f);
    EXPECT_LT(p.r, 0.05f);
    EXPECT_GT(n.b, 0.95f);
}

TEST_F(OverlayOnGl, TextFieldsShowTheirTextOrPlaceholder) {
    engine::GameObject& o = Place("Field", {10.0f, 200.0f}, {260.0f, 260.0f});
    auto& field = o.AddComponent<engine::InputField>();
    field.SetColor({0.0f, 0.0f, 0.0f, 1.0f});
    field.SetTextColor({1.0f, 1.0f, 1.0f, 1.0f});
    Frame();
    // The field is black and has no text yet, so nothing in it may reach even the lowered limit of
    // 0.3.
    EXPECT_EQ(BrightPixels(10, 200, 260, 260, 0.3f), 0);
    field.SetText("42");
    Frame();
    EXPECT_GT(BrightPixels(10, 200, 260, 260), 40);
}

TEST_F(OverlayOnGl, DebugPassAndHapticFlashAreDrawn) {
    World().CreateObject("Gui").AddComponent<BoxDrawer>();
    Frame();
    EXPECT_EQ(view->Overlay().Stats().guiCommands, 1);
    // The box's top-left corner region (GUI coordinates have the origin at the top).
    glm::vec4 inBox = Pixel(60, kHeight - 40);
    // At the same height as the sample in the box but to the right of it, so the box is the only
    // difference between the two.
    glm::vec4 outside = Pixel(200, kHeight - 40);
    EXPECT_GT(glm::length(glm::vec3(inBox - outside)), 0.02f);

    rt->Step(1.0 / 60.0);
    // Drawn by hand and not through Frame, to pass a flash along.
    view->Draw(*rt, 1.0f / 60.0f, engine::HapticFlash{1.0f, 0.0f});
    // Pixel looks at this stored copy, so it has to be read back after each draw made by hand.
    pixels = view->Target().ReadPixels();
    glm::vec4 edge = Pixel(2, kHeight / 2);
    EXPECT_GT(edge.r, 0.7f);
    EXPECT_TRUE(view->Overlay().Stats().flash);
    // The scene is not stepped in between, so only the flash's second value differs, and at 1 the
    // edge is dark again.
    view->Draw(*rt, 1.0f / 60.0f, engine::HapticFlash{1.0f, 1.0f});
    pixels = view->Target().ReadPixels();
    EXPECT_LT(Pixel(2, kHeight / 2).r, 0.2f);
}

TEST_F(OverlayOnGl, RatePromptIsDrawnAsAModalDialog) {
    engine::GameObject& bg = Place("Background", {0.0f, 0.0f}, {270.0f, 480.0f});
    // White behind the dialog makes the dimming measurable: undimmed, the corner pixel would be
    // near 1.
    bg.AddComponent<engine::Image>().SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    engine::RatePromptConditions now{};
    // Lets Show succeed without a network on the test machine.
    now.requireInternet = false;
    engine::RatePrompt& prompt = testing_support::InstallPackages(*rt).ratePrompt;
    prompt.Initialize("market://details?id=test", now,
                      {"Like the game?", "Rate", "", "Later", "Please rate us."}, {});
    Frame();
    EXPECT_FALSE(view->Overlay().Stats().dialog);
    ASSERT_TRUE(prompt.Show());
    Frame();
    EXPECT_TRUE(view->Overlay().Stats().dialog);
    // The backdrop dims the screen around the panel; the panel itself stays light.
    EXPECT_LT(Pixel(3, 3).r, 0.6f);
    // The sample points come from the layout function and not from fixed pixels, so they follow
    // the panel when its texts or measures change.
    auto layout = engine::LayoutRatePromptDialog(prompt.Texts(), glm::vec2(kWidth, kHeight));
    glm::vec2 titleCorner = layout.title.min + glm::vec2(2.0f, 2.0f);
    EXPECT_GT(PixelAt(titleCorner).r, 0.9f);
    // The rate button is coloured.
    glm::vec4 rate = PixelAt(layout.buttons[0].rect.min + glm::vec2(40.0f, 10.0f));
    EXPECT_GT(rate.b, rate.r + 0.3f);
}

// Where the overlay says each text went is where its pixels are: every bright pixel lies in
// the recorded bounds of a text (the shadow is dark), and wrapped lines are counted.
TEST_F(OverlayOnGl, DrawnTextsTellWhereEachTextsLinesWent) {
    engine::GameObject& one = Place("One", {10.0f, 380.0f}, {260.0f, 440.0f});
    AddText(one, "Hi", engine::TextAnchor::MiddleCenter);
    engine::GameObject& wrapped = Place("Wrapped", {60.0f, 60.0f}, {210.0f, 360.0f});
    AddText(wrapped, "one two three four five six", engine::TextAnchor::UpperLeft);
    Frame();
    // A reference to the overlay's own list, so it is read before another frame is drawn.
    const auto& drawn = view->Overlay().DrawnTexts();
    ASSERT_EQ(drawn.size(), 2u);
    const engine::DrawnText& hi = drawn[0];
    EXPECT_EQ(hi.text, "Hi");
    EXPECT_EQ(&hi.graphic->GetGameObject(), &one);
    EXPECT_EQ(hi.lines, 1);
    EXPECT_EQ(hi.wrapBreaks, 0);
    EXPECT_EQ(hi.fontSize, 40.0f);
    EXPECT_EQ(hi.box, (engine::PixelRect{{10.0f, 380.0f}, {260.0f, 440.0f}}));
    // One centred line: the middle of the box is at (10 + 260) / 2 = 135 and (380 + 440) / 2 =
    // 410, and the height of the bounds is the font size.
    EXPECT_NEAR(hi.bounds.Center().x, 135.0f, 1.0f);
    EXPECT_NEAR(hi.bounds.Center().y, 410.0f, 1.0f);
    EXPECT_NEAR(hi.bounds.Height(), 40.0f, 1e-3f);
    const engine::DrawnText& six = drawn[1];
    EXPECT_GE(six.lines, 3);
    // The text has no line break of its own, so every line after the first comes from wrapping.
    EXPECT_EQ(six.wrapBreaks, six.lines - 1);
    EXPECT_NEAR(six.bounds.max.y, 360.0f, 4.0f);  // from the top of its box down
    EXPECT_LE(six.bounds.max.x, 210.0f);
    EXPECT_GE(six.bounds.min.x, 60.0f);

    int outside = 0, inside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const glm::vec4 p = Pixel(x, y);
            if ((p.r + p.g + p.b) / 3.0f <= 0.6f) continue;
            // The middle of the pixel is tested, not its corner: pixel 10 covers 10 to 11 and is
            // tested at 10.5.
            const glm::vec2 centre(x + 0.5f, y + 0.5f);
            bool in = false;
            for (const engine::DrawnText& t : drawn) in = in || t.bounds.Contains(centre);
            ++(in ? inside : outside);
        }
    // Without this an empty picture would pass the next check, as it has no bright pixel outside
    // either.
    EXPECT_GT(inside, 300);
    EXPECT_EQ(outside, 0);
}

// With a reference screen twice the content's size, offsets and font sizes are halved.
TEST_F(OverlayOnGl, OnAScaledCanvasOffsetsAndFontSizesFollowTheScaleFactor) {
    testing_support::TestRuntime run;
    run.width = kWidth;
    run.height = kHeight;
    run.assets = resources.Path();
    engine::RuntimeOptions options = testing_support::Options(run);
    // Width and height are both doubled, so each gives the factor 0.5 and it does not matter which
    // one the scaler goes by.
    options.canvasScaler.referenceResolution = {2.0f * kWidth, 2.0f * kHeight};
    // The scaler's options are passed when the runtime is made, so the fixture's runtime is
    // replaced. Its camera goes with it and is added again below.
    rt.reset();
    rt = std::make_unique<engine::Runtime>(options);
    AddCamera({0.05f, 0.05f, 0.1f, 1.0f});
    engine::GameObject& label = Place("Label", {20.0f, 400.0f}, {520.0f, 520.0f});
    AddText(label, "Hi", engine::TextAnchor::MiddleCenter);
    Frame();
    const auto& drawn = view->Overlay().DrawnTexts();
    ASSERT_EQ(drawn.size(), 1u);
    // Halved from {20, 400} and {520, 520}; the font size of 40 becomes 20 in the same way.
    EXPECT_EQ(drawn[0].box, (engine::PixelRect{{10.0f, 200.0f}, {260.0f, 260.0f}}));
    EXPECT_EQ(drawn[0].fontSize, 20.0f);
    EXPECT_NEAR(drawn[0].bounds.Height(), 20.0f, 1e-3f);
    EXPECT_GT(BrightPixels(10, 200, 260, 260), 20);
    // Starts two pixels above the scaled box. Drawn unscaled, the label would begin at y = 400 and
    // be caught here.
    EXPECT_EQ(BrightPixels(0, 262, kWidth, kHeight), 0);
}

}  // namespace
}  // namespace window_test
