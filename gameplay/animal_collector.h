// AnimalCollector: the finish collector. It counts the crowd members that run into it (their
// body collider, tagged "Animal", sits on a direct child of the member's object), pops the
// count on its label turned towards the camera, and takes each member out of the crowd, which
// completes the level once the last one has gone.
//
// Each member is counted once: a member that has already left its crowd (collected here or
// elsewhere, or removed after a hit) is not counted again, and a collider tagged "Animal"
// without a member on its parent is not counted at all (an error of the scene, logged).
#pragma once

#include <glm/gtc/quaternion.hpp>

#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/text_mesh.h"
#include "platform/scene/component.h"
#include "platform/tween/tween.h"

namespace gameplay {

class AnimalCollector : public engine::Component {
public:
    engine::Ref<engine::TextMesh> _text;  // the counter label, hidden until the first member

    void Describe(engine::FieldVisitor& f) override;
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    int Count() const { return _count; }
    const engine::Tween& PopTween() const { return _scaleTween; }

private:
    int _count = 0;
    engine::Ref<engine::Camera> _cam;
    engine::Tween _scaleTween;
    glm::quat _originalRot{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace gameplay
