// The haptics package: plays the device's predefined haptic types and continuous haptics.
// This desktop layer feels nothing; it records every request with its time and options,
// counts them, and tells the window what pulse to show (how strong, since when, how long).
// One per run, owned by the runtime. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

namespace engine {

// The package's predefined types, by number. Numbers outside 0..kPredefinedHapticTypeCount-1
// are recorded but play nothing.
enum class PredefinedHaptic {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    RigidImpact = 7,
    SoftImpact = 8,
};
inline constexpr int kPredefinedHapticTypeCount = 9;

struct HapticPlayOptions {
    // Vibrate plainly on devices without haptic support.
    bool defaultToRegularVibrate = false;
    // Also rumble a gamepad.
    bool allowRumble = false;
    int controllerId = -1;
};

struct ContinuousHapticOptions {
    bool allowRumble = false;
    int controllerId = -1;
    // Drive the haptic from a thread of its own instead of the frame loop.
    bool threaded = false;
    // Play at the full intensity the device offers, scaled by the requested intensity.
    bool fullIntensity = true;
};

struct HapticRequest {
    enum class Kind { Play, StartContinuous, StopContinuous };

    Kind kind = Kind::Play;
    // The predefined type (Play), or the fallback type for devices without continuous
    // haptics (StartContinuous); -1 for a stop.
    int type = -1;
    // Continuous haptics: intensity and sharpness in [0, 1], duration in seconds.
    float intensity = 0.0f;
    float sharpness = 0.0f;
    float duration = 0.0f;
    // When it was asked, on the package's clock (seconds).
    double time = 0.0;
    HapticPlayOptions playOptions{};
    ContinuousHapticOptions continuousOptions{};
};

// What the window shows of a haptic: a pulse of `strength` (0..1) from `start` for `seconds`.
struct HapticPulse {
    double start = 0.0;
    float strength = 0.0f;
    float seconds = 0.0f;
};

class Haptics {
public:
    // Seconds on a steady clock; the runtime gives its real time since start-up.
    using Clock = std::function<double()>;

    explicit Haptics(Clock clock);
    Haptics(const Haptics&) = delete;
    Haptics& operator=(const Haptics&) = delete;

    void Play(int type, HapticPlayOptions options = {});
    // A haptic of `duration` seconds; a new one replaces the one playing.
    void StartContinuous(float intensity, float sharpness, float duration, int fallbackType,
                         ContinuousHapticOptions options = {});
    // Ends the continuous haptic now, if one plays.
    void StopContinuous(bool allowRumble = false);

    // Every request since start-up (plays, continuous starts and stops).
    std::uint64_t RequestCount() const { return requestCount_; }
    // The latest kMaxKeptRequests requests, oldest first.
    static constexpr std::size_t kMaxKeptRequests = 1000;
    const std::deque<HapticRequest>& Requests() const { return requests_; }
    std::optional<HapticRequest> LastRequest() const;

    // The pulse of a predefined type; nullopt for a number the package does not know.
    static std::optional<HapticPulse> PatternOf(int type);
    // The pulse to show at `now` (package clock): the latest haptic still playing, nullopt
    // when none is.
    std::optional<HapticPulse> PulseAt(double now) const;
    std::optional<HapticPulse> CurrentPulse() const { return PulseAt(clock_()); }

private:
    void Keep(HapticRequest request);

    Clock clock_;
    std::deque<HapticRequest> requests_;
    std::uint64_t requestCount_ = 0;
    // The pulse of the latest predefined haptic and of the latest continuous one.
    std::optional<HapticPulse> played_;
    std::optional<HapticPulse> continuous_;
};

}  // namespace engine
