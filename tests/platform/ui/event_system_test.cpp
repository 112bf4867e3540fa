// Pointer event dispatch: which object gets the press, the release and the click, bubbling up
// to the first handler, and handlers that change the scene while they run.
#include "platform/ui/event_system.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/pointer_event_trigger.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

using engine::Button;
using engine::GameObject;
using engine::PointerEventData;
using engine::PointerEventTrigger;
using engine::PointerEventType;
using ui_test::UiWorld;

namespace {

using Journal = std::vector<std::string>;

// Handlers append to a shared journal, and tests compare it as a whole, so a missing, extra or
// reordered event fails as surely as a wrong one. Down and Up from the base run one frame apiece,
// so a Tap spans two frames.
class Dispatch : public UiWorld {
protected:
    // Adds a trigger that notes every event type given, as "<name>.<type>".
    PointerEventTrigger& Listen(GameObject& o, std::initializer_list<PointerEventType> types) {
        auto& trigger = o.AddComponent<PointerEventTrigger>();
        // The object's name is copied into the entry, so recording doesn't touch the object, which
        // a handler may have hidden or destroyed by then.
        for (PointerEventType t : types)
            trigger.AddEntry(t, [this, name = o.Name(), t](const PointerEventData&) {
                journal.push_back(name + "." + Name(t));
            });
        return trigger;
    }
    Button& ClickCounter(GameObject& o) {
        auto& button = o.AddComponent<Button>();
        // Recorded as ".onClick" to keep the button's own signal apart from the ".click" that a
        // trigger on the same object writes.
        button.onClick.Subscribe([this, name = o.Name()] { journal.push_back(name + ".onClick"); });
        return button;
    }
    static std::string Name(PointerEventType t) {
        switch (t) {
            case PointerEventType::PointerDown: return "down";
            case PointerEventType::PointerUp: return "up";
            case PointerEventType::PointerClick: return "click";
            case PointerEventType::PointerEnter: return "enter";
            case PointerEventType::PointerExit: return "exit";
        }
        // Reached for a value without a case above. A new event type needs its own word there, or
        // the journal shows "?" for it.
        return "?";
    }
    // The list is a static member, so the array behind it lives as long as the program and can be
    // passed to Listen or looped over at any time.
    static constexpr std::initializer_list<PointerEventType> kPress{
        PointerEventType::PointerDown, PointerEventType::PointerUp, PointerEventType::PointerClick};

    Journal journal;
};

}  // namespace

TEST_F(Dispatch, PressAndReleaseOverTheSameObjectSendDownUpAndClick) {
    GameObject& b = PlaceImage(nullptr, "b", {100, 100}, {300, 200});
    Listen(b, kPress);
    ClickCounter(b);

    Down({150, 150});
    EXPECT_EQ(journal, (Journal{"b.down"}));
    EXPECT_TRUE(b.GetComponent<Button>()->IsPressed());
    EXPECT_EQ(events.PressedObject(), &b);
    Frame();  // held: nothing new
    // The release is 140 pixels across from the press but still inside b. The click depends on the
    // object under both points, not on the pointer staying still.
    Up({290, 110});
    EXPECT_EQ(journal, (Journal{"b.down", "b.up", "b.click", "b.onClick"}));
    EXPECT_FALSE(b.GetComponent<Button>()->IsPressed());
    EXPECT_EQ(events.PressedObject(), nullptr);
}

TEST_F(Dispatch, ReleaseElsewhereSendsTheUpToThePressedObjectButNoClick) {
    GameObject& b = PlaceImage(nullptr, "b", {100, 100}, {300, 200});
    GameObject& other = PlaceImage(nullptr, "other", {500, 500}, {600, 600});
    Listen(b, kPress);
    ClickCounter(b);
    Listen(other, kPress);
    ClickCounter(other);

    Down({150, 150});
    // The release belongs to the object that took the press, so b hears it from outside its
    // rectangle and "other" hears nothing, although it listens for releases too.
    Up({550, 550});  // over another handler
    EXPECT_EQ(journal, (Journal{"b.down", "b.up"}));
    journal.clear();
    Down({150, 150});
    Up({900, 1900});  // over nothing
    EXPECT_EQ(journal, (Journal{"b.down", "b.up"}));
    journal.clear();
    Down({900, 1900});  // a press on nothing: the later release over b does nothing either
    Up({150, 150});
    EXPECT_TRUE(journal.empty());
}

TEST_F(Dispatch, APressAndReleaseInsideOneFrameStillClick) {
    GameObject& b = PlaceImage(nullptr, "b", {100, 100}, {300, 200});
    Listen(b, kPress);
    // Both calls are fed before a single Frame, so the event system meets the press and the
    // release together. Down and Up would put a frame between them.
    input.PointerDown({150, 150});
    input.PointerUp({150, 150});
    Frame();
    EXPECT_EQ(journal, (Journal{"b.down", "b.up", "b.click"}));
}

TEST_F(Dispatch, ReleaseAndNewPressInsideOneFrameEndTheOldPressFirst) {
    GameObject& a = PlaceImage(nullptr, "a", {0, 0}, {100, 100});
    GameObject& b = PlaceImage(nullptr, "b", {200, 0}, {300, 100});
    Listen(a, kPress);
    Listen(b, kPress);
    Down({50, 50});
    // The press on a is still held from the previous frame when its release and a press on b
    // arrive together. The journal must close a before it opens b. It holds no "a.click", even
    // though the release was fed at a point inside a.
    input.PointerUp({50, 50});
    input.PointerDown({250, 50});
    Frame();
    EXPECT_EQ(journal, (Journal{"a.down", "a.up", "b.down"}));
    EXPECT_EQ(events.PressedObject(), &b);
}

TEST_F(Dispatch, EventsBubbleToTheFirstAncestorWithAHandler) {
    GameObject& panel = PlaceImage(nullptr, "panel", {0, 0}, {1000, 1000});
    Listen(panel, kPress);
    // This object gets no rectangle, graphic or handler, so the search for a handler has to pass
    // through a bare link between the label and the panel.
    GameObject& middle = panel.CreateChild("middle");
    GameObject& label = PlaceImage(&middle, "label", {10, 10}, {200, 100});
    // A press on the label, which has no handler, goes to the panel.
    Tap({50, 50});
    EXPECT_EQ(journal, (Journal{"panel.down", "panel.up", "panel.click"}));

    // A handler closer to the hit wins, and the panel then hears nothing.
    journal.clear();
    // The label gets no click entry on purpose, so the search has to differ by event type.
    Listen(label, {PointerEventType::PointerDown, PointerEventType::PointerUp});
    Tap({50, 50});
    // The label takes the press and the release, but the click goes on to the panel, the nearest
    // ancestor with an entry for it. One tap can therefore reach two objects.
    EXPECT_EQ(journal, (Journal{"label.down", "label.up", "panel.click"}));
}

TEST_F(Dispatch, ClickOnlyAndReleaseOnlyHandlersGetTheirEvents) {
    GameObject& clickOnly = PlaceImage(nullptr, "clickOnly", {0, 0}, {100, 100});
    // With no entry for the press, the object must still be remembered as pressed, or the release
    // could not be turned into a click.
    Listen(clickOnly, {PointerEventType::PointerClick});
    GameObject& upOnly = PlaceImage(nullptr, "upOnly", {200, 0}, {300, 100});
    Listen(upOnly, {PointerEventType::PointerUp});
    Tap({50, 50});
    Tap({250, 50});
    EXPECT_EQ(journal, (Journal{"clickOnly.click", "upOnly.up"}));
}

TEST_F(Dispatch, AFullScreenTextReceivesPointerEventsOnlyWhileItsRaycastFlagIsOn) {
    // The tap-input set-up of the kit: a full-screen text with a button, and a trigger with
    // press and release entries added at run time.
    GameObject& tapArea = world.CreateObject("tapArea");
    auto& text = tapArea.AddComponent<engine::Text>();
    auto& button = ClickCounter(tapArea);
    (void)button;
    Listen(tapArea, {PointerEventType::PointerDown, PointerEventType::PointerUp});
    text.SetRaycastTarget(false);

    Tap({500, 1000});
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(events.IsPointerOverGameObject());
    text.SetRaycastTarget(true);
    // A point one pixel from two edges of the 1000 by 2000 screen. The text was given no rectangle
    // here, so the hit shows that it covers the whole screen.
    Tap({1, 1999});
    EXPECT_EQ(journal, (Journal{"tapArea.down", "tapArea.up", "tapArea.onClick"}));
}

TEST_F(Dispatch, DisabledAndInactiveHandlersReceiveNothing) {
    GameObject& panel = PlaceImage(nullptr, "panel", {0, 0}, {1000, 1000});
    Listen(panel, kPress);
    GameObject& b = PlaceImage(&panel, "b", {0, 0}, {100, 100});
    auto& trigger = Listen(b, kPress);
    auto& button = ClickCounter(b);

    // With both of b's handlers off, b counts as having none, and the whole tap bubbles to the
    // panel.
    trigger.SetEnabled(false);
    button.SetEnabled(false);
    Tap({50, 50});
    EXPECT_EQ(journal, (Journal{"panel.down", "panel.up", "panel.click"}));

    // Disabled between press and release: neither the release nor the click arrive.
    journal.clear();
    trigger.SetEnabled(true);
    button.SetEnabled(true);
    Down({50, 50});
    // Unlike above, the panel doesn't step in: b took the press, so the release and the click are
    // dropped rather than passed to an ancestor that handles both.
    trigger.SetEnabled(false);
    button.SetEnabled(false);
    Up({50, 50});
    EXPECT_EQ(journal, (Journal{"b.down"}));
}

TEST_F(Dispatch, ANonInteractableButtonTakesThePressButDoesNotClick) {
    GameObject& panel = PlaceImage(nullptr, "panel", {0, 0}, {1000, 1000});
    Listen(panel, kPress);
    GameObject& b = PlaceImage(&panel, "b", {0, 0}, {100, 100});
    auto& button = ClickCounter(b);

    // The button still stops the press. If it let the event bubble, the panel behind it would
    // record the tap and the journal would not be empty.
    button.SetInteractable(false);
    Tap({50, 50});
    EXPECT_TRUE(journal.empty());

    button.SetInteractable(true);
    auto& group = panel.AddComponent<engine::CanvasGroup>();
    // The button's own flag is on again, so the group on its parent is what turns it off here. The
    // tap is still swallowed and doesn't reach the panel.
    group.SetInteractable(false);
    EXPECT_FALSE(button.IsInteractable());
    Tap({50, 50});
    EXPECT_TRUE(journal.empty());

    group.SetInteractable(true);
    Tap({50, 50});
    EXPECT_EQ(journal, (Journal{"b.onClick"}));
}

TEST_F(Dispatch, AHandlerThatDeactivatesItsOwnObjectEndsTheDeliveryToThatObject) {
    GameObject& b = PlaceImage(nullptr, "b", {0, 0}, {100, 100});
    auto& trigger = b.AddComponent<PointerEventTrigger>();
    trigger.AddEntry(PointerEventType::PointerDown, [&](const PointerEventData& data) {
        journal.push_back("first");
        // The press object is already filled in while the press handlers run, so a handler can
        // rely on it.
        EXPECT_EQ(data.pressObject.Get(), &b);
        b.SetActive(false);
    });
    trigger.AddEntry(PointerEventType::PointerDown,
                     [&](const PointerEventData&) { journal.push_back("second"); });
    trigger.AddEntry(PointerEventType::PointerUp,
                     [&](const PointerEventData&) { journal.push_back("up"); });
    ClickCounter(b);

    // The trigger's entries for this event all run; the button after it hears nothing, nor
    // does anything hear the release.
    Down({50, 50});
    EXPECT_EQ(journal, (Journal{"first", "second"}));
    // The button was added after the trigger and the object was inactive by the time its turn
    // came, so it never entered the pressed state.
    EXPECT_FALSE(b.GetComponent<Button>()->IsPressed());
    Up({50, 50});
    EXPECT_EQ(journal, (Journal{"first", "second"}));
    // Making the object active again must not revive the abandoned press, so the next release
    // finds nothing to finish.
    b.SetActive(true);
    journal.clear();
    Up({50, 50});  // a release without a press does nothing
    EXPECT_TRUE(journal.empty());
}

TEST_F(Dispatch, AClickRunsTheWiredCallsThenEveryListenerEvenWhenACallHidesThePanel) {
    GameObject& panel = PlaceImage(nullptr, "panel", {0, 0}, {1000, 1000});
    GameObject& close = PlaceImage(&panel, "close", {0, 0}, {100, 100});
    auto& button = close.AddComponent<Button>();
    engine::WiredCall hide;
    // The call hides the button's parent, so the button itself goes inactive in the middle of its
    // own click. Its listeners must still run, and the first one sees the panel already hidden.
    hide.target = &panel;
    hide.action = "GameObject.SetActive";
    hide.boolArgument = false;
    button.wiredClick.calls.push_back(hide);
    button.onClick.Subscribe([&] {
        journal.push_back(panel.ActiveSelf() ? "listener, panel shown" : "listener, panel hidden");
    });
    button.onClick.Subscribe([&] { journal.push_back("second listener"); });
    Tap({50, 50});
    EXPECT_EQ(journal, (Journal{"listener, panel hidden", "second listener"}));
    EXPECT_FALSE(panel.ActiveSelf());

    // Clicking from code follows the same rules: nothing while hidden.
    journal.clear();
    button.Click();
    EXPECT_TRUE(journal.empty());
    panel.SetActive(true);
    // Without this the wired call would hide the panel again before the listeners ran, and the
    // first would report it hidden.
    button.wiredClick.calls.clear();
    button.Click();
    EXPECT_EQ(journal, (Journal{"listener, panel shown", "second listener"}));
}

TEST_F(Dispatch, AnObjectDestroyedBetweenPressAndReleaseIsLeftAlone) {
    GameObject& b = PlaceImage(nullptr, "b", {0, 0}, {100, 100});
    // Listen's own entry comes first in the same trigger, so "b.down" is written before the object
    // is marked for destruction.
    Listen(b, kPress).AddEntry(PointerEventType::PointerDown,
                               [&](const PointerEventData&) { world.Destroy(b); });
    Down({50, 50});
    // The fixture's Frame doesn't flush destroyed objects, so the test does it by hand. From here
    // on the reference b must not be used.
    world.FlushDestroyed();
    EXPECT_EQ(events.PressedObject(), nullptr);
    Up({50, 50});
    EXPECT_EQ(journal, (Journal{"b.down"}));
}

TEST_F(Dispatch, EntriesAddedOrRemovedDuringADispatchTakeEffectFromTheNextEvent) {
    GameObject& b = PlaceImage(nullptr, "b", {0, 0}, {100, 100});
    auto& trigger = b.AddComponent<PointerEventTrigger>();
    // Declared before the first entry because that entry captures it by reference. It gets its
    // real value below, before any event is sent.
    engine::PointerEntryId second = 0;
    trigger.AddEntry(PointerEventType::PointerDown, [&](const PointerEventData&) {
        journal.push_back("first");
        trigger.RemoveEntry(second);
        // Many additions, so that the entry list has to grow while it is being dispatched.
        for (int i = 0; i < 32; ++i)
            trigger.AddEntry(PointerEventType::PointerDown,
                             [&](const PointerEventData&) { journal.push_back("added"); });
    });
    second = trigger.AddEntry(PointerEventType::PointerDown,
                              [&](const PointerEventData&) { journal.push_back("second"); });
    Down({50, 50});
    EXPECT_EQ(journal, (Journal{"first"}));
    Up({50, 50});
    journal.clear();
    Down({50, 50});
    // The first entry plus the 32 added during the first press make 33. The 32 more added during
    // this press must wait for the next one, and "second" is gone.
    EXPECT_EQ(journal.size(), 33u);
}

TEST_F(Dispatch, AFailingHandlerIsLoggedAndTheOthersStillRun) {
    // Must exist before the press, so that the error logged during the dispatch is captured.
    engine::LogCapture log;
    GameObject& b = PlaceImage(nullptr, "b", {0, 0}, {100, 100});
    b.AddComponent<PointerEventTrigger>().AddEntry(
        PointerEventType::PointerDown,
        [](const PointerEventData&) { throw std::runtime_error("handler broke"); });
    // This adds a second trigger to b, so the exception in one component must not keep the event
    // from the next.
    Listen(b, {PointerEventType::PointerDown});
    Down({50, 50});
    EXPECT_EQ(journal, (Journal{"b.down"}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "handler broke"));
}

TEST_F(Dispatch, EnterAndExitFollowTheHoveredChain) {
    GameObject& panel = PlaceImage(nullptr, "panel", {0, 0}, {1000, 1000});
    Listen(panel, {PointerEventType::PointerEnter, PointerEventType::PointerExit});
    GameObject& a = PlaceImage(&panel, "a", {0, 0}, {100, 100});
    Listen(a, {PointerEventType::PointerEnter, PointerEventType::PointerExit});
    GameObject& b = PlaceImage(&panel, "b", {200, 0}, {300, 100});
    Listen(b, {PointerEventType::PointerEnter, PointerEventType::PointerExit});

    input.PointerMove({50, 50});
    Frame();
    // Entering runs from the hit object outwards: a first, then its parent.
    EXPECT_EQ(journal, (Journal{"a.enter", "panel.enter"}));
    EXPECT_EQ(events.HoveredObject(), &a);
    journal.clear();
    input.PointerMove({60, 60});
    Frame();
    EXPECT_TRUE(journal.empty());
    input.PointerMove({250, 50});
    Frame();
    // The panel is an ancestor of both a and b, so it stays hovered and gets neither an exit nor
    // an enter.
    EXPECT_EQ(journal, (Journal{"a.exit", "b.enter"}));
    journal.clear();
    // This point is outside the panel, which ends at 1000, so the whole chain is left, again from
    // the inside out.
    input.PointerMove({500, 1500});
    Frame();
    EXPECT_EQ(journal, (Journal{"b.exit", "panel.exit"}));
    EXPECT_FALSE(events.IsPointerOverGameObject());
}

TEST_F(Dispatch, EventDataCarriesPositionsAndObjects) {
    GameObject& b = PlaceImage(nullptr, "b", {0, 0}, {100, 100});
    GameObject& label = PlaceImage(&b, "label", {0, 0}, {50, 50});
    std::vector<PointerEventData> seen;
    auto& trigger = b.AddComponent<PointerEventTrigger>();
    for (auto t : kPress)
        trigger.AddEntry(t, [&](const PointerEventData& d) { seen.push_back(d); });
    Down({10, 20});
    Up({80, 90});
    // An assertion that stops the test, because the lines below index three elements.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].position, glm::vec2(10, 20));
    // The hit object is the topmost graphic under the pointer, while the press object is the one
    // whose handler took the event. The label has no handler, so the two differ.
    EXPECT_EQ(seen[0].hitObject.Get(), &label);
    EXPECT_EQ(seen[0].pressObject.Get(), &b);
    EXPECT_EQ(seen[1].position, glm::vec2(80, 90));
    EXPECT_EQ(seen[1].pressPosition, glm::vec2(10, 20));
    // The release at (80, 90) is outside the 50 by 50 label, so b itself is hit. The click still
    // arrives, since both points lead to b.
    EXPECT_EQ(seen[1].hitObject.Get(), &b);
    EXPECT_EQ(seen[2].pressObject.Get(), &b);
}

namespace {

// What the game reads of the press of one frame, after the event system has seen it.
struct GameView {
    bool down = false, held = false, up = false;
    friend bool operator==(const GameView&, const GameView&) = default;
};

class PressOwner : public Dispatch {
protected:
    GameView PressAndRead(glm::vec2 p, bool releaseInTheSameFrame = false) {
        input.PointerDown(p);
        if (releaseInTheSameFrame) input.PointerUp(p);
        // Frame can't be used here, since it leaves no gap for reading. Process has to run first
        // to settle whether the UI or the game owns the press, and the buttons are read before
        // EndFrame closes the frame.
        events.Process(input, world);
        GameView view{input.GetMouseButtonDown(0), input.GetMouseButton(0),
                      input.GetMouseButtonUp(0)};
        input.EndFrame();
        return view;
    }
    GameView ReleaseAndRead(glm::vec2 p) {
        input.PointerUp(p);
        events.Process(input, world);
        GameView view{input.GetMouseButtonDown(0), input.GetMouseButton(0),
                      input.GetMouseButtonUp(0)};
        input.EndFrame();
        return view;
    }
};

TEST_F(PressOwner, APressOnAUiElementIsTheUisFromPressToRelease) {
    // A button, a panel without any handler, and bare screen.
    GameObject& button = PlaceImage(nullptr, "button", {100, 100}, {300, 200});
    ClickCounter(button);
    // A graphic without a handler is enough to keep a press from the game.
    PlaceImage(nullptr, "panel", {400, 100}, {600, 200});
    struct Case {
        glm::vec2 at;
        bool game;
    };
    for (const Case& c :
         {Case{{150, 150}, false}, Case{{500, 150}, false}, Case{{800, 1500}, true}}) {
        SCOPED_TRACE(testing::Message() << "at " << c.at.x << "," << c.at.y);
        EXPECT_EQ(PressAndRead(c.at), (GameView{c.game, c.game, false}));
        // Held in the next frame: still the same owner.
        events.Process(input, world);
        EXPECT_EQ(input.GetMouseButton(0), c.game);
        input.EndFrame();
        EXPECT_EQ(ReleaseAndRead(c.at), (GameView{false, false, c.game}));
        // A press and release in one frame read as down and up but not held, so the game sees
        // true, false, true on bare screen and all false over the UI.
        EXPECT_EQ(PressAndRead(c.at, true), (GameView{c.game, false, c.game}));
    }
    // The button case clicks twice, once for the held press and once for the tap inside one frame.
    // The other two cases add nothing.
    EXPECT_EQ(journal, (Journal{"button.onClick", "button.onClick"}));
}

TEST_F(PressOwner, AGraphicThatPassesPressesOnStillGetsThemAndSoDoesTheGame) {
    // The kit's full-screen tap text.
    GameObject& tapArea = world.CreateObject("tapArea");
    // With this flag on, the text's handlers and the game both see the same press, so neither
    // hides it from the other.
    tapArea.AddComponent<engine::Text>().SetPassesPressToGame(true);
    Listen(tapArea, {PointerEventType::PointerDown, PointerEventType::PointerUp});
    EXPECT_EQ(PressAndRead({500, 1000}), (GameView{true, true, false}));
    EXPECT_EQ(ReleaseAndRead({500, 1000}), (GameView{false, false, true}));
    EXPECT_EQ(journal, (Journal{"tapArea.down", "tapArea.up"}));
    // A button drawn over it takes its own presses.
    GameObject& button = PlaceImage(nullptr, "button", {100, 100}, {300, 200});
    ClickCounter(button);
    // The topmost graphic decides: the button doesn't pass presses on, so the game reads nothing
    // even though the text under it would.
    EXPECT_EQ(PressAndRead({150, 150}, true), (GameView{}));
}

TEST_F(PressOwner, AFingerDownBeforeAPanelOpensUnderItStaysTheGames) {
    EXPECT_EQ(PressAndRead({500, 150}), (GameView{true, true, false}));
    // A panel appears under the held finger (the debug menu opened by its key).
    PlaceImage(nullptr, "panel", {400, 100}, {600, 200});
    // The release lands on the new panel but still reads as the game's, because ownership is fixed
    // at the press and not looked up again.
    EXPECT_EQ(ReleaseAndRead({500, 150}), (GameView{false, false, true}));
}

}  // namespace
