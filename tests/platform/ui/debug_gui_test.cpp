// The immediate-mode debug GUI: button clicks need a press and a release inside the same
// button, controls are told apart by their rectangles, and every element is recorded for the
// front end in top-left coordinates.
#include "platform/ui/debug_gui.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/input/input.h"

using engine::DebugGui;
using engine::GuiCommandKind;
using engine::GuiRect;
using engine::Input;

namespace {

constexpr int kHeight = 800;

// GUI rectangles are top-left based; the input is bottom-left based.
glm::vec2 InputPoint(float guiX, float guiY) { return glm::vec2(guiX, kHeight - guiY); }

class Gui : public ::testing::Test {
protected:
    Gui() { input.SetScreenSize(600, kHeight); }

    // Runs one GUI pass with `draw`, then ends the input frame.
    template <class Draw>
    void Pass(Draw draw) {
        gui.BeginFrame(input);
        draw();
        gui.EndFrame();
        input.EndFrame();
    }
    // One pass with a single button at `rect`; true when it clicked.
    bool ButtonPass(const GuiRect& rect) {
        bool clicked = false;
        Pass([&] { clicked = gui.Button(rect, "ok"); });
        return clicked;
    }

    Input input;
    DebugGui gui;
};

const GuiRect kButton{100, 100, 200, 50};  // x 100..300, y 100..150 from the top
const glm::vec2 kInside = InputPoint(150, 120);
const glm::vec2 kOutside = InputPoint(150, 400);

}  // namespace

TEST_F(Gui, AButtonClicksInTheFrameOfAReleaseInsideAfterAPressInside) {
    input.PointerDown(kInside);
    EXPECT_FALSE(ButtonPass(kButton));
    EXPECT_TRUE(gui.Commands().at(0).pressed);
    EXPECT_FALSE(ButtonPass(kButton));  // still held
    input.PointerMove(kOutside);        // dragged out and back in while held
    EXPECT_FALSE(ButtonPass(kButton));
    input.PointerUp(kInside);
    EXPECT_TRUE(ButtonPass(kButton));
    EXPECT_FALSE(ButtonPass(kButton));  // only once
}

TEST_F(Gui, PressesAndReleasesThatDoNotBothFallInsideDoNotClick) {
    struct Case {
        const char* name;
        glm::vec2 press, release;
        bool clicks;
    };
    const Case cases[] = {
        {"inside, inside", kInside, kInside, true},
        {"inside, outside", kInside, kOutside, false},
        {"outside, inside", kOutside, kInside, false},
        {"outside, outside", kOutside, kOutside, false},
        {"edge corners", InputPoint(100, 100), InputPoint(300, 150), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        input.PointerDown(c.press);
        bool first = ButtonPass(kButton);
        input.PointerUp(c.release);
        bool second = ButtonPass(kButton);
        EXPECT_FALSE(first);
        EXPECT_EQ(second, c.clicks);
    }
}

TEST_F(Gui, ATapInsideOneFrameClicksAtOnce) {
    input.PointerDown(kInside);
    input.PointerUp(kInside);
    EXPECT_TRUE(ButtonPass(kButton));
    EXPECT_FALSE(ButtonPass(kButton));
}

TEST_F(Gui, TheFirstOverlappingButtonTakesThePressAndOnlyItClicks) {
    const GuiRect other{150, 110, 200, 50};  // overlaps kButton around kInside
    std::vector<bool> clicks;
    auto both = [&] {
        clicks.push_back(gui.Button(kButton, "a"));
        clicks.push_back(gui.Button(other, "b"));
    };
    input.PointerDown(InputPoint(200, 120));
    Pass(both);
    input.PointerUp(InputPoint(200, 120));
    Pass(both);
    EXPECT_EQ(clicks, (std::vector<bool>{false, false, true, false}));
}

TEST_F(Gui, ButtonsWithTheSameRectangleAreToldApartByOrder) {
    // The second of two buttons at the same place is disabled during the press, so the first
    // takes it; the click must stay with the first even when the second is enabled again.
    std::vector<bool> clicks;
    bool secondEnabled = false;
    auto draw = [&] {
        clicks.push_back(gui.Button(kButton, "a"));
        gui.SetEnabled(secondEnabled);
        clicks.push_back(gui.Button(kButton, "b"));
        gui.SetEnabled(true);
    };
    input.PointerDown(kInside);
    Pass(draw);
    secondEnabled = true;
    input.PointerUp(kInside);
    Pass(draw);
    EXPECT_EQ(clicks, (std::vector<bool>{false, false, true, false}));
}

TEST_F(Gui, ADisabledButtonDoesNotTakeThePressAndAControlGoneAtReleaseDoesNotClick) {
    bool clicked = false;
    input.PointerDown(kInside);
    Pass([&] {
        gui.SetEnabled(false);
        clicked = gui.Button(kButton, "off");
    });
    input.PointerUp(kInside);
    Pass([&] { clicked = clicked || gui.Button(kButton, "on"); });
    EXPECT_FALSE(clicked);
    EXPECT_FALSE(gui.Commands().at(0).pressed);

    input.PointerDown(kInside);
    EXPECT_FALSE(ButtonPass(kButton));
    input.PointerUp(kInside);
    Pass([] {});  // the button is not drawn in the release frame
    EXPECT_FALSE(ButtonPass(kButton));
}

TEST_F(Gui, AToggleFlipsOnAClick) {
    bool value = false;
    auto draw = [&] { value = gui.Toggle(kButton, value, "fps"); };
    input.PointerDown(kInside);
    Pass(draw);
    EXPECT_FALSE(value);
    input.PointerUp(kInside);
    Pass(draw);
    EXPECT_TRUE(value);
    Pass(draw);
    EXPECT_TRUE(value);
    EXPECT_TRUE(gui.Commands().at(0).on);
}

TEST_F(Gui, CommandsRecordEveryElementInOrderAndAreClearedByTheNextPass) {
    input.PointerMove(kInside);
    gui.BeginFrame(input);
    gui.Box({0, 0, 600, 400}, "menu");
    gui.SetColor({1, 0, 0, 0.5f});
    gui.SetFontSize(32);
    gui.Label({10, 10, 200, 40}, "Level 3");
    gui.SetEnabled(false);
    gui.Button(kButton, "Reset");
    gui.EndFrame();

    const auto& c = gui.Commands();
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].kind, GuiCommandKind::Box);
    EXPECT_EQ(c[0].text, "menu");
    EXPECT_EQ(c[0].color, glm::vec4(1.0f));
    EXPECT_EQ(c[1].kind, GuiCommandKind::Label);
    EXPECT_EQ(c[1].rect, (GuiRect{10, 10, 200, 40}));
    EXPECT_EQ(c[1].color, glm::vec4(1, 0, 0, 0.5f));
    EXPECT_EQ(c[1].fontSize, 32);
    EXPECT_EQ(c[2].kind, GuiCommandKind::Button);
    EXPECT_EQ(c[2].text, "Reset");
    EXPECT_FALSE(c[2].enabled);
    EXPECT_FALSE(c[2].hovered);

    gui.BeginFrame(input);
    EXPECT_TRUE(gui.Commands().empty());
    EXPECT_EQ(gui.Color(), glm::vec4(1.0f));
    EXPECT_TRUE(gui.Enabled());
    gui.Button(kButton, "Reset");
    EXPECT_TRUE(gui.Commands().at(0).hovered);
    gui.EndFrame();
}

TEST_F(Gui, PointerPositionIsMeasuredFromTheTopLeftCorner) {
    input.PointerMove({10, 30});
    gui.BeginFrame(input);
    EXPECT_EQ(gui.PointerPosition(), glm::vec2(10, kHeight - 30));
    EXPECT_EQ(gui.ScreenSize(), glm::vec2(600, kHeight));
    gui.EndFrame();
}

TEST(GuiWithoutInput, ControlsRecordButNeverClick) {
    DebugGui gui;
    EXPECT_FALSE(gui.Button({0, 0, 10, 10}, "x"));
    EXPECT_EQ(gui.Commands().size(), 1u);
}
