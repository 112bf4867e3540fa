// Fuzz target: scene files and data assets. The input is written as a scene file and loaded
// with every component type of the game, then as the kit settings asset; a malformed input
// must give the loader's own error (file and place), never another exception, a crash or a
// path whose cost grows with the square of the nesting.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "app/built_in.h"
#include "kit/services/kiv_setting_data.h"
#include "platform/log/log.h"
#include "platform/resources/resource_store.h"
#include "platform/runtime/runtime.h"
#include "platform/serial/component_registry.h"
#include "platform/serial/scene_loader.h"

namespace {

namespace fs = std::filesystem;

struct Setup {
    fs::path assets;
    std::unique_ptr<engine::Runtime> runtime;
};

Setup* setup = nullptr;

void Write(const fs::path& file, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetTerminalEnabled(false);
    setup = new Setup;
    setup->assets = fs::temp_directory_path() /
                    ("crowdrunner-fuzz-scene-" + std::to_string(static_cast<long>(::getpid())));
    for (const char* sub : {"scenes", "templates", "resources"})
        fs::create_directories(setup->assets / sub);
    // A template the inputs can instantiate.
    std::ofstream(setup->assets / "templates" / "Crate.json")
        << R"({"name": "Crate", "components": [{"type": "Text"}], "children": [{"name": "Lid"}]})";
    engine::RuntimeOptions options;
    options.inMemoryPreferences = true;
    options.assetsDir = setup->assets / "resources";
    setup->runtime = std::make_unique<engine::Runtime>(options);
    app::RegisterAllComponents(setup->runtime->Components());
    std::atexit([] { fs::remove_all(setup->assets); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path scene = setup->assets / "scenes" / "Fuzz.json";
    Write(scene, data, size);
    try {
        auto roots =
            engine::LoadSceneFile(scene, setup->runtime->Components(), setup->assets / "templates");
    } catch (const engine::SceneLoadError&) {
    }

    engine::ResourceStore& resources = setup->runtime->Resources();
    Write(setup->assets / "resources" / "KivSetting.json", data, size);
    resources.UnloadAll();
    try {
        resources.Load<kit::KivSettingData>("KivSetting");
    } catch (const engine::AssetError&) {
    }
    return 0;
}
