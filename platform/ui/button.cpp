// Button press state and click dispatch.
#include "platform/ui/button.h"

#include "platform/scene/game_object.h"
#include "platform/ui/canvas_group.h"

namespace engine {

void Button::Describe(FieldVisitor& fields) {
    Component::Describe(fields);
    fields("interactable", interactable_);
    fields("onClick", wiredClick);
}

void Button::SetInteractable(bool on) {
    interactable_ = on;
    if (!on) pressed_ = false;
}

bool Button::IsInteractable() const {
    return interactable_ && GroupEffectOn(GetGameObject()).interactable;
}

bool Button::HandlesPointer(PointerEventType type) const {
    return type == PointerEventType::PointerDown || type == PointerEventType::PointerUp ||
           type == PointerEventType::PointerClick;
}

void Button::OnPointerEvent(PointerEventType type, const PointerEventData& data) {
    (void)data;
    switch (type) {
        case PointerEventType::PointerDown: pressed_ = IsInteractable(); break;
        case PointerEventType::PointerUp: pressed_ = false; break;
        case PointerEventType::PointerClick: Click(); break;
        default: break;
    }
}

void Button::Click() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    Ref<Button> self(this);
    wiredClick.Invoke();
    // Every listener hears the click, even when a wired call has just hidden the button (a
    // close button that deactivates its own panel).
    if (self) onClick.Invoke();
}

void Button::OnDisable() { pressed_ = false; }

}  // namespace engine
