// The debug menu's operations: erasing every stored key, switching to the typed level (the
// field counts levels as the player does), toggling the frame-rate label, and closing.
#include <gtest/gtest.h>

#include <string>

#include "platform/prefs/preference_store.h"
#include "platform/serial/instantiate.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "ui/debug/fps_viewer.h"
#include "ui/debug/kvt_debugger_behavior.h"
#include "ui/ui_fixture.h"

namespace {

using ui_screens_test::UiTest;

// The menu as the game's template builds it: buttons and the level field in its tree.
constexpr const char* kFullMenuTemplate = R"({
  "name": "Menu",
  "components": [{
    "type": "KVTDebuggerBehavior", "m_fpsTemplate": "Fps", "m_textFieldLevel": "field",
    "m_buttonSwitchLevel": "switch", "m_buttonResetGame": "reset", "m_enableFPS": "fps",
    "m_closeButton": "close", "m_levelRefused": "refused"
  }],
  "children": [
    {"id": "field", "name": "Field", "components": [{"type": "InputField"}]},
    {"id": "switch", "name": "Switch", "components": [{"type": "Button"}]},
    {"id": "reset", "name": "Reset", "components": [{"type": "Button"}]},
    {"id": "fps", "name": "Fps", "components": [{"type": "Button"}]},
    {"id": "close", "name": "Close", "components": [{"type": "Button"}]},
    {"id": "refused", "name": "Refused", "components": [{"type": "Text", "text": "Refused"}]}
  ]
})";
constexpr const char* kFpsLabelTemplate =
    R"({"name": "Fps", "components": [{"type": "Text"}, {"type": "FPSViewer"}]})";

class DebugMenuTest : public UiTest {
protected:
    // Templates are registered once per test, here. Tests that call Start again open the menu
    // without registering anything, so they rely on the registrations outlasting a restart.
    DebugMenuTest() {
        Template("Menu", kFullMenuTemplate);
        Template("Fps", kFpsLabelTemplate);
    }

    // Opens a menu as the manager does and runs its first frame.
    ui::KVTDebuggerBehavior& Open() {
        // The template is instantiated without keeping the result. The menu is then found through
        // Instance, after one frame has run, so session values and preferences a test needs must
        // be set before Open.
        engine::InstantiateTemplate("Menu");
        Frame();
        ui::KVTDebuggerBehavior* menu = ui::KVTDebuggerBehavior::Instance();
        EXPECT_NE(menu, nullptr);
        return *menu;
    }
    static engine::InputField& Field(ui::KVTDebuggerBehavior& m) { return *m.m_textFieldLevel; }
    // Counts root objects only, by exact name. A count shows a duplicate or a leftover object,
    // which a null check on an Instance would miss.
    int Roots(const std::string& name) const {
        int n = 0;
        for (engine::GameObject* root : runtime->GetWorld().Roots())
            if (root->Name() == name) ++n;
        return n;
    }
};

// The session stores levels from 0, so a stored 2 appears as "3" both in the field and in
// CurrentLevel. The level is set before Open because the field is filled while the menu opens.
TEST_F(DebugMenuTest, TheLevelFieldShowsTheLevelNumberThePlayerSees) {
    Session().level = 2;
    auto& menu = Open();
    EXPECT_EQ(Field(menu).GetText(), "3");
    EXPECT_EQ(menu.CurrentLevel, 3);
    EXPECT_EQ(Field(menu).ContentType(), engine::InputContentType::IntegerNumber);
}

TEST_F(DebugMenuTest, SwitchLevelStoresTheTypedLevelOrSaysOnTheMenuThatItIsRefused) {
    struct Case {
        const char* typed;  // nullptr: the field left untouched
        int storedAfter;    // 0-based level after SwitchLevel
        bool loads;         // false: refused, on the menu and in the log
    };
    // The stored level is 2, so the field starts at "3".
    const Case cases[] = {
        {nullptr, 2, true},  // confirming the untouched field keeps the level
        {"5", 4, true},     {"1", 0, true},    {"12", 11, true},
        {"", 2, false},  // not a whole number
        {"-", 2, false},    {"abc", 2, false}, {"4.5", 2, false},
        {" 4", 2, false},   {"+4", 2, false},  {"99999999999", 2, false},  // out of range
        {"0", 2, false},                                                   // below the first level
        {"-3", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "(untouched)");
        Start({});
        Session().level = 2;
        auto& menu = Open();
        EXPECT_FALSE(menu.LevelRefusedShown()) << "hidden when the menu opens";
        if (c.typed) menu.NewLevelWrite(c.typed);
        log.Clear();
        menu.m_buttonSwitchLevel->Click();
        EXPECT_EQ(Session().level, c.storedAfter);
        EXPECT_EQ(Session().reloads, c.loads ? 1 : 0);
        EXPECT_EQ(log.Messages(engine::LogLevel::Error).size(), c.loads ? 0u : 1u);
        EXPECT_EQ(menu.LevelRefusedShown(), !c.loads);
    }
}

TEST_F(DebugMenuTest, TheRefusalStaysOnTheMenuUntilTheFieldIsEdited) {
    auto& menu = Open();
    Field(menu).SetText("0");
    menu.m_buttonSwitchLevel->Click();
    ASSERT_TRUE(menu.LevelRefusedShown());
    Frame();
    EXPECT_TRUE(menu.LevelRefusedShown());
    Field(menu).SetText("2");
    EXPECT_FALSE(menu.LevelRefusedShown());
    menu.m_buttonSwitchLevel->Click();
    EXPECT_EQ(Session().level, 1);
    EXPECT_FALSE(menu.LevelRefusedShown());
}

// The text goes through the field rather than NewLevelWrite, so this also covers the link from
// field to menu. CurrentLevel goes 1, 14, 1, stays 1 for "" and "-", becomes -2, and stays -2 for
// "-2x". Negative numbers are followed here and refused only on switching.
TEST_F(DebugMenuTest, TheFieldFollowsEveryWholeNumberTyped) {
    auto& menu = Open();
    for (const char* typed : {"1", "14", "1", "", "-", "-2", "-2x"}) Field(menu).SetText(typed);
    EXPECT_EQ(menu.CurrentLevel, -2);
}

TEST_F(DebugMenuTest, ResetGameDeletesEveryStoredKeyAndReloadsAtTheFirstLevel) {
    engine::PreferenceStore& prefs = Rt().Prefs();
    // The keys have several different prefixes and value types, so a reset that cleared only one
    // group of them would fail. Each key listed here must also be set below, or its check would
    // pass without proving anything.
    const char* keys[] = {"KivGame_Level",           "KivGame_Chapter",
                          "KivGameKit_HapticEnable", "SelectedLanguageCode",
                          "KivGame_PrivacyConsent",  "KIV_ANALYTICS_USER_IDENTIFIER",
                          "KivAnalytics_HighScore",  "LoopScene"};
    prefs.SetInt("KivGame_Level", 4);
    prefs.SetInt("KivGame_Chapter", 2);
    prefs.SetInt("KivGameKit_HapticEnable", 1);
    prefs.SetString("SelectedLanguageCode", "fr");
    prefs.SetInt("KivGame_PrivacyConsent", 1);
    prefs.SetString("KIV_ANALYTICS_USER_IDENTIFIER", "0b7c9a5e-0000-4000-8000-000000000000");
    prefs.SetFloat("KivAnalytics_HighScore", 12.5f);
    prefs.SetInt("LoopScene", 1);
    Session().level = 4;

    auto& menu = Open();
    menu.m_buttonResetGame->Click();
    for (const char* key : keys) EXPECT_FALSE(prefs.HasKey(key)) << key;
    EXPECT_EQ(Session().level, 0);
    EXPECT_EQ(Session().reloads, 1);
}

// Each of the two operations logs one error when there is no game, which is why the count goes
// from 1 to 2. The reset must erase the preferences all the same, and neither operation may cause
// a reload.
TEST_F(DebugMenuTest, WithoutAGameResetStillErasesAndSwitchChangesNothing) {
    Session().hasGame = false;
    Session().level = 3;
    Rt().Prefs().SetInt("KivGameKit_HapticEnable", 1);
    auto& menu = Open();
    menu.SwitchLevel();
    EXPECT_EQ(Session().level, 3);
    EXPECT_EQ(log.Messages(engine::LogLevel::Error).size(), 1u);
    menu.ResetGame();
    EXPECT_FALSE(Rt().Prefs().HasKey("KivGameKit_HapticEnable"));
    EXPECT_EQ(log.Messages(engine::LogLevel::Error).size(), 2u);
    EXPECT_EQ(Session().reloads, 0);
}

// With no session there is no stored level to read, so the field falls back to "1".
TEST_F(DebugMenuTest, WithoutASessionTheMenuOpensAtTheFirstLevelAndCannotSwitch) {
    Start({.installSession = false});
    auto& menu = Open();
    EXPECT_EQ(Field(menu).GetText(), "1");
    menu.SwitchLevel();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "SwitchLevel"));
}

// The second round shows that the button works again after the label has been removed once. A
// frame follows each click, so the checks see the label after it has been set up or taken away.
TEST_F(DebugMenuTest, TheFrameRateButtonTogglesTheLabel) {
    auto& menu = Open();
    for (int round = 0; round < 2; ++round) {
        menu.m_enableFPS->Click();
        Frame();
        EXPECT_EQ(Roots("Fps"), 1);
        EXPECT_NE(ui::FPSViewer::Instance(), nullptr);
        menu.m_enableFPS->Click();
        Frame();
        EXPECT_EQ(Roots("Fps"), 0);
        EXPECT_EQ(ui::FPSViewer::Instance(), nullptr);
    }
}

// Instance is checked before any frame runs, because it must be free at the moment of the click.
// The object itself is looked for only after the next frame.
TEST_F(DebugMenuTest, CloseGivesUpTheInstanceAtOnceAndRemovesTheMenu) {
    auto& menu = Open();
    menu.m_closeButton->Click();
    EXPECT_EQ(ui::KVTDebuggerBehavior::Instance(), nullptr);
    Frame();
    EXPECT_EQ(Roots("Menu"), 0);
}

}  // namespace
