// HapticManager: the on/off switch across launches, what it asks of the haptics package, the
// throttle channels and the single instance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/services/haptic_manager.h"
#include "platform/packages/haptics.h"
#include "platform/prefs/preference_store.h"
#include "services_fixture.h"

namespace haptic_manager_test {

using engine::HapticRequest;
using kit::Haptic;
using kit::HapticManager;

// The tests act on the manager through its methods and the preference store, then look at two
// results: the requests that reached the haptics package and the number kept under the switch's
// key. HapticEnable and SetHapticEnable are static and work on that stored number, so a test can
// read or change the switch without holding a manager.
class HapticManagerTest : public services_test::ServicesTest {
protected:
    // The lambda hands the new component out through the captured pointer, so Add has to run it
    // before returning. Creating a manager also has a side effect that tests must allow for: with
    // no stored switch it writes 0.
    HapticManager& AddManager() {
        HapticManager* manager = nullptr;
        Add("HapticManager",
            [&](engine::GameObject& o) { manager = &o.AddComponent<HapticManager>(); });
        return *manager;
    }
    // A manager with haptics switched on by the player.
    HapticManager& EnabledManager() {
        HapticManager& manager = AddManager();
        // This comes after the manager is created, so it replaces the 0 that a first start stores.
        // Every request made through the returned manager then reaches the package unless a
        // channel holds it back.
        HapticManager::SetHapticEnable(true);
        return manager;
    }
    // Keeps the order of the calls and leaves out the starts and stops of continuous haptics,
    // which are other kinds of request.
    std::vector<int> PlayedTypes() {
        std::vector<int> types;
        for (const HapticRequest& r : haptics().Requests())
            if (r.kind == HapticRequest::Kind::Play) types.push_back(r.type);
        return types;
    }
    std::optional<int> StoredSwitch() {
        // HasKey is asked first so that "never stored" comes back as nullopt and cannot be
        // mistaken for a stored 0.
        if (!rt().Prefs().HasKey(HapticManager::SAVEKEY_HAPTICENABLE)) return std::nullopt;
        return rt().Prefs().GetInt(HapticManager::SAVEKEY_HAPTICENABLE);
    }
};

TEST_F(HapticManagerTest, AFreshInstallStartsWithHapticsOffAndPlaysNothing) {
    EXPECT_TRUE(HapticManager::HapticEnable());  // an absent key reads as on
    HapticManager& manager = AddManager();
    EXPECT_EQ(StoredSwitch(), 0);
    EXPECT_FALSE(HapticManager::HapticEnable());
    // The four calls cover a plain haptic, one on a channel, a continuous start and a stop.
    // RequestCount counts every kind, so 0 also proves that the stop was held back.
    manager.Haptic(Haptic::HeavyImpact);
    manager.Haptic(Haptic::Success, "Default");
    manager.ContinuousHaptic(1.0f, 1.0f, 1.0f, Haptic::LightImpact);
    manager.StopContinuousHaptic();
    EXPECT_EQ(haptics().RequestCount(), 0u);
}

TEST_F(HapticManagerTest, ThePlayersChoiceIsKeptAcrossLaunches) {
    AddManager();
    HapticManager::SetHapticEnable(true);
    EXPECT_EQ(StoredSwitch(), 1);

    Launch();
    // The new manager finds the 1 stored before the launch and must keep it. Writing the
    // first-install 0 again here would undo the player's choice.
    HapticManager& manager = AddManager();
    EXPECT_TRUE(HapticManager::HapticEnable());
    manager.Haptic(Haptic::Selection);
    EXPECT_EQ(haptics().RequestCount(), 1u);

    HapticManager::SetHapticEnable(false);
    Launch();
    AddManager();
    EXPECT_EQ(StoredSwitch(), 0);
    EXPECT_FALSE(HapticManager::HapticEnable());
}

TEST_F(HapticManagerTest, OnlyAStoredOneSwitchesOn) {
    for (int stored : {1, 0, 2, -1}) {
        // The value is written straight to the preferences with no manager present, so the static
        // getter alone is tested. 2 and -1 read as off, which rules out a plain "not zero" test.
        rt().Prefs().SetInt(HapticManager::SAVEKEY_HAPTICENABLE, stored);
        EXPECT_EQ(HapticManager::HapticEnable(), stored == 1) << stored;
    }
}

TEST_F(HapticManagerTest, EachTypeReachesThePackageAsItsNumberWithTheKitsOptions) {
    HapticManager& manager = EnabledManager();
    // The order follows the numbers the package expects, from Selection as 0 to None as 7. None is
    // not filtered out: it is sent on like the others.
    const std::vector<Haptic> all = {Haptic::Selection,   Haptic::Success,     Haptic::Warning,
                                     Haptic::Failure,     Haptic::LightImpact, Haptic::MediumImpact,
                                     Haptic::HeavyImpact, Haptic::None};
    // No channel is named, so all eight calls pass within a single frame without any throttling.
    for (Haptic type : all) manager.Haptic(type);
    EXPECT_EQ(PlayedTypes(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    for (const HapticRequest& r : haptics().Requests()) {
        EXPECT_FALSE(r.playOptions.defaultToRegularVibrate);
        EXPECT_FALSE(r.playOptions.allowRumble);
        EXPECT_EQ(r.playOptions.controllerId, -1);
    }
}

TEST_F(HapticManagerTest, AContinuousHapticCarriesItsValuesAndStopsOnlyWhileOn) {
    HapticManager& manager = EnabledManager();
    manager.ContinuousHaptic(0.75f, 0.5f, 3.0f, Haptic::MediumImpact);
    ASSERT_EQ(haptics().RequestCount(), 1u);
    // A copy, so that start.time can still be used after later calls have added requests.
    const HapticRequest start = *haptics().LastRequest();
    EXPECT_EQ(start.kind, HapticRequest::Kind::StartContinuous);
    EXPECT_EQ(start.intensity, 0.75f);
    EXPECT_EQ(start.sharpness, 0.5f);
    EXPECT_EQ(start.duration, 3.0f);
    EXPECT_EQ(start.type, 5);
    EXPECT_FALSE(start.continuousOptions.allowRumble);
    EXPECT_EQ(start.continuousOptions.controllerId, -1);
    EXPECT_FALSE(start.continuousOptions.threaded);
    EXPECT_TRUE(start.continuousOptions.fullIntensity);

    // Switched off, the stop is not passed on: the haptic runs to its end.
    HapticManager::SetHapticEnable(false);
    manager.StopContinuousHaptic();
    EXPECT_EQ(haptics().RequestCount(), 1u);
    // 2.0 s lies inside the 3.0 s duration, so a pulse here shows that the haptic is still
    // running.
    EXPECT_TRUE(haptics().PulseAt(start.time + 2.0));

    HapticManager::SetHapticEnable(true);
    // With the switch on again the same call gets through. Until now the last request was still
    // the start.
    manager.StopContinuousHaptic();
    EXPECT_EQ(haptics().LastRequest()->kind, HapticRequest::Kind::StopContinuous);
}

TEST_F(HapticManagerTest, GetChannelKeepsADelaySetChannelChangesIt) {
    HapticManager& manager = AddManager();
    ASSERT_EQ(manager.m_hapticChannels.size(), 1u);
    // The delay passed to GetChannel counts only when the channel has to be created. "Default"
    // exists from construction with delay 0, so the 2.0 is ignored.
    EXPECT_EQ(manager.GetChannel("Default", 2.0f).ChannelDelay, 0.0f);
    manager.SetChannel("Default", 2.0f);
    EXPECT_EQ(manager.GetChannel("Default", 0.0f).ChannelDelay, 2.0f);

    // A name that is not found is added at the end with the given delay. SetChannel does the same
    // for "crowd", which gives the order Default, ui, crowd, default that the indices below rely
    // on.
    EXPECT_EQ(manager.GetChannel("ui", 0.3f).ChannelDelay, 0.3f);
    manager.SetChannel("crowd", 0.1f);
    manager.GetChannel("default", 9.0f);  // names compare exactly: a new channel
    ASSERT_EQ(manager.m_hapticChannels.size(), 4u);
    EXPECT_EQ(manager.m_hapticChannels[1].ChannelName, "ui");
    EXPECT_EQ(manager.m_hapticChannels[2].ChannelDelay, 0.1f);
    EXPECT_EQ(manager.m_hapticChannels[3].ChannelDelay, 9.0f);
}

TEST_F(HapticManagerTest, ANewChannelWaitsItsDelayFromTheStartOfTheGame) {
    // Frames of 1/64 s keep every game time exact, so no comparison sits on a rounding tie.
    auto frames = [this](int n) {
        for (int i = 0; i < n; ++i) rt().Step(1.0 / 64);
    };
    HapticManager& manager = EnabledManager();
    frames(1);
    // The first use creates the channel with kNewChannelDelay and a last play at time 0. At 1/64
    // s, about 0.016 s, the wait is not over, so even this first call is silent.
    manager.Haptic(Haptic::LightImpact, "pickups");
    EXPECT_EQ(haptics().RequestCount(), 0u);
    // The delay passed here is 0, so reading kNewChannelDelay proves that the refused call had
    // already created the channel.
    EXPECT_EQ(manager.GetChannel("pickups", 0.0f).ChannelDelay, HapticManager::kNewChannelDelay);

    frames(2);  // 3/64 s, still short of 0.05 s
    manager.Haptic(Haptic::LightImpact, "pickups");
    EXPECT_EQ(haptics().RequestCount(), 0u);

    frames(1);  // 4/64 s
    // 0.0625 s have passed since time 0, more than 0.05 s. The two refused calls did not restart
    // the wait: counted from the one at 3/64 s, this call would still be too early.
    manager.Haptic(Haptic::LightImpact, "pickups");
    EXPECT_EQ(haptics().RequestCount(), 1u);

    // From then on the channel plays once every 4 frames (0.0625 s), however often it is asked.
    std::vector<int> playedAt;
    // The last play was at frame 4. Frame 7 is 3/64 s later, about 0.047 s and too early; frame 8
    // is 4/64 s later and plays.
    for (int frame = 5; frame <= 36; ++frame) {
        frames(1);
        const auto before = haptics().RequestCount();
        manager.Haptic(Haptic::LightImpact, "pickups");
        // The second call in the same frame finds no time passed since a play, so a frame adds one
        // request at most.
        manager.Haptic(Haptic::LightImpact, "pickups");
        if (haptics().RequestCount() != before) playedAt.push_back(frame);
        EXPECT_LE(haptics().RequestCount() - before, 1u);
    }
    EXPECT_EQ(playedAt, (std::vector<int>{8, 12, 16, 20, 24, 28, 32, 36}));
}

TEST_F(HapticManagerTest, ADelayOfZeroPlaysEveryCallEvenInOneFrame) {
    HapticManager& manager = EnabledManager();
    // No time passes between the three calls, so a wait of zero has to count as already over.
    for (int i = 0; i < 3; ++i) manager.Haptic(Haptic::Selection, "Default");
    EXPECT_EQ(haptics().RequestCount(), 3u);
}

TEST_F(HapticManagerTest, AThrottledCallWhileOffPlaysNothingButUsesItsTurn) {
    HapticManager& manager = AddManager();  // switched off
    manager.SetChannel("ui", 1.0f);
    // Channels measure game time, which follows the time scale, so one Step is enough to pass a
    // delay of 1 s.
    rt().Time().SetTimeScale(60.0f);
    Step();  // one second of game time
    // The channel is checked and its last play moved to this moment even though the switch then
    // keeps the haptic silent. That is why the next call, in the same frame, is still refused
    // after switching on.
    manager.Haptic(Haptic::Selection, "ui");
    EXPECT_EQ(haptics().RequestCount(), 0u);
    HapticManager::SetHapticEnable(true);
    manager.Haptic(Haptic::Selection, "ui");
    EXPECT_EQ(haptics().RequestCount(), 0u);  // the channel's turn went to the silent call
    Step();
    manager.Haptic(Haptic::Selection, "ui");
    EXPECT_EQ(haptics().RequestCount(), 1u);
}

TEST_F(HapticManagerTest, ASecondManagerDestroysItsObjectAndLeavesTheSwitchAlone) {
    Scene("Level", [](Roots& roots) {
        Root(roots, "First").AddComponent<HapticManager>();
        Root(roots, "Second").AddComponent<HapticManager>().m_hapticChannels.clear();
    });
    // Stored before the boot, so that 1 is what both managers find when they start.
    rt().Prefs().SetInt(HapticManager::SAVEKEY_HAPTICENABLE, 1);
    ASSERT_TRUE(rt().Boot("Level"));
    // A Ref turns false once its object is destroyed. Both are taken before the Step, after which
    // the second object has to be gone.
    engine::Ref<engine::GameObject> first = rt().GetWorld().Find("First");
    engine::Ref<engine::GameObject> second = rt().GetWorld().Find("Second");
    Step();
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(&HapticManager::Instance()->GetGameObject(), first.Get());
    EXPECT_EQ(StoredSwitch(), 1);

    engine::Destroy(*first);
    Step();
    // The manager that goes away clears the instance, so callers get null and not a pointer to a
    // destroyed component.
    EXPECT_EQ(HapticManager::Instance(), nullptr);
}

}  // namespace haptic_manager_test
