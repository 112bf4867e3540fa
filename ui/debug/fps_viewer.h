// FPSViewer: the frame-rate label of the debug menu. Every frame it records the frame rate of
// the frame (from the scaled delta time) and shows the mean of the last 20 records, rounded to
// a whole number, as "<n> FPS". A frame with no scaled time (the game paused) records nothing.
#pragma once

#include <string>
#include <vector>

#include "platform/core/ref.h"
#include "platform/scene/component.h"
#include "platform/serial/field_visitor.h"
#include "platform/ui/text.h"

namespace ui {

class FPSViewer : public engine::Component {
public:
    static constexpr std::size_t kMaxRecords = 20;

    // The label; unset: the text on this object, taken before the first frame.
    engine::Ref<engine::Text> m_fpsCount;
    std::vector<float> lastFpsrecord;
    // "{0}" stands for the mean frame rate.
    std::string _display = "{0} FPS";

    void Describe(engine::FieldVisitor& f) override {
        Component::Describe(f);
        f("m_fpsCount", m_fpsCount);
        f("_display", _display);
    }

    // The live label, or nullptr.
    static FPSViewer* Instance() { return instance_.Get(); }

    // Appends a record, dropping the oldest beyond kMaxRecords.
    void AddFpsRecord(float r);
    // The mean of the records held; 0 without any.
    float MeanFps() const;
    // _display with the mean, rounded half to even, in place of "{0}".
    std::string DisplayText() const;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    inline static engine::Ref<FPSViewer> instance_;
};

}  // namespace ui
