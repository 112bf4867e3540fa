// Multicast events and object handles.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/scene/game_object.h"

// The factors 1, 10 and 100 mark the listeners, so the values seen tell both who was called and in
// which order: Invoke(2) must give 2, 20, 200.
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
    // Removing the same id twice must do nothing the second time; the other two listeners still
    // answer 1 and 100 below.
    e.Unsubscribe(id);
    seen.clear();
    e.Invoke(1);
    EXPECT_EQ(seen, (std::vector<int>{1, 100}));
}

TEST(Event, ListenersRemovedDuringAFiringAreSkippedAndAddedOnesWait) {
    engine::Event<> e;
    std::vector<std::string> seen;
    // The first handler captures this by reference because the id it removes is only known after
    // the later Subscribe call returns.
    engine::EventId second = 0;
    e.Subscribe([&] {
        seen.push_back("first");
        e.Unsubscribe(second);
        // This runs at every firing. The "late" added by the first Invoke is heard in the second,
        // while the one added during the second is still waiting, so "late" appears once in the
        // final list.
        e.Subscribe([&] { seen.push_back("late"); });
    });
    second = e.Subscribe([&] { seen.push_back("second"); });
    e.Invoke();
    EXPECT_EQ(seen, (std::vector<std::string>{"first"}));
    seen.clear();
    e.Invoke();
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "late"}));
}

// --- Subscriptions bound to an owner ------------------------------------------------------
// The handlers below reach their owner through a raw pointer, so a call after the owner is
// gone is a use after free that AddressSanitizer reports.

TEST(Event, ABoundSubscriptionEndsWhenItsOwnerIsDestroyedAndKeepsTheOrderUntilThen) {
    engine::Event<int> e;
    std::vector<std::string> seen;
    auto owner = std::make_unique<engine::GameObject>("owner");
    engine::GameObject* raw = owner.get();
    e.Subscribe([&](int v) { seen.push_back("plain" + std::to_string(v)); });
    // Passing the owner as first argument ties the subscription to its life; the other two have no
    // owner and must outlast it.
    e.Subscribe(*owner, [&, raw](int v) { seen.push_back(raw->Name() + std::to_string(v)); });
    e.Subscribe([&](int v) { seen.push_back("last" + std::to_string(v)); });
    e.Invoke(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"plain1", "owner1", "last1"}));

    owner.reset();
    // The count drops as soon as the owner goes, without waiting for another firing to clear the
    // entry out.
    EXPECT_EQ(e.ListenerCount(), 2u);
    seen.clear();
    e.Invoke(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"plain2", "last2"}));

    engine::Event<> only;
    auto other = std::make_unique<engine::GameObject>("other");
    only.Subscribe(*other, [] {});
    EXPECT_FALSE(only.IsNull());
    // The owner is still alive here, so it is this call, not the destructor, that must empty the
    // event.
    other->EndSubscriptions();  // what the world does when the destruction step begins
    EXPECT_TRUE(only.IsNull()) << "an event whose every listener has gone is null again";
}

TEST(Event, AnOwnerDestroyedDuringAFiringIsNotCalledLaterInIt) {
    engine::Event<> e;
    std::vector<std::string> seen;
    auto victim = std::make_unique<engine::GameObject>("victim");
    engine::GameObject* raw = victim.get();
    // The killer subscribes first so that the victim's handler is still to come in the same firing
    // when its owner is destroyed. The listener after it must be reached all the same.
    e.Subscribe([&] {
        seen.push_back("killer");
        victim.reset();
    });
    e.Subscribe(*victim, [&, raw] { seen.push_back(raw->Name()); });
    e.Subscribe([&] { seen.push_back("after"); });
    e.Invoke();
    EXPECT_EQ(seen, (std::vector<std::string>{"killer", "after"}));
}

TEST(Event, AListenerThatRemovesItselfOrDestroysTheEventFinishesItsCallSafely) {
    auto e = std::make_unique<engine::Event<>>();
    std::vector<std::string> seen;
    engine::EventId self = 0;
    // Each handler holds its own copy of this text. If the handler were freed or moved away while
    // running, reading the copy would touch released heap memory, which a short string stored
    // inside the object might hide.
    std::string text = "a text long enough to live on the heap, not in the string itself";
    self = e->Subscribe([&, text] {
        e->Unsubscribe(self);
        e->Subscribe([&] { seen.push_back("added"); });  // may move the listener list
        seen.push_back(text.substr(0, 6));               // the handler is still intact
    });
    e->Subscribe([&, text] {
        e.reset();  // the event goes during its firing
        seen.push_back(text.substr(2, 4));
    });
    e->Invoke();
    // "a text" is characters 0 to 5 of the text and "text" is characters 2 to 5. "added" is absent
    // because a listener added during a firing waits for the next one, and the event is gone by
    // then.
    EXPECT_EQ(seen, (std::vector<std::string>{"a text", "text"}));
    EXPECT_EQ(e, nullptr);
}

TEST(Ref, ReadsAbsentOnceTheObjectIsGoneAndComparesLikeAPresenceTest) {
    engine::Ref<engine::GameObject> empty;
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty, nullptr);
    auto obj = std::make_unique<engine::GameObject>("x");
    // A handle can be made from a reference or from a pointer, and two handles to the same object
    // compare equal.
    engine::Ref<engine::GameObject> a(*obj), b(obj.get());
    // A handle to the derived type converts to one of its base, and must notice the object's end
    // just as the original does.
    engine::Ref<engine::Object> base = a;
    EXPECT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(base.Get(), obj.get());
    obj.reset();
    EXPECT_FALSE(a);
    EXPECT_FALSE(base);
    // A handle whose object has gone equals one that never had an object, so a comparison with
    // null covers both cases.
    EXPECT_EQ(a, empty);
    // Reaching through a dead handle throws instead of following a dangling pointer; the cast only
    // discards the unused name.
    EXPECT_THROW((void)a->Name(), engine::MissingReferenceError);
}
