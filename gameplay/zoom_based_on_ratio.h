// ZoomBasedOnRatio: camera distances for three screen ratios, on the camera's object. Nothing
// picks one on this platform, so the camera keeps the distance it has in the scene;
// PositionCamera is the step a choice would take.
#pragma once

#include <map>
#include <string_view>

#include "platform/render/camera.h"
#include "platform/scene/component.h"

namespace gameplay {

class ZoomBasedOnRatio : public engine::Component {
public:
    float m_distanceZ = -10.0f;       // "Iphone 6 - 9/16"
    float m_distanceZ_XS = -10.0f;    // "Iphone X & XS - 9/18"
    float m_distanceZ_Ipad = -10.0f;  // "Ipad 2048x1536 - 4/5"

    void Describe(engine::FieldVisitor& f) override;
    void Awake() override;

    // Does nothing on this platform.
    void DetectIOSDevice() {}
    // Sets the camera object's local z to `distance` (x and y stay) and logs the ratio chosen.
    void PositionCamera(float distance, std::string_view ratioLabel);

    engine::Camera* GetCamera() const { return _camera.Get(); }

private:
    std::map<float, float> _zoomDictionary;  // ratio -> distance; never filled
    engine::Ref<engine::Camera> _camera;
};

}  // namespace gameplay
