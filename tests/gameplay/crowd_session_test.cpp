// The crowd and the session: a press runs the crowd only while the session is in play (the
// press that starts it included), the finish completes the level once the last member has been
// collected, and the last member lost before it ends the game; each end is called once. Also
// the camera on re-sorts and a crowd set up without members.
#include <gtest/gtest.h>

#include "crowd_fixture.h"
#include "ui/debug/kvt_debugger_behavior.h"

namespace gameplay_test {
namespace {

using gameplay::SplineCharacter;

// Counts the firings of one of the session's static events while it lives.
class Counter {
public:
    explicit Counter(engine::Event<>& event)
        : event_(event), id_(event.Subscribe([this] { ++count; })) {}
    ~Counter() { event_.Unsubscribe(id_); }
    Counter(const Counter&) = delete;
    Counter& operator=(const Counter&) = delete;
    int count = 0;

private:
    engine::Event<>& event_;
    engine::EventId id_;
};

CrowdSetup FinishLevel() {
    return {.members = 6, .bodies = true, .finishZ = 32.0f, .collector = true};
}

TEST(CrowdSession, HoldingToTheFinishCollectsEveryMemberAndCompletesTheLevelOnce) {
    CrowdScene scene(FinishLevel());
    Counter completed(kit::Game::OnLevelCompleted);
    scene.Boot();
    scene.In().PointerDown({540.0f, 960.0f});
    scene.Seconds(5.0);
    EXPECT_TRUE(scene.Controller().IsFinished());
    EXPECT_TRUE(scene.Logs().Contains(engine::LogLevel::Info, "Finish"));
    EXPECT_EQ(scene.VCam().Follow(), nullptr);
    // At the finish the pointer no longer matters.
    scene.Release();
    scene.Seconds(5.0);
    EXPECT_EQ(scene.State(), kit::EGameState::LevelCompleted);
    EXPECT_EQ(completed.count, 1);
    EXPECT_EQ(scene.Collector().Count(), 6);
    EXPECT_EQ(scene.Controller().MemberCount(), 0u);
    EXPECT_FALSE(scene.Controller().Enabled());
    // The collected members ran on by themselves.
    EXPECT_GT(ZOf(scene.Member(5)), 40.0f);
}

TEST(CrowdSession, MembersLostAfterTheFinishCallNothingUntilTheLast) {
    CrowdScene scene(FinishLevel());
    Counter over(kit::Game::OnGameOver);
    Counter completed(kit::Game::OnLevelCompleted);
    scene.Boot();
    scene.In().PointerDown({540.0f, 960.0f});
    while (!scene.Controller().IsFinished()) scene.Frame();
    for (int i = 0; i < 6; ++i) scene.Member(i).Remove();
    EXPECT_EQ(over.count, 0);
    EXPECT_EQ(completed.count, 1);
    EXPECT_EQ(scene.State(), kit::EGameState::LevelCompleted);
    EXPECT_EQ(scene.Controller().LostCount(), 6);
}

TEST(CrowdSession, TheLastMemberLostBeforeTheFinishEndsTheGameOnce) {
    CrowdScene scene({.members = 3});
    Counter over(kit::Game::OnGameOver);
    scene.Boot();
    scene.Member(0).Remove();
    scene.Member(1).Remove();
    EXPECT_EQ(over.count, 0);
    EXPECT_TRUE(scene.Controller().Enabled());
    scene.Member(2).Remove();
    EXPECT_EQ(over.count, 1);
    EXPECT_EQ(scene.State(), kit::EGameState::GameOver);
    EXPECT_FALSE(scene.Controller().Enabled());
    EXPECT_TRUE(scene.Controller().IsFinished());
    EXPECT_EQ(scene.VCam().Follow(), nullptr);
    EXPECT_EQ(scene.Controller().LostCount(), 3);
    // A lost crowd takes nobody in and ends nothing more.
    engine::GameObject& o = scene.World().Adopt(MakeMember("Late", glm::vec3(0.0f), false));
    scene.Controller().AddCharacter(*o.GetComponent<SplineCharacter>());
    EXPECT_EQ(scene.Controller().MemberCount(), 0u);
    o.GetComponent<SplineCharacter>()->Remove();
    EXPECT_EQ(over.count, 1);
}

TEST(CrowdSession, RemovingTheFrontMemberTurnsTheCameraToTheNextOne) {
    CrowdScene scene({.members = 8});
    scene.Boot();
    scene.Seconds(0.5);
    ASSERT_EQ(scene.VCam().FollowOffset(), glm::vec3(2.0f, 8.0f, -10.0f));
    scene.Member(0).Remove();  // the next front member stands at (0.75, -1)
    EXPECT_EQ(scene.VCam().Follow(), &scene.Member(6).GetGameObject());
    EXPECT_EQ(scene.Controller().playerCollider->Center(), glm::vec3(0.0f, 0.0f, -0.75f));
    scene.Seconds(0.1);
    const glm::vec3 partWay = scene.VCam().FollowOffset();
    EXPECT_GT(partWay.x, 2.0f);
    EXPECT_LT(partWay.x, 3.0f);
    // The front member leaves mid-tween: the new tween starts from where the old one got to.
    scene.Member(6).Remove();  // next: (0.75, +1), aiming at x = 2 - 1
    EXPECT_EQ(scene.VCam().Follow(), &scene.Member(7).GetGameObject());
    EXPECT_EQ(scene.VCam().FollowOffset(), partWay);
    scene.Frame();
    EXPECT_LT(scene.VCam().FollowOffset().x, partWay.x);
    EXPECT_GT(scene.VCam().FollowOffset().x, 1.0f);
    scene.Seconds(0.4);
    EXPECT_NEAR(scene.VCam().FollowOffset().x, 1.0f, 1e-5f);
    EXPECT_EQ(scene.VCam().FollowOffset().y, 8.0f);
}

// The title's first tap counts only in its band (144 < y < 1680 on 1080 x 1920) and not while
// the debug menu is open.
TEST(CrowdSession, OnlyAPressThatStartsOrFindsThePlayRunsTheCrowd) {
    CrowdSetup setup = FinishLevel();
    setup.immediateStart = false;
    setup.tapInput = true;
    CrowdScene scene(setup);
    scene.Boot();
    ASSERT_EQ(scene.State(), kit::EGameState::Main);

    for (float y : {1800.0f, 100.0f}) {
        scene.Press({540.0f, y});
        EXPECT_EQ(scene.State(), kit::EGameState::Main) << y;
        EXPECT_FLOAT_EQ(scene.Lead().Speed(), 0.0f) << y;
        scene.Release({540.0f, y});
    }

    engine::GameObject& menu = scene.World().CreateObject("DebugMenu");
    auto& debugger = menu.AddComponent<ui::KVTDebuggerBehavior>();
    scene.Frame();
    ASSERT_EQ(ui::KVTDebuggerBehavior::Instance(), &debugger);
    scene.Press();
    EXPECT_EQ(scene.State(), kit::EGameState::Main);
    EXPECT_FLOAT_EQ(scene.Lead().Speed(), 0.0f);
    scene.Release();
    debugger.Close();
    scene.Frame();

    // The press that starts the session runs the crowd in the same frame.
    scene.Press();
    EXPECT_EQ(scene.State(), kit::EGameState::Play);
    EXPECT_FLOAT_EQ(scene.Lead().Speed(), 3.0f);
    scene.Seconds(10.0);
    EXPECT_EQ(scene.State(), kit::EGameState::LevelCompleted);
    EXPECT_EQ(scene.Collector().Count(), 6);
}

TEST(CrowdSession, NoPressRunsTheCrowdBeforeThePlayOrAfterItsEnd) {
    CrowdScene scene({.members = 2, .immediateStart = false});
    scene.Boot();
    scene.Press();
    EXPECT_FLOAT_EQ(scene.Lead().Speed(), 0.0f);
    scene.Release();
    scene.Game().GameStart();
    scene.Press();
    EXPECT_FLOAT_EQ(scene.Lead().Speed(), 3.0f);
    scene.Release();
    scene.Game().GameOver();  // the debug key, say: the crowd is still there
    scene.Press();
    EXPECT_FLOAT_EQ(scene.Lead().Speed(), 0.0f);
}

TEST(CrowdSession, ACrowdWithoutMembersSaysSoAndStaysOut) {
    CrowdScene scene({.members = 0});
    scene.Boot();
    EXPECT_TRUE(scene.Logs().Contains(engine::LogLevel::Error, "the crowd has no members"));
    EXPECT_FALSE(scene.Controller().Enabled());
    EXPECT_FALSE(scene.Controller().IsSetUp());
    scene.Press();
    scene.Frames(10);
    EXPECT_FLOAT_EQ(scene.Lead().Speed(), 0.0f);
    EXPECT_EQ(scene.State(), kit::EGameState::Play);
    EXPECT_EQ(gameplay::CollectCrowdStats(scene.World()).start, 0);
}

}  // namespace
}  // namespace gameplay_test
