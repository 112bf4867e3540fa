// The shared support of the engine's tests: runtime options for a test run (preferences in
// memory unless a data folder is given, a resource folder, a screen size), plus the engine-free
// helpers of files.h.
#pragma once

#include <filesystem>

#include "platform/runtime/runtime.h"
#include "support/files.h"

namespace testing_support {

struct TestRuntime {
    // Resource folder; empty: the game's own.
    std::filesystem::path assets{};
    // Persistent data folder; empty: preferences in memory and the platform's default folder.
    std::filesystem::path dataDir{};
    int width = 1080;
    int height = 1920;
};

inline engine::RuntimeOptions Options(const TestRuntime& run = {}) {
    engine::RuntimeOptions options;
    options.assetsDir = run.assets;
    options.dataDir = run.dataDir;
    options.inMemoryPreferences = run.dataDir.empty();
    options.screenWidth = run.width;
    options.screenHeight = run.height;
    return options;
}

}  // namespace testing_support
