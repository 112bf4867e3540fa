// HandTracking: the tutorial hand that follows the player's finger. It shows when the pointer
// is pressed, follows the pointer while it is held (its rectangle centred on the pointer, its
// size kept) and hides when the pointer is released, all within the frame of each event.
#pragma once

#include "platform/render/camera.h"
#include "platform/scene/component.h"
#include "platform/ui/image.h"

namespace gameplay {

class HandTracking : public engine::Component {
public:
    engine::Ref<engine::Image> m_hand;     // the hand picture; hidden and shown by its enabled flag
    engine::Ref<engine::Camera> m_camera;  // the main camera, found before the first frame

    void Describe(engine::FieldVisitor& f) override;
    void Start() override;
    void Update() override;

private:
    void MoveHandTo(engine::Image& hand, glm::vec2 pointer);
};

}  // namespace gameplay
