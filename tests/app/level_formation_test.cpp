// The shipped first level played in this process: after a short tap the starting crowd stands
// in formation, every member at its slot behind the leader, nothing lost.
#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "app/input_player.h"
#include "app/input_script.h"
#include "gameplay/crowd_stats.h"
#include "gameplay/hierarchy.h"
#include "gameplay/player_spline_controller.h"
#include "platform/runtime/runtime.h"

namespace {

// Boots a scene and plays a written input script against it without a window. Before each fixed
// step the input player gets its turn to feed the runtime, then the step runs, and once the time
// is up the test reads the crowd straight from the world. Play has to come before Crowd, which
// searches the booted scene.
class ShippedLevel : public ::testing::Test {
protected:
    // The set-up of a level report: preferences in memory, nothing sent.
    ShippedLevel()
        : setup_(app::GameSetup::Start(app::Options{}, app::GamePurpose::Report)),
          runtime_(&setup_->Runtime()) {}
    ~ShippedLevel() override { runtime_->Shutdown(); }

    void Play(const std::string& scene, const std::string& script, double seconds) {
        ASSERT_TRUE(runtime_->Boot(scene));
        app::InputScriptResult input = app::ParseInputScript(script);
        ASSERT_TRUE(input.error.empty()) << input.error;
        app::InputPlayer player(input.events, runtime_->Time().Time());
        // The limit is a reading of the runtime's clock and not a duration counted from this call.
        while (runtime_->Time().Time() < seconds) {
            player.BeforeFrame(*runtime_, app::kHeadlessStep);
            runtime_->Step(app::kHeadlessStep);
        }
    }

    gameplay::PlayerSplineController& Crowd() {
        std::vector<gameplay::PlayerSplineController*> found;
        for (engine::GameObject* root : runtime_->GetWorld().Roots())
            gameplay::CollectInTree(*root, found);
        EXPECT_EQ(found.size(), 1u);
        return *found.front();
    }

    std::unique_ptr<app::GameSetup> setup_;
    // Borrowed from setup_, which owns it. It is declared after setup_ because the constructor
    // initialises it from there.
    engine::Runtime* runtime_;
};

}  // namespace

TEST_F(ShippedLevel, AShortTapLeavesEveryStartingMemberAtItsSlot) {
    // Held for a tenth of a second, then more than nine seconds without input for the crowd to
    // come to rest.
    Play("Level1", "0.5:down 0.6:up", 10.0);
    gameplay::PlayerSplineController& crowd = Crowd();
    gameplay::CrowdStats stats = gameplay::CollectCrowdStats(runtime_->GetWorld());
    EXPECT_EQ(stats.start, 5);
    EXPECT_EQ(stats.crowd, 5);
    EXPECT_EQ(stats.lost, 0);
    EXPECT_EQ(stats.picked, 0);

    engine::SplineFollower& lead = *crowd.splineController;
    EXPECT_GT(lead.Position(), 12.0f) << "the tap ran the crowd a little";
    EXPECT_EQ(lead.Speed(), 0.0f);
    for (const engine::Ref<gameplay::SplineCharacter>& ref : crowd.Members()) {
        ASSERT_TRUE(ref);
        const gameplay::SplineCharacter& member = *ref;
        SCOPED_TRACE(member.GetGameObject().Name());
        const engine::SplineFollower& follower = *member.splineController;
        EXPECT_EQ(follower.CurrentSpline(), lead.CurrentSpline());
        // The slot is measured back along the spline: with the leader at 12 and a forwardOffset of
        // 1.5 the member belongs at 10.5.
        EXPECT_NEAR(follower.Position(), lead.Position() - member.spot.forwardOffset, 1e-3f);
        EXPECT_FLOAT_EQ(follower.Offset(), member.spot.rightOffset);
        EXPECT_EQ(member.CurrentSpeed(), 0.0f);
    }
}
