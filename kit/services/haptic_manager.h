// HapticManager: the kit's door to the haptics package (one instance per scene). It owns the
// player's on/off switch (a preference; a fresh install starts with haptics off and the
// player's choice is kept across launches) and the named throttle channels, and plays
// nothing while the switch is off.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kit/services/haptic.h"
#include "kit/services/haptic_channel.h"
#include "platform/core/ref.h"
#include "platform/scene/component.h"
#include "platform/serial/field_visitor.h"

namespace kit {

class HapticManager : public engine::Component {
public:
    static constexpr int kExecutionOrder = -500;
    static constexpr std::string_view SAVEKEY_HAPTICENABLE = "KivGameKit_HapticEnable";
    // The delay of a channel that a throttled haptic creates.
    static constexpr float kNewChannelDelay = 0.05f;

    std::vector<HapticChannel> m_hapticChannels{HapticChannel("Default", 0.0f)};

    void Describe(engine::FieldVisitor& f) override {
        Component::Describe(f);
        f("m_hapticChannels", m_hapticChannels);
    }

    // The current manager, or nullptr.
    static HapticManager* Instance() { return instance_.Get(); }

    // True exactly when the stored switch holds 1 (an absent key reads as 1).
    static bool HapticEnable();
    static void SetHapticEnable(bool enable);

    // The first channel of that name, or a new one (_name, _delay) appended to the list. An
    // existing channel keeps its delay. The reference holds until the list changes.
    HapticChannel& GetChannel(const std::string& _name, float _delay);
    // As GetChannel, then sets the channel's delay.
    void SetChannel(const std::string& _name, float _delay);

    void Haptic(kit::Haptic hapticType);
    // Plays unless the channel played less than its delay ago (game time); a new channel
    // name creates a channel with kNewChannelDelay.
    void Haptic(kit::Haptic hapticType, const std::string& _channel);
    // `hapticType` is the fallback for devices without continuous haptics.
    void ContinuousHaptic(float intensity, float sharpness, float duration, kit::Haptic hapticType);
    void StopContinuousHaptic();

    // Claims the instance (a second manager destroys its own object instead) and writes the
    // switch off when no choice is stored yet.
    void Awake() override;
    void OnDestroy() override;

private:
    inline static engine::Ref<HapticManager> instance_;
};

}  // namespace kit
