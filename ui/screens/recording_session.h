// RecordingSession: the settings a screen-recording set-up reads (the screens' canvas groups,
// the UI camera and the layers the other camera shows). It has no behaviour.
#pragma once

#include <vector>

#include "platform/core/ref.h"
#include "platform/render/camera.h"
#include "platform/scene/component.h"
#include "platform/serial/field_visitor.h"
#include "platform/ui/canvas_group.h"

namespace ui {

class RecordingSession : public engine::Component {
public:
    static constexpr int kExecutionOrder = -1000;

    std::vector<engine::Ref<engine::CanvasGroup>> m_screens;
    engine::Ref<engine::Camera> m_cameraUI;
    int m_cameraViewAllExceptUI = 0;  // layer mask

    void Describe(engine::FieldVisitor& f) override {
        Component::Describe(f);
        f("m_screens", m_screens);
        f("m_cameraUI", m_cameraUI);
        f("m_cameraViewAllExceptUI", m_cameraViewAllExceptUI);
    }
};

}  // namespace ui
