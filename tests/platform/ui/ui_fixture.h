// A small UI world for tests: a screen-sized input, helpers to place rectangles and to run
// pointer frames through the event system without a full runtime.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/scene/world.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_rect.h"

namespace ui_test {

constexpr float kWidth = 1000.0f;
constexpr float kHeight = 2000.0f;

class UiWorld : public ::testing::Test {
protected:
    UiWorld() { input.SetScreenSize(static_cast<int>(kWidth), static_cast<int>(kHeight)); }

    // A child (or root) with a UIRect at fixed pixel corners of its parent area.
    engine::GameObject& Place(engine::GameObject* parent, std::string name, glm::vec2 min,
                              glm::vec2 max) {
        engine::GameObject& o =
            parent ? parent->CreateChild(std::move(name)) : world.CreateObject(std::move(name));
        auto& rect = o.AddComponent<engine::UIRect>();
        rect.SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
        rect.SetOffsets(min, max);
        return o;
    }
    // The same with an image on it.
    engine::GameObject& PlaceImage(engine::GameObject* parent, std::string name, glm::vec2 min,
                                   glm::vec2 max) {
        engine::GameObject& o = Place(parent, std::move(name), min, max);
        o.AddComponent<engine::Image>();
        return o;
    }

    void Frame() {
        events.Process(input, world);
        input.EndFrame();
    }
    void Down(glm::vec2 p) {
        input.PointerDown(p);
        Frame();
    }
    void Up(glm::vec2 p) {
        input.PointerUp(p);
        Frame();
    }
    void Tap(glm::vec2 p) {
        Down(p);
        Up(p);
    }

    glm::vec2 Screen() const { return glm::vec2(kWidth, kHeight); }

    engine::World world;
    engine::Input input;
    engine::EventSystem events;
};

}  // namespace ui_test
