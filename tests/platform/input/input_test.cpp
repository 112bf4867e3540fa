// The pointer as each layer reads it: both edges of one frame in their order, and presses that
// the UI or a modal overlay takes for their whole life, from press to release.
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Input;
using engine::PointerLayer;

struct Reading {
    bool down = false, held = false, up = false;
    friend bool operator==(const Reading&, const Reading&) = default;
};

Reading Read(const Input& input, PointerLayer layer) {
    return {input.ButtonDown(layer), input.ButtonHeld(layer), input.ButtonUp(layer)};
}

std::string Show(const Reading& r) {
    return std::string("down=") + (r.down ? "1" : "0") + " held=" + (r.held ? "1" : "0") +
           " up=" + (r.up ? "1" : "0");
}

// Feeds "d" (press) and "u" (release) in order, as a front end does before one frame.
void Feed(Input& input, const std::string& edges) {
    for (char c : edges) {
        if (c == 'd') input.PointerDown({10.0f, 10.0f});
        if (c == 'u') input.PointerUp({10.0f, 10.0f});
    }
}

TEST(InputEdges, BothEdgesOfOneFrameKeepTheirOrder) {
    struct Case {
        bool heldBefore;    // a press is down when the frame begins
        std::string edges;  // what the front end fed for this frame
        Reading game;
    };
    const Case cases[] = {
        {false, "d", {true, true, false}},
        // A click within one frame: pressed and released, and not held at the end.
        {false, "du", {true, false, true}},
        {false, "dudu", {true, false, true}},
        {true, "u", {false, false, true}},
        // The earlier press ended, then a new one began and stays down.
        {true, "ud", {true, true, true}},
        {true, "udu", {true, false, true}},
        {true, "", {false, true, false}},
        {false, "", {false, false, false}},
    };
    for (const Case& c : cases) {
        Input input;
        if (c.heldBefore) {
            Feed(input, "d");
            input.EndFrame();
        }
        Feed(input, c.edges);
        const Reading got = Read(input, PointerLayer::Game);
        EXPECT_EQ(got, c.game) << "held before: " << c.heldBefore << ", edges '" << c.edges
                               << "': " << Show(got);
        EXPECT_EQ(input.GetMouseButtonDown(0), c.game.down);
        EXPECT_EQ(input.GetMouseButton(0), c.game.held);
        EXPECT_EQ(input.GetMouseButtonUp(0), c.game.up);
        // Nothing is taken, so every layer reads the same.
        EXPECT_EQ(Read(input, PointerLayer::Ui), c.game);
        EXPECT_EQ(Read(input, PointerLayer::Overlay), c.game);
        input.EndFrame();
        const bool heldAfter = c.game.held;
        EXPECT_EQ(Read(input, PointerLayer::Game), (Reading{false, heldAfter, false}));
    }
}

TEST(InputLayers, APressTakenByTheUiIsHiddenFromTheGameUntilItsRelease) {
    Input input;
    input.PointerDown({10.0f, 10.0f});
    input.TakeNewPress(PointerLayer::Ui);
    EXPECT_TRUE(input.PressTakenByUi());
    EXPECT_EQ(Read(input, PointerLayer::Game), Reading{});
    EXPECT_EQ(Read(input, PointerLayer::Ui), (Reading{true, true, false}));
    EXPECT_FALSE(input.AnyKeyDown());
    for (int frame = 0; frame < 3; ++frame) {
        input.EndFrame();
        // Held through later frames, still the UI's.
        EXPECT_EQ(Read(input, PointerLayer::Game), Reading{});
        EXPECT_EQ(Read(input, PointerLayer::Ui), (Reading{false, true, false}));
    }
    input.PointerUp({10.0f, 10.0f});
    EXPECT_EQ(Read(input, PointerLayer::Game), Reading{});
    EXPECT_EQ(Read(input, PointerLayer::Ui), (Reading{false, false, true}));
    input.EndFrame();
    // The next press is the game's again.
    input.PointerDown({10.0f, 10.0f});
    EXPECT_FALSE(input.PressTakenByUi());
    EXPECT_EQ(Read(input, PointerLayer::Game), (Reading{true, true, false}));
}

TEST(InputLayers, AClickTakenWithinOneFrameIsNeitherAPressNorAReleaseForTheGame) {
    Input input;
    input.PointerDown({10.0f, 10.0f});
    input.PointerUp({10.0f, 10.0f});
    input.TakeNewPress(PointerLayer::Ui);
    EXPECT_EQ(Read(input, PointerLayer::Game), Reading{});
    EXPECT_EQ(Read(input, PointerLayer::Ui), (Reading{true, false, true}));
}

TEST(InputLayers, AnOverlayPressIsHiddenFromTheUiAsWellAndNeverGivenBack) {
    Input input;
    input.PointerDown({10.0f, 10.0f});
    input.TakeNewPress(PointerLayer::Overlay);
    // A lower layer cannot take it back.
    input.TakeNewPress(PointerLayer::Ui);
    EXPECT_EQ(input.PressLayer(), PointerLayer::Overlay);
    EXPECT_EQ(Read(input, PointerLayer::Ui), Reading{});
    EXPECT_EQ(Read(input, PointerLayer::Overlay), (Reading{true, true, false}));
    input.EndFrame();
    // Still down after the overlay has gone: not the game's, so no phantom hold.
    EXPECT_FALSE(input.GetMouseButton(0));
    input.PointerUp({10.0f, 10.0f});
    EXPECT_FALSE(input.GetMouseButtonUp(0));
}

TEST(InputLayers, OnlyThePressOfThisFrameCanBeTaken) {
    Input input;
    input.PointerDown({10.0f, 10.0f});
    input.EndFrame();
    // The game's finger is down when a dialog opens and takes "the press of this frame".
    input.TakeNewPress(PointerLayer::Overlay);
    EXPECT_TRUE(input.GetMouseButton(0));
    input.EndFrame();
    input.PointerUp({10.0f, 10.0f});
    input.TakeNewPress(PointerLayer::Overlay);
    // Its release reaches the game.
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.GetMouseButton(0));
}

TEST(InputLayers, AReleaseAndANewTakenPressInOneFrameGiveTheGameOnlyItsRelease) {
    Input input;
    input.PointerDown({10.0f, 10.0f});
    input.EndFrame();
    input.PointerUp({10.0f, 10.0f});
    input.PointerDown({20.0f, 20.0f});
    input.TakeNewPress(PointerLayer::Ui);
    EXPECT_EQ(Read(input, PointerLayer::Game), (Reading{false, false, true}));
    EXPECT_EQ(Read(input, PointerLayer::Ui), (Reading{true, true, true}));
}

}  // namespace

TEST(InputFeeding, EveryFeedingCallIsObservedInOrderAndFeedingThemAgainReadsTheSame) {
    using engine::InputEvent;
    using engine::KeyCode;
    Input live;
    std::vector<InputEvent> seen;
    live.SetFeedObserver([&](const InputEvent& e) { seen.push_back(e); });
    // Two frames of a front end: a move and a click within one frame, then a key, text, a
    // resize and a press that stays down.
    std::vector<std::vector<InputEvent>> frames(2);
    live.PointerMove({5.0f, 6.0f});
    live.PointerDown({7.0f, 8.0f});
    live.PointerUp({7.5f, 8.5f});
    live.KeyDown(KeyCode::Space);
    frames[0] = seen;
    live.EndFrame();
    seen.clear();
    live.KeyUp(KeyCode::Space);
    live.TextInput("12");
    live.SetScreenSize(640, 480);
    live.PointerDown({1.0f, 2.0f});
    frames[1] = seen;
    ASSERT_EQ(frames[0].size(), 4u);
    EXPECT_EQ(frames[0][1].kind, InputEvent::Kind::PointerDown);
    EXPECT_EQ(frames[0][2].position, glm::vec2(7.5f, 8.5f));
    ASSERT_EQ(frames[1].size(), 4u);
    EXPECT_EQ(frames[1][1].text, "12");
    EXPECT_EQ(frames[1][2].width, 640);

    Input again;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        for (const InputEvent& e : frames[f]) again.Feed(e);
        if (f == 0) {
            EXPECT_EQ(Show(Read(again, PointerLayer::Game)), "down=1 held=0 up=1");
            EXPECT_TRUE(again.GetKeyDown(KeyCode::Space));
            again.EndFrame();
        }
    }
    EXPECT_EQ(Show(Read(again, PointerLayer::Game)), Show(Read(live, PointerLayer::Game)));
    EXPECT_EQ(again.MousePosition(), live.MousePosition());
    EXPECT_EQ(again.InputString(), "12");
    EXPECT_TRUE(again.GetKeyUp(KeyCode::Space));
    EXPECT_EQ(again.ScreenWidth(), 640);

    // With the observer gone, feeding goes on unobserved.
    live.SetFeedObserver({});
    live.PointerMove({0.0f, 0.0f});
    EXPECT_EQ(frames[1].size(), 4u);
    EXPECT_EQ(seen.size(), 4u);
}
