// Scene-wired events: calls in order, then code listeners; absent targets are skipped and
// unknown actions reported.
#include "platform/serial/wired_event.h"

#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/serial/scene_loader.h"
#include "test_components.h"

using engine::GameObject;
using engine::WiredCall;
using engine::WiredEvent;
using serial_test::Mover;
using serial_test::Steps;

// Relies on the layout of the scene file: the first root has a Mover and a child, the second a
// Spawner with a wired onFire.
TEST(WiredEvent, RunsTheWiredCallsInOrderThenTheListeners) {
    engine::ComponentRegistry registry;
    serial_test::RegisterTestComponents(registry);
    auto roots = engine::LoadSceneFile(serial_test::Fixtures() / "scenes" / "hierarchy.json",
                                       registry, serial_test::Fixtures() / "templates");
    GameObject& model = roots[0]->Child(0);
    WiredEvent& event = roots[1]->GetComponent<serial_test::Spawner>()->onFire;
    // Drops steps recorded before this point, so that the comparison below sees only what Invoke
    // causes.
    Steps().clear();
    // Reads the state of the model when the listener runs, not when it subscribes, so the recorded
    // text shows whether the wired calls came first.
    event.listeners.Subscribe([&] {
        Steps().emplace_back(model.ActiveSelf() ? "listener sees model active"
                                                : "listener sees model inactive");
    });
    ASSERT_TRUE(event.IsSet());
    event.Invoke();
    EXPECT_TRUE(model.ActiveSelf());
    EXPECT_EQ(Steps(), (std::vector<std::string>{"Restart Player", "listener sees model active"}));
    EXPECT_EQ(roots[0]->GetComponent<Mover>()->restarts, 1);
}

TEST(WiredEvent, IsSetByCallsOrListeners) {
    WiredEvent event;
    EXPECT_FALSE(event.IsSet());
    event.Invoke();  // nothing wired: nothing happens
    auto id = event.listeners.Subscribe([] {});
    EXPECT_TRUE(event.IsSet());
    event.listeners.Unsubscribe(id);
    EXPECT_FALSE(event.IsSet());
    // A call without a target or action still counts: IsSet depends on there being a call, not on
    // whether it can run.
    event.calls.push_back(WiredCall{});
    EXPECT_TRUE(event.IsSet());
}

TEST(WiredEvent, SkipsAbsentTargetsAndReportsUnknownActions) {
    engine::LogCapture log;
    // Held by pointer so that it can be destroyed before the other objects, while a call still
    // refers to it.
    auto gone = std::make_unique<GameObject>("Gone");
    GameObject plain("Plain");
    GameObject withMover("WithMover");
    Mover& mover = withMover.AddComponent<Mover>();
    GameObject withoutMover("WithoutMover");
    int listened = 0;

    WiredEvent event;
    // The two calls that can work stand last, so their effects also prove that the four before
    // them did not stop the run.
    event.calls = {WiredCall{gone.get(), "GameObject.SetActive", false},
                   WiredCall{&withoutMover, "Mover.Restart", false},
                   WiredCall{&withMover, "Mover.Jump", false},
                   WiredCall{&plain, "GameObject.Explode", false},
                   WiredCall{&withMover, "Mover.Restart", false},
                   WiredCall{&plain, "GameObject.SetActive", false}};
    event.listeners.Subscribe([&] { ++listened; });
    // Destroyed after the call was stored and before Invoke, so the event has to notice that its
    // target is gone.
    gone.reset();

    event.Invoke();
    EXPECT_EQ(mover.restarts, 1);
    EXPECT_FALSE(plain.ActiveSelf());
    EXPECT_EQ(listened, 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Mover has no action \"Jump\""));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "unknown action \"GameObject.Explode\""));
    // Exactly two errors, for Jump and Explode: the destroyed target and the object without a
    // Mover are passed over without one.
    EXPECT_EQ(log.Messages(engine::LogLevel::Error).size(), 2u);
}

TEST(WiredEvent, ActionNamesListWhatAComponentDeclares) {
    GameObject o("o");
    EXPECT_EQ(engine::ActionNames(o.AddComponent<Mover>()), (std::vector<std::string>{"Restart"}));
    EXPECT_TRUE(engine::ActionNames(o.AddComponent<serial_test::Spawner>()).empty());
}
