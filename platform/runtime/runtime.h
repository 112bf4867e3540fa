// Runtime: the engine's documented single instance. It owns the world of scene objects, the
// scene manager, frame time, input, the preference and resource stores, application
// information, the routines, the tweens, the frame systems, the render registry and the
// services of the layers above, and runs frames. The platform packages (haptics, the rate
// prompt) are services that the game installs (see platform/packages/packages.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input.h"
#include "platform/physics/physics_options.h"
#include "platform/runtime/frame_system.h"
#include "platform/runtime/frame_time.h"
#include "platform/runtime/routine.h"
#include "platform/runtime/scene_manager.h"
#include "platform/runtime/service_slots.h"
#include "platform/scene/world.h"
#include "platform/tween/tween_engine.h"
#include "platform/ui/canvas_scaler.h"

namespace engine {

class PreferenceStore;
class ResourceStore;
class Application;
class DebugGui;
class ComponentRegistry;
class RenderRegistry;
class PhysicsSystem;

// The preference store's file in the persistent data folder.
inline constexpr const char* kPreferenceFileName = "preferences.sqlite";

struct RuntimeOptions {
    // Persistent data folder; empty: the platform default for the product.
    std::filesystem::path dataDir{};
    // Resource folder; empty: the assets folder of the build.
    std::filesystem::path assetsDir{};
    // Keep preferences in memory only (tests).
    bool inMemoryPreferences = false;
    int screenWidth = 1080;
    int screenHeight = 1920;
    // The wall clock (Unix seconds) that the rate prompt reads; empty: the system clock.
    // Recordings of a play keep its readings, and replays feed them back.
    std::function<std::int64_t()> wallClockSeconds{};
    // How UI layouts follow the screen size; the default keeps one UI unit to one pixel.
    CanvasScaler canvasScaler{};
    // How the physics world is built (the benchmarks compare broadphases).
    PhysicsOptions physics{};
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The live runtime; only one exists at a time. Inline: every component's frame step asks
    // for it (its time, its input).
    static Runtime& Current() {
        if (!current_) ThrowNoRuntime();
        return *current_;
    }
    static Runtime* TryCurrent() { return current_; }

    World& GetWorld() { return world_; }
    SceneManager& Scenes() { return scenes_; }
    FrameTime& Time() { return time_; }
    Input& GetInput() { return input_; }
    PreferenceStore& Prefs() { return *prefs_; }
    ResourceStore& Resources() { return *resources_; }
    Application& App() { return *app_; }
    RoutineScheduler& Routines() { return routines_; }
    // Advanced once per frame, after the updates and routines and before the late updates.
    TweenEngine& Tweens() { return tweens_; }
    DebugGui& Gui() { return *gui_; }
    ComponentRegistry& Components() { return *components_; }
    // The physics world, stepped in the frame's physics phase.
    PhysicsSystem& Physics() { return *physics_; }
    // Services installed on the runtime (the platform packages, the layers above the engine),
    // destroyed with the runtime after the world's objects.
    ServiceSlots& Services() { return services_; }
    // What the window draws: the listed renderers, labels, lights and cameras.
    RenderRegistry& Render() { return *render_; }
    const RuntimeOptions& Options() const { return options_; }

    // Frame systems, run by priority, then in the order added.
    FrameSystem& AddSystem(std::unique_ptr<FrameSystem> system,
                           SystemPriority priority = SystemPriority::Normal);
    template <class T>
    T* GetSystem() const {
        for (const auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.system.get())) return t;
        return nullptr;
    }

    // Loads the first scene at once (start-up). False, with an error line, when the scene is
    // unknown (in the build list or named, see SceneManager) or cannot be built.
    bool Boot(std::string_view sceneName);
    bool Boot(int buildIndex);

    // Runs one frame that lasted `realDelta` seconds of real time. Its phases, each once and
    // in this order: time; the systems' turns before the updates; the starts of the components
    // enabled since the last frame's starts; physics; the starts of the components that its
    // contacts enabled; the updates, routines, tweens, late updates and GUI pass; the systems'
    // turns after the updates; the destructions; a scene load asked for during the frame; the
    // end of the input's frame. A component enabled later in the frame (by an update, a scene
    // load) starts at the next frame's starts.
    void Step(double realDelta);

    // Fires the quit notification and destroys every object; the runtime can still be read.
    void Shutdown();
    bool IsShutDown() const { return shutDown_; }

private:
    [[noreturn]] static void ThrowNoRuntime();
    // The live runtime, set by its constructor and cleared by its destructor.
    static inline Runtime* current_ = nullptr;

    bool LoadNow(SceneManager::SceneKey scene, bool countAsLoad);

    RuntimeOptions options_;
    // Services first: the world is destroyed before them, so destruction steps can use them.
    std::unique_ptr<Application> app_;
    std::unique_ptr<PreferenceStore> prefs_;
    std::unique_ptr<ResourceStore> resources_;
    std::unique_ptr<DebugGui> gui_;
    std::unique_ptr<ComponentRegistry> components_;
    FrameTime time_;
    Input input_;
    SceneManager scenes_;
    RoutineScheduler routines_;
    TweenEngine tweens_{time_};
    struct SystemEntry {
        SystemPriority priority;
        std::unique_ptr<FrameSystem> system;
    };
    std::vector<SystemEntry> systems_;
    // Before the world, so that it outlives every collider and body in it.
    std::unique_ptr<PhysicsSystem> physics_;
    ServiceSlots services_;
    // Before the world, so that it outlives every component listed in it.
    std::unique_ptr<RenderRegistry> render_;
    World world_;
    bool shutDown_ = false;
};

}  // namespace engine
