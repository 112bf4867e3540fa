// When frames switch between being shown at once and overlapping the next step.
#include <gtest/gtest.h>

#include <string>

#include "platform/window/frame_overlap.h"

namespace window_test {
namespace {

using engine::FrameOverlap;

constexpr double kPeriod = 1.0 / 60.0;
constexpr double kMs = 1e-3;

FrameOverlap OverlappingNow() {
    FrameOverlap o;
    for (int i = 0; i < FrameOverlap::kLateToOverlap; ++i) o.ShownAtOnce(20 * kMs, kPeriod);
    EXPECT_TRUE(o.Overlapping());
    return o;
}

TEST(FrameOverlap, OnlyFramesLateInARowSwitchToOverlapping) {
    FrameOverlap o;
    EXPECT_FALSE(o.Overlapping());
    for (int i = 0; i < 100; ++i) o.ShownAtOnce(16 * kMs, kPeriod);
    EXPECT_FALSE(o.Overlapping());
    // Two late frames, then one on time: a hiccup, not a rate that cannot be kept.
    o.ShownAtOnce(30 * kMs, kPeriod);
    o.ShownAtOnce(30 * kMs, kPeriod);
    o.ShownAtOnce(10 * kMs, kPeriod);
    for (int i = 1; i < FrameOverlap::kLateToOverlap; ++i) o.ShownAtOnce(18 * kMs, kPeriod);
    EXPECT_FALSE(o.Overlapping());
    o.ShownAtOnce(18 * kMs, kPeriod);
    EXPECT_TRUE(o.Overlapping());
    o.Overlapped(1 * kMs, 1 * kMs, 1 * kMs, kPeriod);  // reports of the other kind count
    o.ShownAtOnce(1 * kMs, kPeriod);                   // only in their own mode
    EXPECT_TRUE(o.Overlapping());
}

// Whether a long run of overlapped frames with these times goes back to showing at once.
struct Overlapped {
    const char* name;
    double step, show, draw;  // ms
    bool backToOnce;
};

class OverlappedFrames : public testing::TestWithParam<Overlapped> {};

TEST_P(OverlappedFrames, GoBackOnlyWhenShownAtOnceTheyWouldFitTheRate) {
    const Overlapped& c = GetParam();
    FrameOverlap o = OverlappingNow();
    for (int i = 1; i < FrameOverlap::kFitToSerial; ++i)
        o.Overlapped(c.step * kMs, c.show * kMs, c.draw * kMs, kPeriod);
    EXPECT_TRUE(o.Overlapping());
    for (int i = 0; i < 200; ++i) o.Overlapped(c.step * kMs, c.show * kMs, c.draw * kMs, kPeriod);
    EXPECT_EQ(o.Overlapping(), !c.backToOnce);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OverlappedFrames,
    testing::Values(
        // A big crowd: the step hides the raster, and shown at once the frame is 22 ms.
        Overlapped{"BigCrowd", 7.7, 1.5, 5.9, false},
        // A small one: the step is short and the wait holds the raster; 13.6 ms at once.
        Overlapped{"SmallCrowd", 0.3, 9.6, 3.4, true},
        // 14 ms counting the step once, but the driver may have worked all through it: 17.
        Overlapped{"StepCountsTwice", 3.0, 2.0, 9.0, false},
        // Fits, but not with room to spare (15.5 ms of 16.7): stays, so as not to flip.
        Overlapped{"AtTheEdge", 2.0, 5.5, 6.0, false}),
    [](const testing::TestParamInfo<Overlapped>& info) { return std::string(info.param.name); });

TEST(FrameOverlap, AFrameThatWouldNotFitRestartsTheRunBack) {
    FrameOverlap o = OverlappingNow();
    for (int i = 1; i < FrameOverlap::kFitToSerial; ++i)
        o.Overlapped(0.3 * kMs, 9.6 * kMs, 3.4 * kMs, kPeriod);
    o.Overlapped(8 * kMs, 4 * kMs, 6 * kMs, kPeriod);  // a busy moment
    for (int i = 1; i < FrameOverlap::kFitToSerial; ++i)
        o.Overlapped(0.3 * kMs, 9.6 * kMs, 3.4 * kMs, kPeriod);
    EXPECT_TRUE(o.Overlapping());
    o.Overlapped(0.3 * kMs, 9.6 * kMs, 3.4 * kMs, kPeriod);
    EXPECT_FALSE(o.Overlapping());
    // And from there it takes a rate that cannot be kept again to overlap again.
    o.ShownAtOnce(20 * kMs, kPeriod);
    EXPECT_FALSE(o.Overlapping());
}

}  // namespace
}  // namespace window_test
