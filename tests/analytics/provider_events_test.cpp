// KivAnalyticsProvider: the events of the game, their maps, and the counters advanced first.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "analytics/analytics_helper.h"
#include "analytics/analytics_storage_helper.h"
#include "analytics/kiv_analytics_manager.h"
#include "analytics/kiv_analytics_provider.h"
#include "listener_fixture.h"
#include "platform/prefs/preference_store.h"

using analytics::AnalyticsStorageHelper;
using analytics::KivAnalyticsProvider;
using game_events_test::Json;

namespace {

// Adds an initialised manager to the shared game fixture, so tracked events show up in its
// captured lines at once.
class ProviderEvents : public game_events_test::GameEventsTest {
protected:
    void SetUp() override {
        // The base set-up comes first because Init works on the environment that it prepares.
        GameEventsTest::SetUp();
        analytics::KivAnalyticsManager::Init();
    }
};

TEST_F(ProviderEvents, FirstLaunchTracksInstallThenOpenAndLaterLaunchesOnlyOpen) {
    KivAnalyticsProvider::TrackApplicationLaunch();
    EXPECT_EQ(Names(), (std::vector<std::string>{"app_install", "app_open"}));
    EXPECT_EQ(AnalyticsStorageHelper::GetAppLaunchCount(), 1);

    // Emptied so that the next check sees the second launch alone; the stored launch count stays
    // and goes on from 1 to 2.
    lines.clear();
    KivAnalyticsProvider::TrackApplicationLaunch();
    EXPECT_EQ(Names(), (std::vector<std::string>{"app_open"}));
    EXPECT_EQ(AnalyticsStorageHelper::GetAppLaunchCount(), 2);

    for (const Json& e : Events()) {
        EXPECT_EQ(e.at("type"), "app");
        EXPECT_FALSE(e.contains("data"));
        EXPECT_FALSE(e.contains("custom_variable"));
    }
}

// --- Level events -------------------------------------------------------------------------

struct FinishCase {
    // Becomes the suffix of the generated test name, so it must be unique and use characters that
    // gtest accepts there.
    const char* name;
    bool levelComplete;
    const char* eventName;
    // Expected number of won games after one finish, starting from an empty store: a loss leaves
    // 0, a win gives 1.
    int winsAfter;
};

// Joins the initialised manager with the case parameter, so TEST_P bodies get both.
class ProviderFinish : public ProviderEvents, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(ProviderFinish, StartAndFinishCarryTheLevelAndTheCountOfTheStart) {
    const FinishCase& c = GetParam();
    // Starting at 6 makes the expected 7 telling: a count that ignored the store would give 1, and
    // a finish that counted again would give 8.
    engine::Prefs().SetInt(AnalyticsStorageHelper::GAME_COUNT_KEY, 6);

    KivAnalyticsProvider::TrackStartGame(std::string("03"));
    KivAnalyticsProvider::TrackFinishGame(c.levelComplete, 42.5f, std::string("03"), std::nullopt);

    ASSERT_EQ(Names(), (std::vector<std::string>{"level_start", c.eventName}));
    // The count is read after the start's increment, and the finish does not count again.
    const std::string data = R"("data":{"level":"03","game_count":7}})";
    // Matching the end of the text, closing braces included, also proves that nothing follows the
    // data object in either event.
    for (const std::string& line : lines) {
        EXPECT_TRUE(line.ends_with(data)) << line;
        EXPECT_EQ(line.find("custom_variable"), std::string::npos) << line;
        EXPECT_EQ(line.find("42.5"), std::string::npos) << "the score is not recorded: " << line;
    }
    EXPECT_EQ(AnalyticsStorageHelper::GetGameCount(), 7);
    EXPECT_EQ(AnalyticsStorageHelper::GetLevel(), "03");
    EXPECT_EQ(AnalyticsStorageHelper::GetSuccessfulGameCount(), c.winsAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProviderFinish,
                         ::testing::Values(FinishCase{"Lost", false, "level_failed", 0},
                                           FinishCase{"Won", true, "level_completed", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProviderEvents, TheFirstGameOfAnInstallationCountsOne) {
    // With no stored count the start goes from 0 to 1, and the finish repeats that 1.
    KivAnalyticsProvider::TrackStartGame(std::string("01"));
    KivAnalyticsProvider::TrackFinishGame(true, 0.0f, std::string("01"), std::nullopt);
    EXPECT_EQ(Only("level_start").at("data"), (Json{{"level", "01"}, {"game_count", 1}}));
    EXPECT_EQ(Only("level_completed").at("data"), (Json{{"level", "01"}, {"game_count", 1}}));
}

TEST_F(ProviderEvents, MissingLevelsAreSentAsNoGameLevelAndRemoveTheStoredLevel) {
    // A level is stored beforehand so that its removal can be observed. Both calls get no level,
    // yet only the finish clears the store.
    AnalyticsStorageHelper::UpdateLevel(std::string("05"));

    KivAnalyticsProvider::TrackStartGame(std::nullopt);
    EXPECT_EQ(Only("level_start").at("data").at("level"), "no_game_level");
    EXPECT_TRUE(AnalyticsStorageHelper::HasLevel()) << "a start leaves the stored level alone";

    KivAnalyticsProvider::TrackFinishGame(true, 0.0f, std::nullopt, std::nullopt);
    EXPECT_EQ(Only("level_completed").at("data").at("level"), "no_game_level");
    EXPECT_FALSE(AnalyticsStorageHelper::HasLevel());
    // A win without a level still counts as a win.
    EXPECT_EQ(AnalyticsStorageHelper::GetSuccessfulGameCount(), 1);
}

TEST_F(ProviderEvents, FinishPropertiesBecomeTheCustomVariablesAfterTheData) {
    // The map keeps insertion order, so "skin" is written before "lives" in the text compared
    // below.
    analytics::AnalyticsMap properties{{"skin", std::string("fox")}, {"lives", std::int32_t{3}}};
    // No game was started here, so the finish reads the untouched count and sends 0; it does not
    // raise the count itself.
    KivAnalyticsProvider::TrackFinishGame(false, 0.0f, std::string("02"), properties);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].ends_with(
        R"("data":{"level":"02","game_count":0},"custom_variable":{"skin":"fox","lives":3}})"))
        << lines[0];
}

// --- Playtime -----------------------------------------------------------------------------

TEST_F(ProviderEvents, GameStartSendsPlaytimeAsTheNumberZero) {
    KivAnalyticsProvider::TrackStartPlaytime();
    ASSERT_EQ(lines.size(), 1u);
    // The raw text is compared to pin down the missing quotes: the start sends a number, while the
    // quit event sends the same member as a string. A reader of these events has to accept both
    // forms.
    EXPECT_TRUE(lines[0].ends_with(R"("custom_variable":{"playtime":0}})")) << lines[0];
    const Json e = Only("game_start");
    EXPECT_EQ(e.at("type"), "app");
    EXPECT_FALSE(e.contains("data"));
}

TEST_F(ProviderEvents, GameFinishSendsThePlaytimeSecondsAsQuotedText) {
    // One Tick stands for one second of play, so 125 ticks must come out as the text "125", in
    // plain seconds and not as minutes and seconds.
    for (int i = 0; i < 125; ++i) analytics::AnalyticsHelper::Instance().Tick();
    KivAnalyticsProvider::TrackApplicationQuit();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].ends_with(R"("custom_variable":{"playtime":"125"}})")) << lines[0];
    const Json e = Only("game_finish");
    EXPECT_EQ(e.at("type"), "app");
    EXPECT_FALSE(e.contains("data"));
}

}  // namespace
