// Button: a clickable UI element. A press and release over the same button fire its click while
// the button is active, enabled and interactable (its own flag and its canvas groups): first
// the calls wired in scene data, then the listeners that code subscribed to onClick.
#pragma once

#include "platform/core/event.h"
#include "platform/scene/component.h"
#include "platform/serial/wired_event.h"
#include "platform/ui/pointer_event.h"

namespace engine {

class Button : public Component, public PointerHandler {
public:
    void Describe(FieldVisitor& fields) override;

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on);
    // The own flag and every canvas group above allow interaction.
    bool IsInteractable() const;
    // Held down by the pointer right now (for drawing the pressed look).
    bool IsPressed() const { return pressed_; }

    // Click listeners: onClick.Subscribe(owner, ...) adds one that ends with its owner;
    // onClick.Subscribe(...) one that lasts until onClick.Unsubscribe(id).
    Event<> onClick;
    // Click calls wired in scene data (setting "onClick").
    WiredEvent wiredClick;

    // Runs the click as a pointer click does: nothing unless active, enabled and interactable.
    void Click();

    bool HandlesPointer(PointerEventType type) const override;
    void OnPointerEvent(PointerEventType type, const PointerEventData& data) override;
    void OnDisable() override;

private:
    bool interactable_ = true;
    bool pressed_ = false;
};

}  // namespace engine
