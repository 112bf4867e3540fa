// Multicast events and object handles.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/scene/game_object.h"

TEST(Event, NullWithoutListenersAndFiresInSubscriptionOrder) {
    engine::Event<int> e;
    EXPECT_TRUE(e.IsNull());
    std::vector<int> seen;
    e.Subscribe([&](int v) { seen.push_back(v * 1); });
    auto id = e.Subscribe([&](int v) { seen.push_back(v * 10); });
    e.Subscribe([&](int v) { seen.push_back(v * 100); });
    EXPECT_FALSE(e.IsNull());
    e.Invoke(2);
    EXPECT_EQ(seen, (std::vector<int>{2, 20, 200}));
    e.Unsubscribe(id);
    e.Unsubscribe(id);
    seen.clear();
    e.Invoke(1);
    EXPECT_EQ(seen, (std::vector<int>{1, 100}));
}

TEST(Event, ListenersRemovedDuringAFiringAreSkippedAndAddedOnesWait) {
    engine::Event<> e;
    std::vector<std::string> seen;
    engine::EventId second = 0;
    e.Subscribe([&] {
        seen.push_back("first");
        e.Unsubscribe(second);
        e.Subscribe([&] { seen.push_back("late"); });
    });
    second = e.Subscribe([&] { seen.push_back("second"); });
    e.Invoke();
    EXPECT_EQ(seen, (std::vector<std::string>{"first"}));
    seen.clear();
    e.Invoke();
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "late"}));
}

TEST(Ref, ReadsAbsentOnceTheObjectIsGoneAndComparesLikeAPresenceTest) {
    engine::Ref<engine::GameObject> empty;
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty, nullptr);
    auto obj = std::make_unique<engine::GameObject>("x");
    engine::Ref<engine::GameObject> a(*obj), b(obj.get());
    engine::Ref<engine::Object> base = a;
    EXPECT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(base.Get(), obj.get());
    obj.reset();
    EXPECT_FALSE(a);
    EXPECT_FALSE(base);
    EXPECT_EQ(a, empty);
    EXPECT_THROW((void)a->Name(), engine::MissingReferenceError);
}
