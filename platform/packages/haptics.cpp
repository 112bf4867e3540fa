// The haptics package layer: request records and the pulses they show.
#include "platform/packages/haptics.h"

#include <algorithm>
#include <array>
#include <utility>

namespace engine {

namespace {

// Strength and length of each predefined type as the window shows it; long enough to be seen
// at 60 frames per second, ordered as the device types feel.
constexpr std::array<std::pair<float, float>, kPredefinedHapticTypeCount> kHapticPatterns{{
    {0.30f, 0.10f},  // Selection
    {0.60f, 0.25f},  // Success
    {0.70f, 0.25f},  // Warning
    {0.90f, 0.35f},  // Failure
    {0.40f, 0.10f},  // LightImpact
    {0.65f, 0.15f},  // MediumImpact
    {1.00f, 0.20f},  // HeavyImpact
    {0.80f, 0.10f},  // RigidImpact
    {0.30f, 0.15f},  // SoftImpact
}};

bool IsPulsePlaying(const std::optional<HapticPulse>& pulse, double now) {
    return pulse && now >= pulse->start && now < pulse->start + pulse->seconds;
}

}  // namespace

Haptics::Haptics(Clock clock) : clock_(std::move(clock)) {}

void Haptics::Play(int type, HapticPlayOptions options) {
    HapticRequest request;
    request.kind = HapticRequest::Kind::Play;
    request.type = type;
    request.time = clock_();
    request.playOptions = options;
    if (std::optional<HapticPulse> pulse = PatternOf(type)) {
        pulse->start = request.time;
        played_ = pulse;
    }
    Keep(request);
}

void Haptics::StartContinuous(float intensity, float sharpness, float duration, int fallbackType,
                              ContinuousHapticOptions options) {
    HapticRequest request;
    request.kind = HapticRequest::Kind::StartContinuous;
    request.type = fallbackType;
    request.intensity = intensity;
    request.sharpness = sharpness;
    request.duration = duration;
    request.time = clock_();
    request.continuousOptions = options;
    // NaN intensities or durations show nothing rather than a pulse that never ends.
    const float strength = intensity >= 0.0f ? std::min(intensity, 1.0f) : 0.0f;
    const float seconds = duration > 0.0f ? duration : 0.0f;
    continuous_ = HapticPulse{request.time, strength, seconds};
    Keep(request);
}

void Haptics::StopContinuous(bool allowRumble) {
    HapticRequest request;
    request.kind = HapticRequest::Kind::StopContinuous;
    request.time = clock_();
    request.continuousOptions.allowRumble = allowRumble;
    if (IsPulsePlaying(continuous_, request.time))
        continuous_->seconds = static_cast<float>(request.time - continuous_->start);
    Keep(request);
}

std::optional<HapticRequest> Haptics::LastRequest() const {
    if (requests_.empty()) return std::nullopt;
    return requests_.back();
}

std::optional<HapticPulse> Haptics::PatternOf(int type) {
    if (type < 0 || type >= kPredefinedHapticTypeCount) return std::nullopt;
    const auto [strength, seconds] = kHapticPatterns[static_cast<std::size_t>(type)];
    return HapticPulse{0.0, strength, seconds};
}

std::optional<HapticPulse> Haptics::PulseAt(double now) const {
    const bool played = IsPulsePlaying(played_, now);
    const bool continuous = IsPulsePlaying(continuous_, now);
    if (played && continuous) return played_->start >= continuous_->start ? played_ : continuous_;
    if (played) return played_;
    if (continuous) return continuous_;
    return std::nullopt;
}

void Haptics::Keep(HapticRequest request) {
    ++requestCount_;
    requests_.push_back(request);
    while (requests_.size() > kMaxKeptRequests) requests_.pop_front();
}

}  // namespace engine
