// Device quality tier and the frame-rate component.
#include <gtest/gtest.h>

#include <filesystem>

#include "kit/services/quality.h"
#include "kit/services/set_application_render_scale.h"
#include "kit/services/set_application_target_framerate.h"
#include "platform/app/application.h"
#include "platform/runtime/engine.h"
#include "platform/runtime/runtime.h"
#include "support/test_support.h"

namespace {

using kit::Quality;
using kit::SetApplicationTargetFramerate;

// Options of a test runtime: preferences in memory, resources from `assetsDir`.
// The tier is process-wide: every test starts high end and leaves it so.
class QualityTier : public ::testing::Test {
protected:
    void SetUp() override { Quality::lowEndOverride = false; }
    void TearDown() override { Quality::lowEndOverride = false; }
};

TEST_F(QualityTier, HighEndIsTheOppositeOfLowEndBothWays) {
    EXPECT_FALSE(Quality::LowEnd());
    EXPECT_TRUE(Quality::HighEnd());

    Quality::SetHighEnd(false);
    EXPECT_TRUE(Quality::LowEnd());
    EXPECT_TRUE(Quality::lowEndOverride);
    Quality::SetHighEnd(true);
    EXPECT_FALSE(Quality::LowEnd());

    Quality::SetLowEnd(true);
    EXPECT_FALSE(Quality::HighEnd());
    Quality::SetLowEnd(false);
    EXPECT_TRUE(Quality::HighEnd());
}

class FrameRate : public QualityTier {
protected:
    engine::Runtime rt_{testing_support::Options()};
};

TEST_F(FrameRate, ConstructionValuesGiveSixtyOnBothTiers) {
    for (bool lowEnd : {false, true}) {
        Quality::SetLowEnd(lowEnd);
        rt_.App().SetTargetFrameRate(-1);
        engine::GameObject& obj = rt_.GetWorld().CreateObject("FrameRate");
        obj.AddComponent<SetApplicationTargetFramerate>();
        EXPECT_EQ(rt_.App().TargetFrameRate(), 60) << "low end " << lowEnd;
    }
}

TEST_F(FrameRate, TheTierIsReadWhenTheComponentIsCreatedOnly) {
    // Settings that differ per tier, as a scene would set them. AddComponent on a live object
    // creates the component at once, before the fields below are set, so build it detached.
    auto make = [&] {
        auto obj = std::make_unique<engine::GameObject>("FrameRate");
        auto& c = obj->AddComponent<SetApplicationTargetFramerate>();
        c.highEndTargetFramerate = 120;
        c.lowEndTargetFramerate = 30;
        rt_.GetWorld().Adopt(std::move(obj));
    };

    make();
    EXPECT_EQ(rt_.App().TargetFrameRate(), 120);

    Quality::SetHighEnd(false);
    rt_.Step(1.0 / 60);
    EXPECT_EQ(rt_.App().TargetFrameRate(), 120);

    make();
    EXPECT_EQ(rt_.App().TargetFrameRate(), 30);
}

TEST_F(FrameRate, RenderScaleFollowsTheTierUnlessTheUserFixedIt) {
    auto make = [&] {
        rt_.GetWorld().CreateObject("RenderScale").AddComponent<kit::SetApplicationRenderScale>();
    };
    make();
    EXPECT_EQ(rt_.App().RenderScale(), 1.0f);
    Quality::SetLowEnd(true);
    EXPECT_EQ(rt_.App().RenderScale(), 1.0f);  // read when created only
    make();
    EXPECT_EQ(rt_.App().RenderScale(), 0.5f);

    rt_.App().SetRenderScaleOverride(0.8f);
    Quality::SetLowEnd(false);
    make();
    EXPECT_FLOAT_EQ(rt_.App().RenderScale(), 0.8f);
}

}  // namespace
