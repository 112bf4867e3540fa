// Quality: the device quality tier, one process-wide flag that is never stored. Nothing in
// the game sets it, so every device runs as high end. A component class with static state
// only, so scenes may carry it.
#pragma once

#include "platform/scene/component.h"

namespace kit {

class Quality : public engine::Component {
public:
    static inline bool lowEndOverride = false;

    static bool LowEnd() { return lowEndOverride; }
    static void SetLowEnd(bool lowEnd) { lowEndOverride = lowEnd; }
    static bool HighEnd() { return !lowEndOverride; }
    static void SetHighEnd(bool highEnd) { lowEndOverride = !highEnd; }
};

}  // namespace kit
