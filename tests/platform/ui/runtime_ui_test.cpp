// The UI inside running frames: the runtime's event system turns fed input into clicks before
// the updates, the debug GUI pass answers clicks in OnGUI, and layout reads the runtime's
// screen size.
#include <gtest/gtest.h>

#include "platform/runtime/runtime.h"
#include "platform/ui/button.h"
#include "platform/ui/debug_gui.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_rect.h"
#include "support/test_support.h"

using engine::GameObject;
using engine::Runtime;
using engine::RuntimeOptions;

namespace {

constexpr double kStep = 1.0 / 60;

// A debug panel with one button; counts the frames in which it clicked and what Update saw.
class ClickPanel : public engine::Component {
public:
    void Update() override { updatesAfterClick += clicks > 0 ? 1 : 0; }
    void OnGUI(engine::DebugGui& gui) override {
        if (gui.Button({10, 10, 200, 60}, "Reset")) ++clicks;
    }
    int clicks = 0;
    int updatesAfterClick = 0;
};

}  // namespace

TEST(RuntimeUi, TheRuntimeEventSystemDeliversAClickBeforeTheFrameUpdates) {
    Runtime runtime(testing_support::Options({.width = 600, .height = 800}));
    ASSERT_NE(runtime.GetSystem<engine::EventSystem>(), nullptr);
    GameObject& o = runtime.GetWorld().CreateObject("button");
    auto& rect = o.AddComponent<engine::UIRect>();
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetOffsets({-100, -50}, {100, 50});
    o.AddComponent<engine::Image>();
    auto& button = o.AddComponent<engine::Button>();
    int clicks = 0;
    button.onClick.Subscribe([&] { ++clicks; });

    EXPECT_EQ(rect.ScreenRect(), (engine::PixelRect{{200, 350}, {400, 450}}));
    runtime.Step(kStep);
    runtime.GetInput().PointerDown({300, 400});
    runtime.Step(kStep);
    EXPECT_TRUE(button.IsPressed());
    runtime.GetInput().PointerUp({390, 440});
    runtime.Step(kStep);
    EXPECT_EQ(clicks, 1);
    runtime.Step(kStep);
    EXPECT_EQ(clicks, 1);
}

TEST(RuntimeUi, ADebugGuiButtonClicksInOnGuiAndItsCommandsStayReadableAfterTheFrame) {
    Runtime runtime(testing_support::Options({.width = 600, .height = 800}));
    auto& panel = runtime.GetWorld().CreateObject("debug").AddComponent<ClickPanel>();
    runtime.Step(kStep);
    // (50, 30) from the top-left is (50, 770) in input coordinates.
    runtime.GetInput().PointerDown({50, 770});
    runtime.Step(kStep);
    runtime.GetInput().PointerUp({60, 760});
    runtime.Step(kStep);
    EXPECT_EQ(panel.clicks, 1);
    runtime.Step(kStep);
    EXPECT_EQ(panel.clicks, 1);
    EXPECT_EQ(panel.updatesAfterClick, 1);

    const auto& commands = runtime.Gui().Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].text, "Reset");
}
