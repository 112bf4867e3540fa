// The shared support of the engine's tests: runtime options for a test run (preferences in
// memory unless a data folder is given, a resource folder, a screen size), the platform
// packages for the tests that drive them, plus the engine-free helpers of files.h.
#pragma once

#include <filesystem>
#include <stdexcept>

#include "platform/packages/haptics.h"
#include "platform/packages/packages.h"
#include "platform/packages/rate_prompt.h"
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

// The package of type T installed on the runtime; throws (failing the test) when none is.
template <class T>
T& Package(engine::Runtime& runtime) {
    if (T* package = runtime.Services().Find<T>()) return *package;
    throw std::logic_error("the test's runtime has no such package: install the packages first");
}

// The standard packages, as the game installs them.
struct Packages {
    engine::Haptics& haptics;
    engine::RatePrompt& ratePrompt;
};
inline Packages InstallPackages(engine::Runtime& runtime) {
    engine::InstallPackages(runtime);
    return {Package<engine::Haptics>(runtime), Package<engine::RatePrompt>(runtime)};
}

}  // namespace testing_support
