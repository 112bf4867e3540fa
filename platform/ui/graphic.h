// Graphic: the base of every drawn UI element (texts, images). It has a colour with alpha and
// the raycast-target flag that decides whether pointer hit testing can land on it. A press that
// lands on it belongs to the UI, not to the game under it, unless the graphic passes presses on
// to the game (a full-screen tap layer that only listens). Its rectangle is the layout
// rectangle of its object. While enabled on an active object it is listed in its world's UI
// graphics (World::UiGraphics), which the hit test and the drawing read.
#pragma once

#include <glm/glm.hpp>

#include "platform/scene/component.h"
#include "platform/scene/tree_order_list.h"
#include "platform/ui/pixel_rect.h"

namespace engine {

class Graphic : public Component {
public:
    ~Graphic() override;

    void Describe(FieldVisitor& fields) override;
    // Derived types that have these steps call the base first.
    void OnEnable() override;
    void OnDisable() override;

    // RGBA, each in [0, 1].
    glm::vec4 Color() const { return color_; }
    void SetColor(glm::vec4 color) { color_ = color; }
    // The alpha of the colour only; red, green and blue stay as they are.
    float Alpha() const { return color_.a; }
    void SetAlpha(float alpha) { color_.a = alpha; }

    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) { raycastTarget_ = on; }
    // Whether a press that lands on this graphic still reaches the game; off by default.
    bool PassesPressToGame() const { return passesPressToGame_; }
    void SetPassesPressToGame(bool on) { passesPressToGame_ = on; }

    PixelRect ScreenRect() const;
    PixelRect ScreenRect(glm::vec2 screenSize) const;

    // What the front end draws with: the colour's alpha times the alpha of the canvas groups
    // over this element.
    float EffectiveAlpha() const;

protected:
    Graphic() = default;

private:
    glm::vec4 color_{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget_ = true;
    bool passesPressToGame_ = false;
    TreeOrderList::Slot listSlot_;
};

}  // namespace engine
