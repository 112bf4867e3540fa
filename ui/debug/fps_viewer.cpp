// The frame-rate label's records, mean and text.
#include "ui/debug/fps_viewer.h"

#include <cmath>
#include <numeric>

#include <fmt/format.h>

#include "platform/runtime/engine.h"

namespace ui {

void FPSViewer::AddFpsRecord(float r) {
    lastFpsrecord.push_back(r);
    if (lastFpsrecord.size() > kMaxRecords)
        lastFpsrecord.erase(lastFpsrecord.begin(),
                            lastFpsrecord.begin() +
                                static_cast<std::ptrdiff_t>(lastFpsrecord.size() - kMaxRecords));
}

float FPSViewer::MeanFps() const {
    if (lastFpsrecord.empty()) return 0.0f;
    double sum = std::accumulate(lastFpsrecord.begin(), lastFpsrecord.end(), 0.0);
    return static_cast<float>(sum / static_cast<double>(lastFpsrecord.size()));
}

std::string FPSViewer::DisplayText() const {
    // nearbyint rounds in the default mode, to nearest with halves to even.
    std::string mean = fmt::format("{:.0f}", std::nearbyint(static_cast<double>(MeanFps())));
    std::string text = _display;
    static constexpr std::string_view kPlaceholder = "{0}";
    for (std::size_t at = text.find(kPlaceholder); at != std::string::npos;
         at = text.find(kPlaceholder, at + mean.size()))
        text.replace(at, kPlaceholder.size(), mean);
    return text;
}

void FPSViewer::Start() {
    instance_ = this;
    if (!m_fpsCount) m_fpsCount = GetComponent<engine::Text>();
}

void FPSViewer::Update() {
    float delta = engine::Time().DeltaTime();
    // A paused frame has no frame rate; recording 1/0 would make the mean infinite.
    if (delta > 0.0f) AddFpsRecord(1.0f / delta);
    if (lastFpsrecord.empty()) return;
    if (engine::Text* label = m_fpsCount.Get()) label->SetText(DisplayText());
}

void FPSViewer::OnDestroy() {
    if (instance_ == this) instance_.Reset();
}

}  // namespace ui
