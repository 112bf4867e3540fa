// HapticChannel: a named throttle for haptics: two haptics on one channel are at least
// ChannelDelay seconds of game time apart.
#pragma once

#include <string>
#include <utility>

#include "platform/serial/field_visitor.h"

namespace kit {

struct HapticChannel {
    std::string ChannelName;
    float ChannelDelay = 0.0f;
    // Game time of the channel's last haptic; run state, not a scene setting.
    float LastHaptic = 0.0f;

    HapticChannel() = default;
    HapticChannel(std::string _name, float _delay)
        : ChannelName(std::move(_name)), ChannelDelay(_delay) {}

    void Describe(engine::FieldVisitor& f) {
        f("ChannelName", ChannelName);
        f("ChannelDelay", ChannelDelay);
    }
};

}  // namespace kit
