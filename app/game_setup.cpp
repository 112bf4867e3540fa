// The set-up shared by the headless and the window front ends.
#include "app/game_setup.h"

#include <cctype>
#include <filesystem>
#include <utility>

#include "analytics/analytics_context.h"
#include "app/built_in.h"
#include "platform/app/application.h"
#include "platform/log/log.h"

namespace app {

std::unique_ptr<GameSetup> GameSetup::Start(const Options& options) {
    std::unique_ptr<GameSetup> setup(new GameSetup());

    // A second game on the same folder stops here, having touched nothing.
    std::filesystem::path dataDir = options.dataDir.empty()
                                        ? engine::Application::DefaultPersistentDataPath()
                                        : std::filesystem::path(options.dataDir);
    engine::DataFolderClaim folder = engine::ClaimDataFolder(dataDir);
    switch (folder.outcome) {
        case engine::DataFolderOutcome::Held: setup->folderLock_ = std::move(folder.lock); break;
        case engine::DataFolderOutcome::InUse:
        case engine::DataFolderOutcome::NotAFolder:
            engine::Log::Error("Cannot start: " + folder.message);
            return nullptr;
        case engine::DataFolderOutcome::CannotLock:
            // Nothing can be kept there; the preference store says what is lost.
            folder.message[0] = static_cast<char>(std::toupper(folder.message[0]));
            engine::Log::Warning(folder.message + "; play goes on without holding it");
            break;
    }

    engine::RuntimeOptions ro;
    ro.dataDir = dataDir;
    ro.screenWidth = options.screenWidth;
    ro.screenHeight = options.screenHeight;
    setup->runtime_ = std::make_unique<engine::Runtime>(ro);
    engine::Runtime& runtime = *setup->runtime_;

    analytics::AnalyticsSettings analyticsSettings = analytics::DefaultAnalyticsSettings();
    if (!options.collector.empty()) analyticsSettings.collectorHost = options.collector;
    analyticsSettings.caFile = options.caFile;
    analytics::AnalyticsContext::Install(runtime, std::move(analyticsSettings));
    RegisterAllComponents(runtime.Components());
    InstallRuntimeServices(runtime);
    RegisterBuiltInScenes(runtime);

    runtime.GetInput().PointerMove({options.screenWidth * 0.5f, options.screenHeight * 0.5f});
    return setup;
}

bool GameSetup::Boot(const Options& options) {
    return options.scene ? runtime_->Boot(*options.scene) : runtime_->Boot(0);
}

}  // namespace app
