// Graphic colour, hit-test flag and rectangle.
#include "platform/ui/graphic.h"

#include "platform/scene/game_object.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/ui_rect.h"

namespace engine {

// Keeps an enabled graphic listed among its world's UI graphics, and works out its rectangle and
// drawn alpha on request. The slot knows which list holds it, so removal needs no world. The
// destructor removes it too, in case it is destroyed while still listed.
Graphic::~Graphic() {
    if (listSlot_.Listed()) listSlot_.owner->Remove(listSlot_);
}

void Graphic::OnEnable() {
    // An object without a world has no list to join; the slot then stays unlisted and OnDisable
    // does nothing.
    if (World* world = GetGameObject().GetWorld()) world->UiGraphics().Add(*this, listSlot_);
}

void Graphic::OnDisable() {
    if (listSlot_.Listed()) listSlot_.owner->Remove(listSlot_);
}

void Graphic::Describe(FieldVisitor& fields) {
    Component::Describe(fields);
    fields("color", color_);
    fields("raycastTarget", raycastTarget_);
}

PixelRect Graphic::ScreenRect() const { return ScreenRect(CurrentScreenSize()); }

PixelRect Graphic::ScreenRect(glm::vec2 screenSize) const {
    return LayoutRectOf(GetGameObject(), screenSize);
}

float Graphic::EffectiveAlpha() const { return color_.a * GroupEffectOn(GetGameObject()).alpha; }

}  // namespace engine
