// Pointer events of the UI: their kinds, the data sent with them, and the interface of the
// components that take them (buttons, pointer event triggers, or any component of game code).
#pragma once

#include <glm/glm.hpp>

#include "platform/core/ref.h"

namespace engine {

class GameObject;

enum class PointerEventType {
    PointerDown,
    PointerUp,
    PointerClick,
    PointerEnter,
    PointerExit,
};

struct PointerEventData {
    // Pointer position when the event was sent, pixels, origin bottom-left.
    glm::vec2 position{0.0f};
    // Where the current press began.
    glm::vec2 pressPosition{0.0f};
    // Primary button: 0.
    int button = 0;
    // The object of the topmost graphic under the pointer; absent over empty screen.
    Ref<GameObject> hitObject;
    // The object that received the current press; absent when the press hit no handler.
    Ref<GameObject> pressObject;
};

// Implemented by components that take pointer events. The event system sends an event to an
// object's enabled components whose HandlesPointer answers true for its type.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual bool HandlesPointer(PointerEventType type) const = 0;
    virtual void OnPointerEvent(PointerEventType type, const PointerEventData& data) = 0;
};

}  // namespace engine
