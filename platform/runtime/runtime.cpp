// The frame loop and the ownership of the engine's services.
#include "platform/runtime/runtime.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "platform/app/application.h"
#include "platform/app/asset_paths.h"
#include "platform/log/log.h"
#include "platform/physics/physics_system.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/sqlite_preference_store.h"
#include "platform/render/camera_brain.h"
#include "platform/render/render_registry.h"
#include "platform/resources/resource_store.h"
#include "platform/serial/component_registry.h"
#include "platform/ui/debug_gui.h"
#include "platform/ui/event_system.h"

namespace engine {

void Runtime::ThrowNoRuntime() {
    throw std::logic_error(
        "no engine runtime is running: create an engine::Runtime before using the engine's "
        "services (time, input, scenes, preferences, routines)");
}

Runtime::Runtime(RuntimeOptions options) : options_(std::move(options)) {
    if (current_)
        throw std::logic_error(
            "an engine runtime is already running: only one exists at a time, so destroy the "
            "running one before creating another");
    current_ = this;

    ApplicationConfig appConfig;
    appConfig.dataDir = options_.dataDir;
    app_ = std::make_unique<Application>(appConfig);

    if (options_.inMemoryPreferences)
        prefs_ = std::make_unique<MemoryPreferenceStore>();
    else
        prefs_ = OpenPreferenceStore(app_->PersistentDataPath() / kPreferenceFileName);

    std::filesystem::path assets =
        options_.assetsDir.empty() ? FindAssetsRoot() / "resources" : options_.assetsDir;
    resources_ = std::make_unique<ResourceStore>(assets);
    gui_ = std::make_unique<DebugGui>();
    components_ = std::make_unique<ComponentRegistry>();
    render_ = std::make_unique<RenderRegistry>();
    physics_ = std::make_unique<PhysicsSystem>(options_.physics);
    input_.SetScreenSize(options_.screenWidth, options_.screenHeight);

    world_.onRoutinesOwnerStopped = [this](Component& c) { routines_.StopAll(c); };
    AddSystem(std::make_unique<EventSystem>(), SystemPriority::Ui);
    AddSystem(std::make_unique<CameraBrain>());
}

Runtime::~Runtime() {
    Shutdown();
    // The services may still reach the runtime while they go.
    services_.Clear();
    current_ = nullptr;
}

FrameSystem& Runtime::AddSystem(std::unique_ptr<FrameSystem> system, SystemPriority priority) {
    FrameSystem& ref = *system;
    // After every system of the same or a higher priority.
    auto at = std::find_if(systems_.begin(), systems_.end(),
                           [priority](const SystemEntry& e) { return e.priority > priority; });
    systems_.insert(at, SystemEntry{priority, std::move(system)});
    return ref;
}

bool Runtime::Boot(std::string_view sceneName) {
    auto key = scenes_.FindKey(sceneName);
    if (!key) {
        Log::Error(fmt::format("Cannot start in scene '{}': it is not in the build list, which {}",
                               sceneName, scenes_.DescribeBuildList()));
        return false;
    }
    return LoadNow(*key, false);
}

bool Runtime::Boot(int buildIndex) {
    // Guards the dereference below: with three scenes, indices 0 to 2 pass.
    if (buildIndex < 0 || buildIndex >= scenes_.SceneCountInBuildSettings()) {
        Log::Error(fmt::format("Cannot start in the scene with build index {}: the build list {}",
                               buildIndex, scenes_.DescribeBuildList()));
        return false;
    }
    return LoadNow(*scenes_.KeyOfBuildIndex(buildIndex), false);
}

bool Runtime::LoadNow(SceneManager::SceneKey scene, bool countAsLoad) {
    // What the new scene's components store as they start lands together (within a frame,
    // with the rest of the frame).
    const PreferenceTransaction step(*prefs_);
    std::vector<std::unique_ptr<GameObject>> roots;
    try {
        roots = scenes_.Build(scene);
    } catch (const std::exception& e) {
        SceneInfo active = scenes_.ActiveScene();
        Log::Error(fmt::format(
            "Cannot {} scene '{}': {}{}", countAsLoad ? "load" : "start in",
            scenes_.NameOfKey(scene), e.what(),
            active.IsValid() ? fmt::format("; scene '{}' stays", active.name) : std::string{}));
        return false;
    }
    world_.DestroySceneObjects();
    scenes_.SetActive(scene, countAsLoad);
    world_.AdoptAll(std::move(roots));
    return true;
}

void Runtime::Step(double realDelta) {
    if (shutDown_) return;
    // What one frame stores lands together or not at all: a crash never leaves half a step.
    const PreferenceTransaction step(*prefs_);
    // Time.
    time_.Advance(realDelta);
    // The systems before the updates: the pointer's readers by priority (a modal overlay, the
    // UI's events), then network completions and main-thread work.
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->BeforeUpdate(*this);
    // Starts: the components enabled since the last frame's starts, before any contact reaches
    // them and before physics, so that a Start that places colliders is seen by this frame.
    world_.RunPendingStarts();
    // Physics: the fixed steps this frame's time owes, and their trigger contacts.
    physics_->Advance(time_.DeltaTime());
    // Contact starts: the components that the contacts enabled (a crowd's new members), so
    // that they update in the frame that enabled them.
    world_.RunPendingStarts();
    // Updates, routines, tweens, late updates, GUI.
    world_.RunUpdate();
    routines_.Tick(time_.Time(), time_.RealtimeSinceStartup());
    tweens_.Tick();
    world_.RunLateUpdate();
    gui_->BeginFrame(input_);
    world_.RunGui(*gui_);
    gui_->EndFrame();
    // The systems after the updates (the camera follows its target).
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->AfterUpdate(*this);
    // Destructions, a scene load, the end of the input's frame.
    world_.FlushDestroyed();
    if (auto pending = scenes_.TakePendingLoad()) LoadNow(*pending, true);
    input_.EndFrame();
}

void Runtime::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    app_->NotifyQuit();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->Shutdown(*this);
    world_.DestroyAll();
    tweens_.Clear();
}

}  // namespace engine
