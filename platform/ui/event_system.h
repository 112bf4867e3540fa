// EventSystem: the frame system that turns the runtime's pointer input into UI pointer events.
// Each frame it hit-tests the pointer, sends enter and exit as the hovered element changes,
// sends a press to the first object up the parent chain that handles presses, the release to
// the object that got the press, and a click when the release lands on the same click handler.
// A press that lands on a graphic is taken from the game (Input::TakeNewPress), unless that
// graphic passes presses on to the game; a press a modal overlay took is not seen here.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/ref.h"
#include "platform/runtime/frame_system.h"
#include "platform/scene/game_object.h"
#include "platform/ui/pointer_event.h"

namespace engine {

class Input;
class World;

class EventSystem : public FrameSystem {
public:
    EventSystem() = default;

    void BeforeUpdate(Runtime& runtime) override;
    void Shutdown(Runtime& runtime) override;

    // One frame of pointer handling on the given input and world.
    void Process(Input& input, World& world);

    // The object of the topmost graphic under the pointer in the last processed frame.
    GameObject* HoveredObject() const { return hovered_.Get(); }
    bool IsPointerOverGameObject() const { return hovered_.Get() != nullptr; }
    // The object that received the press in progress, or nullptr.
    GameObject* PressedObject() const { return pressObject_.Get(); }

    // The object that has the keyboard focus (a text field being edited), or nullptr.
    GameObject* SelectedObject() const { return selected_.Get(); }
    void SetSelectedObject(GameObject* object) { selected_ = object; }
    // The event system of the live runtime, or nullptr.
    static EventSystem* Current();

    // Sends one event to the target's active and enabled components that handle its type, in
    // component order; an exception in a handler is logged. False when none handled it.
    static bool Send(GameObject& target, PointerEventType type, const PointerEventData& data);
    // The first object from `object` up its parent chain with an active and enabled handler
    // for the type, or nullptr.
    static GameObject* FindHandler(GameObject* object, PointerEventType type);

private:
    void UpdateHover(GameObject* hit, const PointerEventData& data);
    void Press(Input& input, World& world, glm::vec2 position, glm::vec2 screenSize);
    void Release(World& world, glm::vec2 position, glm::vec2 screenSize, bool allowClick);

    Ref<GameObject> hovered_;
    std::vector<Ref<GameObject>> hoverChain_;  // hovered_ and its ancestors, deepest first
    bool pressing_ = false;
    glm::vec2 pressPosition_{0.0f};
    Ref<GameObject> pressObject_;
    Ref<GameObject> clickObject_;
    Ref<GameObject> selected_;
};

}  // namespace engine
