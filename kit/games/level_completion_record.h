// The level number at the moment of the last level completion of this run of the application,
// so that a label created later (after the counters advanced, or in the next scene) can still
// name the level just completed. A documented process-wide record: main thread only, forgotten
// when the application quits.
#pragma once

#include <optional>

namespace kit {

class LevelCompletionRecord {
public:
    LevelCompletionRecord() = delete;

    static void Record(int level);
    // The recorded level, or nullopt when nothing was recorded (or it was forgotten).
    static std::optional<int> Recorded();
    static void Forget();
};

}  // namespace kit
