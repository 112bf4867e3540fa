// The frame-rate label: the mean of the last 20 records, rounded half to even, and frames
// without scaled time that record nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/ui/text.h"
#include "ui/debug/fps_viewer.h"
#include "ui/ui_fixture.h"

namespace {

using ui_screens_test::UiTest;

class FpsViewerTest : public UiTest {
protected:
    // The text component is added first and given a known text, so a test can tell whether the
    // viewer has written to it yet.
    ui::FPSViewer& MakeLabel() {
        engine::GameObject& o = World().CreateObject("Fps");
        o.AddComponent<engine::Text>().SetText("authored");
        return o.AddComponent<ui::FPSViewer>();
    }
    // Reads what the label really shows, whereas DisplayText works the text out on request.
    static std::string Shown(ui::FPSViewer& v) { return v.GetComponent<engine::Text>()->GetText(); }
};

// For the values 1 to 25 the last twenty are 6 to 25, with a sum of 310 and a mean of 15.5, shown
// as 16. The case 16.5 is the one that tells the rounding rules apart, since rounding halves up
// would give 17.
TEST_F(FpsViewerTest, TheMeanCoversWhateverRecordsThereAreUpToTheLastTwenty) {
    struct Case {
        const char* name;
        std::vector<float> records;
        float mean;
        const char* text;
    };
    std::vector<float> oneToTwentyFive;
    for (int i = 1; i <= 25; ++i) oneToTwentyFive.push_back(static_cast<float>(i));
    const Case cases[] = {
        {"none", {}, 0.0f, "0 FPS"},
        {"fewer than 20", {30.0f, 60.0f}, 45.0f, "45 FPS"},
        {"more than 20: only the last 20 count", oneToTwentyFive, 15.5f, "16 FPS"},
        {"half rounds to even, down", {16.0f, 17.0f}, 16.5f, "16 FPS"},
        {"half rounds to even, up", {17.0f, 18.0f}, 17.5f, "18 FPS"},
        {"below half", {59.9f, 60.0f, 60.0f}, 59.966667f, "60 FPS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A viewer without a game object is enough here, as recording, averaging and formatting
        // need no text component.
        ui::FPSViewer viewer;
        for (float r : c.records) viewer.AddFpsRecord(r);
        EXPECT_LE(viewer.lastFpsrecord.size(), 20u);
        EXPECT_NEAR(viewer.MeanFps(), c.mean, 1e-4);
        EXPECT_EQ(viewer.DisplayText(), c.text);
    }
}

TEST_F(FpsViewerTest, ThePlaceholderMayStandAnywhereInTheDisplay) {
    ui::FPSViewer viewer;
    viewer.AddFpsRecord(30.0f);
    viewer._display = "fps: {0} ({0})";
    EXPECT_EQ(viewer.DisplayText(), "fps: 30 (30)");
    viewer._display = "no number";
    EXPECT_EQ(viewer.DisplayText(), "no number");
}

// With 31 frames run, the record list is full at 20. At half speed the scaled delta is halved, so
// each frame records 120. Twenty such frames push out all the 60s; after only ten the mean would
// be 90.
TEST_F(FpsViewerTest, EveryFrameRecordsItsRateFromTheScaledDeltaTime) {
    auto& viewer = MakeLabel();
    Frame();  // before the first frame: becomes Instance; then the first record
    EXPECT_EQ(ui::FPSViewer::Instance(), &viewer);
    Frames(30);
    EXPECT_EQ(viewer.lastFpsrecord.size(), 20u);
    EXPECT_EQ(Shown(viewer), "60 FPS");

    Rt().Time().SetTimeScale(0.5f);
    Frames(20);
    EXPECT_EQ(Shown(viewer), "120 FPS");
}

// A paused frame has a delta of zero, and a rate computed from it would not be finite. Such frames
// are skipped, so the five earlier records and their mean stay.
TEST_F(FpsViewerTest, APausedFrameAddsNoRecordAndTheLabelStaysFinite) {
    auto& viewer = MakeLabel();
    Frames(5);
    ASSERT_EQ(viewer.lastFpsrecord.size(), 5u);
    Rt().Time().SetTimeScale(0.0f);
    Frames(10);
    EXPECT_EQ(viewer.lastFpsrecord.size(), 5u);
    EXPECT_TRUE(std::isfinite(viewer.MeanFps()));
    EXPECT_EQ(Shown(viewer), "60 FPS");
}

// With no record the label is not written at all, although DisplayText would return "0 FPS" for an
// empty list.
TEST_F(FpsViewerTest, PausedFromTheStartTheLabelKeepsItsText) {
    Rt().Time().SetTimeScale(0.0f);
    auto& viewer = MakeLabel();
    Frames(5);
    EXPECT_TRUE(viewer.lastFpsrecord.empty());
    EXPECT_EQ(Shown(viewer), "authored");
}

TEST_F(FpsViewerTest, DestroyingTheLabelGivesUpTheInstance) {
    auto& viewer = MakeLabel();
    // The viewer becomes Instance in this frame, so the null check at the end has something to
    // disprove.
    Frame();
    World().Destroy(viewer.GetGameObject());
    Frame();
    EXPECT_EQ(ui::FPSViewer::Instance(), nullptr);
}

}  // namespace
