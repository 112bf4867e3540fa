// KivGamesSDKBehavior and the publisher SDK layer: what each game reports, and how the layer
// records and logs the reports.
#include <gtest/gtest.h>

#include <ostream>

#include "kit/games/game.h"
#include "kit/games/level_manager.h"
#include "listener_fixture.h"
#include "platform/log/log.h"
#include "platform/packages/publisher_sdk.h"

using engine::PublisherReport;
using game_events_test::BuildScene;
using game_events_test::SceneContent;
using kit::Game;
using Kind = engine::PublisherReport::Kind;

namespace {

// Builds an expected report. Fields that are not named keep their default values, so a comparison
// covers them as well.
PublisherReport Started(std::string level) {
    return PublisherReport{.kind = Kind::GameStarted, .levelNumber = std::move(level)};
}
// Score and properties are left at their defaults here, which is what the game's own finish is
// expected to send.
PublisherReport Finished(bool complete, std::string level) {
    return PublisherReport{
        .kind = Kind::GameFinished, .levelNumber = std::move(level), .levelComplete = complete};
}

struct ReportCase {
    const char* name;
    int storedLevel;  // LevelManager's 0-based level when the game starts
    bool win;
    // The full expected sequence, in order; an extra or missing report fails the case.
    std::vector<PublisherReport> reports;
};
// Lets gtest print the case name in its messages; without it the parameter would be shown as raw
// bytes.
std::ostream& operator<<(std::ostream& os, const ReportCase& c) { return os << c.name; }

class PublisherReports : public game_events_test::GameEventsTest,
                         public ::testing::WithParamInterface<ReportCase> {};

TEST_P(PublisherReports, StartSendsTheLevelIdAndFinishTheStoredLevel) {
    const ReportCase& c = GetParam();
    // Level 0 is deliberately not written, so that case runs with nothing stored, as after a fresh
    // install. The others are stored before the scene boots, so its level manager starts with the
    // value in place.
    if (c.storedLevel > 0) kit::LevelManager::SetLevel(c.storedLevel);
    rt->Scenes().AddToBuild("Level", BuildScene({.sdk = true, .levelManager = true}));
    ASSERT_TRUE(rt->Boot("Level"));
    Step();

    // Opened after the boot, so the messages looked for below must come from the start and the
    // finish themselves.
    engine::LogCapture log;
    Game::Instance()->GameStart();
    if (c.win)
        Game::Instance()->LevelCompleted();
    else
        Game::Instance()->GameOver();

    const auto& reports = engine::Publisher().Reports();
    // The kept reports are copied into a vector so that the whole sequence can be compared in one
    // step.
    EXPECT_EQ(std::vector<PublisherReport>(reports.begin(), reports.end()), c.reports);
    for (const PublisherReport& r : c.reports)
        EXPECT_TRUE(log.Contains(engine::LogLevel::Info, engine::PublisherSdk::Describe(r)));
    EXPECT_TRUE(lines.empty()) << "the publisher reports stay out of the studio's analytics";
}

// The two reports number the same level differently. Stored level 9 starts as "10", one higher and
// padded to two digits, but finishes as "9", the stored number unchanged. Stored level 2 likewise
// gives "03" and then "2". Anything that joins starts to finishes has to allow for this.
INSTANTIATE_TEST_SUITE_P(
    Cases, PublisherReports,
    ::testing::Values(
        ReportCase{"FreshInstallGameOver", 0, false, {Started("01"), Finished(false, "0")}},
        ReportCase{"LevelId10Completed", 9, true, {Started("10"), Finished(true, "9")}},
        // The level advances at the end of a completion, after the report.
        ReportCase{"LevelId03Completed", 2, true, {Started("03"), Finished(true, "2")}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The SDK layer ------------------------------------------------------------------------

TEST(PublisherSdkLayer, LogsEachReportWithItsArguments) {
    // A local instance, separate from the one behind engine::Publisher(), so its list of reports
    // starts empty.
    engine::PublisherSdk sdk;
    engine::LogCapture log;
    sdk.GameStarted("03");
    sdk.GameFinished(
        true, 12.5f, "2",
        engine::PublisherProperties{
            {"lives", std::int64_t{3}}, {"mode", std::string("hard")}, {"tutorial", false}});
    sdk.GameFinished(false, 0.0f, "2");

    // Fixes the log wording: a whole score prints without decimals (0.0 as "0"), text properties
    // are quoted while numbers and booleans are not, and absent properties read "none".
    EXPECT_EQ(log.Messages(engine::LogLevel::Info),
              (std::vector<std::string>{
                  R"(Publisher SDK: game started (level "03"))",
                  R"(Publisher SDK: game finished (levelComplete true, score 12.5, level "2", )"
                  R"(properties {"lives": 3, "mode": "hard", "tutorial": false}))",
                  R"(Publisher SDK: game finished (levelComplete false, score 0, level "2", )"
                  R"(properties none))"}));
    // Stops the test before the indexing below could run past the end.
    ASSERT_EQ(sdk.Reports().size(), 3u);
    // 12.5 has an exact binary form, so comparing floats for equality is sound here.
    EXPECT_EQ(sdk.Reports()[1].score, 12.5f);
    EXPECT_EQ(sdk.Reports()[1].eventProperties->at("mode"), engine::PublisherValue("hard"));
    EXPECT_FALSE(sdk.Reports()[2].eventProperties.has_value());
}

TEST(PublisherSdkLayer, KeepsOnlyTheLatestReports) {
    engine::PublisherSdk sdk;
    engine::LogCapture log;
    // Five more than the limit are sent, labelled from "0". The oldest five, "0" to "4", must drop
    // out, which leaves "5" at the front and the limit plus 4 at the back.
    for (std::size_t i = 0; i < engine::PublisherSdk::kMaxKeptReports + 5; ++i)
        sdk.GameStarted(std::to_string(i));
    ASSERT_EQ(sdk.Reports().size(), engine::PublisherSdk::kMaxKeptReports);
    EXPECT_EQ(sdk.Reports().front().levelNumber, "5");
    EXPECT_EQ(sdk.Reports().back().levelNumber,
              std::to_string(engine::PublisherSdk::kMaxKeptReports + 4));
}

}  // namespace
