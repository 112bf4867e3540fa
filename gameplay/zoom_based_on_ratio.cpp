// Camera distances by screen ratio, and the step that would apply one.
#include "gameplay/zoom_based_on_ratio.h"

#include <string>

#include "platform/log/log.h"

namespace gameplay {

// Exposes three distances as data fields, looks up the camera on its own object, and can move that
// object along its local z axis.
void ZoomBasedOnRatio::Describe(engine::FieldVisitor& f) {
    Component::Describe(f);
    f("m_distanceZ", m_distanceZ);
    f("m_distanceZ_XS", m_distanceZ_XS);
    f("m_distanceZ_Ipad", m_distanceZ_Ipad);
}

void ZoomBasedOnRatio::Awake() { _camera = GetComponent<engine::Camera>(); }

// Works through the transform alone, so it does not depend on Awake having found a camera.
void ZoomBasedOnRatio::PositionCamera(float distance, std::string_view ratioLabel) {
    engine::Transform& t = GetTransform();
    glm::vec3 p = t.LocalPosition();
    p.z = distance;
    t.SetLocalPosition(p);
    engine::Log::Info("La caméra se règle sur le ratio : " + std::string(ratioLabel));
}

}  // namespace gameplay
