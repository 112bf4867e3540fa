// The level label: the associated screen's level title followed by the level id, written once
// before the first frame; without a screen (or a session) the authored text stays.
#include <gtest/gtest.h>

#include "platform/ui/text.h"
#include "ui/screens/kiv_welcome_screen.h"
#include "ui/screens/level_text.h"
#include "ui/ui_fixture.h"

namespace {

using ui_screens_test::UiTest;

// The tests place a label under a title screen, optionally link the two, and compare the label's
// text before and after the first frame. The expected number comes from the fake session's
// LevelID, which adds one to the stored level and pads it to two digits. Everything the label
// reads must therefore be set before the first Frame call, as later changes have no effect.
class LevelTextTest : public UiTest {
protected:
    // A title screen with a level label under it, whose text is "authored".
    ui::LevelText& MakeLabel(bool associate) {
        engine::GameObject& screenObject = World().CreateObject("Title");
        auto& screen = screenObject.AddComponent<ui::KivWelcomeScreen>();
        engine::GameObject& labelObject = screenObject.CreateChild("Level");
        labelObject.AddComponent<engine::Text>().SetText("authored");
        auto& label = labelObject.AddComponent<ui::LevelText>();
        // Without this link the label's screen reference keeps its default, which is the case of a
        // label with no screen.
        if (associate) label.m_kivScreenAssociate = &screen;
        return label;
    }
    static std::string Shown(ui::LevelText& label) {
        return label.GetComponent<engine::Text>()->GetText();
    }
};

TEST_F(LevelTextTest, ShowsTheScreensLevelTitleAndTheLevelId) {
    struct Case {
        int level;
        std::string levelTitle;
        std::string expected;
    };
    // Level 0 gives "01" and level 9 gives "10", the first id that needs no padding. An empty
    // title leaves the bare id.
    const Case cases[] = {
        {0, "LEVEL ", "LEVEL 01"},
        {2, "LEVEL ", "LEVEL 03"},
        {9, "LEVEL ", "LEVEL 10"},
        {2, "NIVEAU ", "NIVEAU 03"},
        {2, "", "03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        Start({});
        Session().level = c.level;
        auto& label = MakeLabel(true);
        label.m_kivScreenAssociate->LevelTitle = c.levelTitle;
        EXPECT_EQ(Shown(label), "authored") << "written before the first frame, not at creation";
        Frame();
        EXPECT_EQ(Shown(label), c.expected);
    }
}

TEST_F(LevelTextTest, TheLabelIsNotRefreshedWhenTheLevelChanges) {
    Session().level = 2;
    auto& label = MakeLabel(true);
    Frame();
    // Level 5 would read "LEVEL 06", so the text expected below can only come from the first
    // frame.
    Session().level = 5;
    Frames(3);
    EXPECT_EQ(Shown(label), "LEVEL 03");
}

TEST_F(LevelTextTest, WithoutAScreenTheAuthoredTextStays) {
    Session().level = 2;
    auto& label = MakeLabel(false);
    Frame();
    EXPECT_EQ(Shown(label), "authored");
    EXPECT_TRUE(log.Messages(engine::LogLevel::Error).empty());
}

TEST_F(LevelTextTest, WithoutASessionTheAuthoredTextStaysWithAnError) {
    // Replaces the runtime made by the fixture's constructor, which had a session. Session() must
    // not be called from here on, as its pointer is null.
    Start({.installSession = false});
    auto& label = MakeLabel(true);
    Frame();
    EXPECT_EQ(Shown(label), "authored");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "LevelText"));
}

}  // namespace
