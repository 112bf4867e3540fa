// The debug menu's opening: the cell grid on portrait and landscape screens, the corner-tap
// sequence with its cancellation and its countdown on game time, and the menu key.
#include <gtest/gtest.h>

#include <functional>

#include "platform/input/key_code.h"
#include "ui/debug/kvt_debugger_behavior.h"
#include "ui/debug/kvt_debugger_manager.h"
#include "ui/ui_fixture.h"

namespace {

using ui_screens_test::RuntimeConfig;
using ui_screens_test::UiTest;

// The behaviour stands alone, with no buttons or level field, so the menu has to open and close
// without them. These tests close it by calling Close directly.
constexpr const char* kMenuTemplate =
    R"({"name": "Menu", "components": [{"type": "KVTDebuggerBehavior"}]})";

class DebuggerManagerTest : public UiTest {
protected:
    // The default screen gives cells of 100 x 100 pixels. The tap positions written in the tests
    // assume this size, so changing it means changing them as well.
    explicit DebuggerManagerTest(RuntimeConfig config = {.width = 600, .height = 800})
        : UiTest(config) {
        Template("Menu", kMenuTemplate);
    }

    // The template name is set before the first frame runs. The grid is taken from the screen
    // size, so a test that wants another size must call Start before this.
    ui::KVTDebuggerManager& MakeManager() {
        auto& m = World().CreateObject("Debugger").AddComponent<ui::KVTDebuggerManager>();
        m._template = "Menu";
        Frame();  // the grid is computed before the first frame
        return m;
    }

public:
    // Public so that the cases of a table can tap.
    void Tap(float x, float y) {
        // A tap takes two frames, one that sees the press and one that sees the release. Both also
        // advance game time, so every tap uses up a little of the countdown.
        In().PointerDown({x, y});
        Frame();
        In().PointerUp({x, y});
        Frame();
    }
    void TapTimes(int n, float x, float y) {
        for (int i = 0; i < n; ++i) Tap(x, y);
    }
    // On the 600 x 800 screen: 3 taps top right, 2 bottom right, 2 bottom left.
    void FullSequence() {
        // The y axis runs upwards, so y = 790 is near the top edge and y = 10 near the bottom.
        // Each point lies 10 pixels inside the screen edges, well within its 100-pixel corner
        // cell.
        TapTimes(3, 590, 790);
        TapTimes(2, 590, 10);
        TapTimes(2, 10, 10);
    }
    // Counting the root objects tells one menu from two, which Instance could not do.
    int Menus() const {
        int n = 0;
        for (engine::GameObject* root : runtime->GetWorld().Roots())
            if (root->Name() == "Menu") ++n;
        return n;
    }
};

struct GridCase {
    int width, height;
    int cellsAcross, cellsUp, cellWidth, cellHeight;
};

// Sizes are divided as whole numbers and the remainder is dropped: 1000 / 6 gives 166, and 605 / 6
// and 807 / 8 both give 100. A square screen takes the 8 x 6 layout, so its cells are 125 wide and
// 166 high.
TEST_F(DebuggerManagerTest, TheGridHasSixCellsAlongTheShorterSideAndEightAlongTheLonger) {
    const GridCase cases[] = {
        {600, 800, 6, 8, 100, 100},   {800, 600, 8, 6, 100, 100}, {1080, 1920, 6, 8, 180, 240},
        {1000, 1000, 8, 6, 125, 166},  // square counts as wide; whole pixels
        {605, 807, 6, 8, 100, 100},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        Start({.width = c.width, .height = c.height});
        auto& m = MakeManager();
        EXPECT_EQ(m.ScreenWidthSliceNb(), c.cellsAcross);
        EXPECT_EQ(m.ScreenHeightSliceNb(), c.cellsUp);
        EXPECT_EQ(m.ScreenSliceWidth(), c.cellWidth);
        EXPECT_EQ(m.ScreenSliceHeight(), c.cellHeight);
    }
}

// The three tests are called directly, without taps. Each point is checked against all three
// corners, so a point accepted by one corner must be rejected by the other two. Points one pixel
// past a bound, such as x = 499 or y = 101, must fall outside.
TEST_F(DebuggerManagerTest, TheCornerCellsIncludeTheirBounds) {
    struct Case {
        int width, height;
        float x, y;
        bool topRight, bottomRight, bottomLeft;
    };
    const Case cases[] = {
        // Portrait 600 x 800: top right x >= 500 and y >= 700, bottom right x >= 500 and
        // y <= 100, bottom left x <= 100 and y <= 100.
        {600, 800, 500, 700, true, false, false},
        {600, 800, 499, 700, false, false, false},
        {600, 800, 500, 699, false, false, false},
        {600, 800, 600, 800, true, false, false},
        {600, 800, 500, 100, false, true, false},
        {600, 800, 500, 101, false, false, false},
        {600, 800, 100, 100, false, false, true},
        {600, 800, 101, 100, false, false, false},
        {600, 800, 100, 101, false, false, false},
        {600, 800, 300, 400, false, false, false},
        // Landscape 800 x 600: cells of 100 x 100 on an 8 x 6 grid.
        {800, 600, 700, 500, true, false, false},
        {800, 600, 699, 500, false, false, false},
        {800, 600, 700, 100, false, true, false},
        {800, 600, 100, 100, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << " at (" << c.x << ", " << c.y << ")");
        // The screen size has to be in place before the manager is made, because its first frame
        // computes the grid from it.
        Start({.width = c.width, .height = c.height});
        auto& m = MakeManager();
        EXPECT_EQ(m.InTopRight({c.x, c.y}), c.topRight);
        EXPECT_EQ(m.InBottomRight({c.x, c.y}), c.bottomRight);
        EXPECT_EQ(m.InBottomLeft({c.x, c.y}), c.bottomLeft);
    }
}

// Counts of finished corners are kept while the later ones are tapped, so just before the end they
// read 3, 2 and 1. The seventh tap opens the menu and clears the three counts and the countdown
// together.
TEST_F(DebuggerManagerTest, TheFullSequenceOpensTheMenuAndResetsTheCounts) {
    auto& m = MakeManager();
    TapTimes(3, 590, 790);
    TapTimes(2, 590, 10);
    TapTimes(1, 10, 10);
    EXPECT_EQ(Menus(), 0) << "one tap short";
    EXPECT_EQ(m.CountTapTR(), 3);
    EXPECT_EQ(m.CountTapBR(), 2);
    EXPECT_EQ(m.CountTapBL(), 1);
    Tap(10, 10);
    EXPECT_EQ(Menus(), 1);
    EXPECT_NE(ui::KVTDebuggerBehavior::Instance(), nullptr);
    EXPECT_TRUE(m.IsDebugUIOpen());
    EXPECT_EQ(m.CountTapTR(), 0);
    EXPECT_EQ(m.CountTapBR(), 0);
    EXPECT_EQ(m.CountTapBL(), 0);
    EXPECT_EQ(m.CountDown(), 0.0f);
}

// The wrong tap is not taken as the start of a new sequence, even when it lands top right: after a
// fourth top-right tap the count is 0, not 1.
TEST_F(DebuggerManagerTest, ATapOutsideTheExpectedCellCancelsTheWholeSequence) {
    struct Case {
        const char* name;
        // Runs after the manager exists and brings the sequence to the step at which the wrong tap
        // is made.
        std::function<void(DebuggerManagerTest&)> before;
        float x, y;  // the wrong tap
    };
    const Case cases[] = {
        {"top-right taps, then the middle", [](auto& t) { t.TapTimes(2, 590, 790); }, 300, 400},
        {"a fourth top-right tap where bottom right is due",
         [](auto& t) { t.TapTimes(3, 590, 790); }, 590, 790},
        {"bottom left before bottom right", [](auto& t) { t.TapTimes(3, 590, 790); }, 10, 10},
        {"a wrong tap on the last step",
         [](auto& t) {
             t.TapTimes(3, 590, 790);
             t.TapTimes(2, 590, 10);
             t.Tap(10, 10);
         },
         590, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start({.width = 600, .height = 800});
        auto& m = MakeManager();
        c.before(*this);
        Tap(c.x, c.y);
        EXPECT_EQ(m.CountTapTR(), 0);
        EXPECT_EQ(m.CountTapBR(), 0);
        EXPECT_EQ(m.CountTapBL(), 0);
        EXPECT_EQ(m.CountDown(), 0.0f);
        // The next top-right tap begins a new sequence, and the full one still opens the menu.
        Tap(590, 790);
        // This tap already counts as the first of the three, so only two more top-right taps
        // follow before the other corners.
        EXPECT_EQ(m.CountTapTR(), 1);
        TapTimes(2, 590, 790);
        TapTimes(2, 590, 10);
        TapTimes(2, 10, 10);
        EXPECT_EQ(Menus(), 1);
    }
}

// The press sets the countdown to 2.5 seconds and the release frame takes off 1/60, leaving about
// 2.483. Waiting 2.3 seconds leaves about 0.18, so the second tap is still in time and sets it
// back to 2.5. The 2.6 seconds that follow are more than that, and the sequence is dropped.
TEST_F(DebuggerManagerTest, APauseLongerThanTheAllowedGapCancelsTheSequence) {
    auto& m = MakeManager();
    Tap(590, 790);
    EXPECT_NEAR(m.CountDown(), 2.5f - 1.0f / 60.0f, 1e-4) << "the tap's release frame counts";
    RunReal(2.3);
    Tap(590, 790);
    EXPECT_EQ(m.CountTapTR(), 2) << "each tap restarts the countdown";
    RunReal(2.6);
    EXPECT_EQ(m.CountTapTR(), 0);
    EXPECT_EQ(m.CountDown(), 0.0f);
}

TEST_F(DebuggerManagerTest, TheCountdownFollowsGameTimeAndNeverExpiresWhilePaused) {
    auto& m = MakeManager();
    Tap(590, 790);
    // At scale 0 the ten real seconds take nothing off the countdown. Taps are still counted in
    // this state, so the sequence can be finished while the game is paused.
    Rt().Time().SetTimeScale(0.0f);
    RunReal(10.0);
    EXPECT_EQ(m.CountTapTR(), 1);
    TapTimes(2, 590, 790);
    TapTimes(2, 590, 10);
    TapTimes(2, 10, 10);
    EXPECT_EQ(Menus(), 1);

    // The new run needs its own manager. At scale 2 the countdown of 2.5 game seconds ends within
    // 1.3 real seconds, which would not be enough at normal speed.
    Start({.width = 600, .height = 800});
    auto& fast = MakeManager();
    Rt().Time().SetTimeScale(2.0f);
    Tap(590, 790);
    RunReal(1.3);  // 2.6 s of game time
    EXPECT_EQ(fast.CountTapTR(), 0);
}

// Two taps are pending when the key is pressed, which shows that the key works in the middle of a
// sequence and clears the counts as a finished sequence does.
TEST_F(DebuggerManagerTest, TheMenuKeyOpensOneMenuInAnyStateWhileNoneIsOpen) {
    auto& m = MakeManager();
    TapTimes(2, 590, 790);
    In().KeyDown(engine::KeyCode::F1);
    Frame();
    In().KeyUp(engine::KeyCode::F1);
    EXPECT_EQ(Menus(), 1);
    EXPECT_EQ(m.CountTapTR(), 0);
    // Gives the release a frame of its own before the key is pressed again.
    Frame();
    ASSERT_NE(ui::KVTDebuggerBehavior::Instance(), nullptr);

    In().KeyDown(engine::KeyCode::F1);
    Frame();
    In().KeyUp(engine::KeyCode::F1);
    EXPECT_EQ(Menus(), 1) << "the key does nothing while the menu is open";

    ui::KVTDebuggerBehavior::Instance()->Close();
    // The closed menu leaves the world during this frame. Without it the old menu could still be
    // counted next to the new one.
    Frame();
    In().KeyDown(engine::KeyCode::F1);
    Frame();
    EXPECT_EQ(Menus(), 1) << "closed, then opened again";
}

// Two checks are needed: the counts stay at 0 during single taps, and a whole sequence adds no
// second menu. After closing, a count of 1 means both that the old menu is gone and that tapping
// works again.
TEST_F(DebuggerManagerTest, NoTapIsCountedWhileTheMenuIsOpen) {
    auto& m = MakeManager();
    FullSequence();
    ASSERT_EQ(Menus(), 1);
    TapTimes(3, 590, 790);
    EXPECT_EQ(m.CountTapTR(), 0);
    FullSequence();
    EXPECT_EQ(Menus(), 1);

    ui::KVTDebuggerBehavior::Instance()->Close();
    Frame();
    EXPECT_FALSE(m.IsDebugUIOpen());
    FullSequence();
    EXPECT_EQ(Menus(), 1) << "the closed menu is gone and a new one is open";
}

// The name is changed after the manager's first frame and still takes effect, so it is read when
// the menu is opened. The error must name the template that could not be found, and the failed
// attempt must not leave old counts behind.
TEST_F(DebuggerManagerTest, AMissingMenuTemplateIsAnErrorAndTheCountsStillReset) {
    auto& m = MakeManager();
    m._template = "NoSuchMenu";
    FullSequence();
    EXPECT_EQ(Menus(), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "NoSuchMenu"));
    EXPECT_EQ(m.CountTapTR(), 0);
}

}  // namespace
