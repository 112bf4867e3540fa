// The set-up shared by the headless and window front ends and the level report.
#include "app/game_setup.h"

#include <stdlib.h>

#include <cctype>
#include <system_error>
#include <utility>

#include "analytics/analytics_context.h"
#include "app/built_in.h"
#include "platform/app/application.h"
#include "platform/log/log.h"
#include "platform/packages/packages.h"
#include "platform/random/random.h"

namespace app {

namespace {

// Turns the options and a purpose into a runtime that is ready to boot. Start picks the data
// folder, claiming the player's or making a temporary one, then creates the runtime and installs
// packages, analytics, components, services and scenes in that order; Boot loads the first scene.
// A scene that cannot be built is noted in failedScene_ by a callback, and StopOnFailedScene acts
// on it after a frame. The destructor takes the runtime down before it removes a temporary folder.
std::filesystem::path MakeThrowAwayFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "crowdrunner-report-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real path once the call succeeds. On
    // failure the empty path is what Start tests for.
    return mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
}

}  // namespace

std::filesystem::path GameSetup::PlayDataFolder(const Options& options) {
    return options.dataDir.empty() ? engine::Application::DefaultPersistentDataPath()
                                   : std::filesystem::path(options.dataDir);
}

std::unique_ptr<GameSetup> GameSetup::Start(const Options& options, GamePurpose purpose,
                                            std::function<std::int64_t()> wallClock) {
    std::unique_ptr<GameSetup> setup(new GameSetup());
    engine::RuntimeOptions ro;
    ro.wallClockSeconds = std::move(wallClock);
    ro.screenWidth = options.screenWidth;
    ro.screenHeight = options.screenHeight;
    // The screens are laid out on the portrait reference and scale with the real screen.
    ro.canvasScaler.referenceResolution = engine::kGameReferenceResolution;

    if (purpose == GamePurpose::Report) {
        setup->throwAwayFolder_ = MakeThrowAwayFolder();
        if (setup->throwAwayFolder_.empty()) {
            engine::Log::Error("Cannot start: no temporary folder could be made for the run");
            return nullptr;
        }
        ro.dataDir = setup->throwAwayFolder_;
        ro.inMemoryPreferences = true;
    } else {
        // A second game on the same folder stops here, having touched nothing.
        ro.dataDir = PlayDataFolder(options);
        engine::DataFolderClaim folder = engine::ClaimDataFolder(ro.dataDir);
        switch (folder.outcome) {
            case engine::DataFolderOutcome::Held:
                // The lock moves into the setup, so the claim outlasts the runtime: folderLock_ is
                // declared before runtime_, and the destructor resets the runtime first.
                setup->folderLock_ = std::move(folder.lock);
                break;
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
    }

    setup->runtime_ = std::make_unique<engine::Runtime>(ro);
    engine::Runtime& runtime = *setup->runtime_;
    // First, so that the packages go last, after every service that may still call them.
    engine::InstallPackages(runtime);

    analytics::AnalyticsSettings analyticsSettings = analytics::DefaultAnalyticsSettings();
    // Report and Replay blank the host even when --collector is given. In Play an empty option
    // leaves the default settings' host in place.
    if (purpose != GamePurpose::Play)
        analyticsSettings.collectorHost = std::string();
    else if (!options.collector.empty())
        analyticsSettings.collectorHost = options.collector;
    analyticsSettings.caFile = options.caFile;
    analytics::AnalyticsContext::Install(runtime, std::move(analyticsSettings));
    RegisterAllComponents(runtime.Components());
    InstallRuntimeServices(runtime);
    GameSetup* self = setup.get();
    // Returning the unique_ptr does not move the object it owns, so the raw pointer stays good for
    // as long as the setup lives. Only the first failing scene is kept.
    RegisterBuiltInScenes(runtime, {}, [self](const std::string& scene) {
        if (self->failedScene_.empty()) self->failedScene_ = scene;
    });

    // Seeded after the installs, so random numbers drawn from the global generator during them
    // cannot shift the play.
    engine::Random::InitState(kRunSeed);
    // A scripted plain down presses where the pointer is; on a 1080 by 1920 screen that starts at
    // (540, 960).
    runtime.GetInput().PointerMove({options.screenWidth * 0.5f, options.screenHeight * 0.5f});
    return setup;
}

GameSetup::~GameSetup() {
    runtime_.reset();
    if (!throwAwayFolder_.empty()) {
        // With an error code, a folder that cannot be removed does not throw out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(throwAwayFolder_, ignored);
    }
}

bool GameSetup::StopOnFailedScene() {
    if (failedScene_.empty()) return false;
    engine::Log::Error("The game stops: scene '" + failedScene_ + "' cannot be loaded");
    runtime_->Shutdown();
    return true;
}

bool GameSetup::Boot(const Options& options) {
    return options.scene ? runtime_->Boot(*options.scene) : runtime_->Boot(0);
}

}  // namespace app
