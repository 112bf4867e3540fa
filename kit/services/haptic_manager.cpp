// The haptics switch, the throttle channels and the calls into the haptics package.
#include "kit/services/haptic_manager.h"

#include "platform/packages/haptics.h"
#include "platform/prefs/preference_store.h"
#include "platform/runtime/engine.h"

namespace kit {

namespace {

// A runtime without the package (a test that left it out) plays nothing.
engine::Haptics* HapticsPackage() {
    return engine::Runtime::Current().Services().Find<engine::Haptics>();
}

}  // namespace

void HapticManager::Awake() {
    // A duplicate returns before it touches the instance or the preferences. The test against this
    // also lets the current holder pass through again without destroying itself.
    if (instance_ && instance_.Get() != this) {
        engine::Destroy(GetGameObject());
        return;
    }
    instance_ = this;
    // A fresh install starts with haptics off; a choice the player made is kept.
    engine::PreferenceStore& prefs = engine::Prefs();
    if (!prefs.HasKey(SAVEKEY_HAPTICENABLE)) prefs.SetInt(SAVEKEY_HAPTICENABLE, 0);
}

void HapticManager::OnDestroy() {
    // The duplicate destroyed in Awake comes through here too, so only the holder may clear the
    // reference; otherwise the surviving manager would become unreachable through Instance.
    if (instance_.Get() == this) instance_.Reset();
}

// The fallback of 1 matters only until a manager's Awake has run, since that stores 0 when the key
// is absent.
bool HapticManager::HapticEnable() { return engine::Prefs().GetInt(SAVEKEY_HAPTICENABLE, 1) == 1; }

void HapticManager::SetHapticEnable(bool enable) {
    engine::Prefs().SetInt(SAVEKEY_HAPTICENABLE, enable ? 1 : 0);
}

HapticChannel& HapticManager::GetChannel(const std::string& _name, float _delay) {
    for (HapticChannel& channel : m_hapticChannels)
        if (channel.ChannelName == _name) return channel;
    // Appending may reallocate the vector, which invalidates references obtained from earlier
    // calls.
    return m_hapticChannels.emplace_back(_name, _delay);
}

void HapticManager::SetChannel(const std::string& _name, float _delay) {
    GetChannel(_name, _delay).ChannelDelay = _delay;
}

void HapticManager::Haptic(kit::Haptic hapticType) {
    if (!HapticEnable()) return;
    engine::HapticPlayOptions options;
    options.defaultToRegularVibrate = false;
    options.allowRumble = false;
    options.controllerId = -1;
    if (engine::Haptics* haptics = HapticsPackage())
        haptics->Play(static_cast<int>(hapticType), options);
}

void HapticManager::Haptic(kit::Haptic hapticType, const std::string& _channel) {
    HapticChannel& channel = GetChannel(_channel, kNewChannelDelay);
    const float now = static_cast<float>(engine::Time().Time());
    // With a delay of 0.05 and a last haptic at 2.00, a call at 2.03 is dropped and one at 2.06
    // plays. A dropped call leaves LastHaptic alone, so a steady stream of calls still plays at
    // intervals. LastHaptic starts at 0, so a new channel is silent for the first 0.05 seconds of
    // game time.
    if (now < channel.LastHaptic + channel.ChannelDelay) return;
    channel.LastHaptic = now;
    // The on/off switch is tested inside this overload, after the channel has been looked up and
    // stamped.
    Haptic(hapticType);
}

void HapticManager::ContinuousHaptic(float intensity, float sharpness, float duration,
                                     kit::Haptic hapticType) {
    if (!HapticEnable()) return;
    engine::ContinuousHapticOptions options;
    options.allowRumble = false;
    options.controllerId = -1;
    options.threaded = false;
    options.fullIntensity = true;
    if (engine::Haptics* haptics = HapticsPackage())
        haptics->StartContinuous(intensity, sharpness, duration, static_cast<int>(hapticType),
                                 options);
}

void HapticManager::StopContinuousHaptic() {
    if (!HapticEnable()) return;
    if (engine::Haptics* haptics = HapticsPackage()) haptics->StopContinuous(false);
}

}  // namespace kit
