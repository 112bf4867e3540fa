// Events tracked inside a game step land with what the step stores: their lines are staged in
// the step's preference transaction, written to the event files once it is committed, and
// leave the store once a pass has closed their files. Lines a killed run left staged are
// written by the next Init, exactly once.
#include <gtest/gtest.h>

#include "analytics/step_event_stage.h"
#include "platform/prefs/preference_store.h"
#include "tracker_fixture.h"

namespace tracker_test {
namespace {

using analytics::StepEventStage;

class TrackerStepTest : public TrackerTest {
protected:
    engine::PreferenceStore& Prefs() { return runtime_->Prefs(); }

    std::vector<std::string> Staged() {
        std::vector<std::string> texts;
        for (const auto& t : Prefs().StagedTexts(StepEventStage::QUEUE)) texts.push_back(t.text);
        return texts;
    }

    // Every line of every event file, in file order.
    std::vector<std::string> LinesOnDisk() {
        std::vector<std::string> lines;
        for (const std::string& name : FileNames()) {
            const std::string text = ReadFile(Folder() / name);
            for (std::size_t start = 0, nl; (nl = text.find('\n', start)) != std::string::npos;
                 start = nl + 1)
                lines.push_back(text.substr(start, nl - start));
        }
        return lines;
    }
};

TEST_F(TrackerStepTest, AnEventOfAStepThatStoresIsStagedWithItAndWrittenAfterIt) {
    InitWithFake();  // no collector answers: the files stay
    const analytics::AnalyticsEvent event = MakeEvent("level_start");
    const std::string line = event.ToJson();
    std::future<void> written;
    {
        engine::PreferenceTransaction step(Prefs());
        Prefs().SetInt("KivAnalytics_GameCount", 1);
        written = Tracker().TrackEvent(event);
        EXPECT_TRUE(Tracker().WaitForAppends(std::chrono::milliseconds(50)));
        EXPECT_TRUE(LinesOnDisk().empty()) << "nothing is written before the step ends";
        EXPECT_TRUE(Staged().empty());
    }
    EXPECT_EQ(Staged(), std::vector<std::string>{line}) << "committed with the game count";
    written.get();
    EXPECT_EQ(LinesOnDisk(), std::vector<std::string>{line});

    NextPass();  // closes the file: the staged copy goes
    EXPECT_TRUE(Staged().empty());
    EXPECT_EQ(LinesOnDisk(), std::vector<std::string>{line});
}

TEST_F(TrackerStepTest, EventsOfAStepWithoutWritesAndOutsideStepsAreWrittenAsBefore) {
    InitWithFake();
    // Made first: the first record of an installation stores the user id.
    analytics::AnalyticsEvent event = MakeEvent("game_start");
    {
        engine::PreferenceTransaction step(Prefs());
        Tracker().QueueEvent(std::move(event));
    }
    Track("game_finish");
    ASSERT_TRUE(Tracker().WaitForAppends(std::chrono::seconds(5)));
    EXPECT_TRUE(Staged().empty());
    EXPECT_EQ(LinesOnDisk().size(), 2u);
}

TEST_F(TrackerStepTest, LinesLeftStagedAreWrittenByTheNextInitOnceEach) {
    // A killed run: one line reached its file before the kill, the other never did.
    const std::string inFile = MakeEvent("level_start").ToJson();
    const std::string lost = MakeEvent("level_completed").ToJson();
    PutFile("events_1.jsonl", inFile + "\n");
    Prefs().StageText(StepEventStage::QUEUE, inFile);
    Prefs().StageText(StepEventStage::QUEUE, lost);
    Prefs().StageText("another queue", "not ours");

    InitWithFake();
    ASSERT_TRUE(Tracker().WaitForAppends(std::chrono::seconds(5)));
    std::vector<std::string> lines = LinesOnDisk();
    std::sort(lines.begin(), lines.end());
    std::vector<std::string> expected = {inFile, lost};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected);

    NextPass();
    EXPECT_TRUE(Staged().empty());
    EXPECT_EQ(Prefs().StagedTexts("another queue").size(), 1u);
}

}  // namespace
}  // namespace tracker_test
