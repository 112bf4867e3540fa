// The session's settings as a scene file gives them: the restart mode by name or by number,
// and a number that names no mode refused with the file and the place.
#include <gtest/gtest.h>

#include <string>

#include "kit/games/game.h"
#include "kit/games/register_session_components.h"
#include "platform/serial/component_registry.h"
#include "platform/serial/scene_loader.h"
#include "support/files.h"

namespace {

using kit::EGameRestartMode;

// Tests how the restart mode of a Game component is read from scene JSON, by writing a one-object
// scene to a temporary directory and loading it through the real registry and loader. The result
// carries either the loader's message or the mode that was read, so a test can check both outcomes
// without handling exceptions itself.
struct Loaded {
    std::string error;  // empty when the file loaded
    EGameRestartMode mode = EGameRestartMode::HardSceneReload;
};

// The argument is pasted into the JSON as it is, so a name must bring its own quotes while a
// number goes in bare.
Loaded LoadGameWithRestartMode(const std::string& restartMode) {
    testing_support::TempDir assets("session-scene");
    auto file = assets.Write(
        "scenes/Level.json",
        R"({"objects": [{"name": "Game", "components": [{"type": "Game", "restartMode": )" +
            restartMode + "}]}]}");
    engine::ComponentRegistry registry;
    kit::RegisterSessionComponents(registry);
    Loaded loaded;
    try {
        auto roots = engine::LoadSceneFile(file, registry, assets.Path() / "templates");
        // The mode is copied out before roots, which own the component, are destroyed at the end
        // of the block.
        loaded.mode = roots.at(0)->GetComponent<kit::Game>()->restartMode;
    } catch (const engine::SceneLoadError& e) {
        loaded.error = e.what();
    }
    return loaded;
}

TEST(SessionSceneFile, RestartModesAreReadByNameOrNumber) {
    const std::pair<const char*, EGameRestartMode> cases[] = {
        {R"("ManageRestart")", EGameRestartMode::ManageRestart},
        {"0", EGameRestartMode::HardSceneReload},
        {"1", EGameRestartMode::ManageRestart},
        {"2", EGameRestartMode::NextScene},
        {"3", EGameRestartMode::HardSceneReloadWithDelay},
    };
    for (const auto& [text, mode] : cases) {
        Loaded loaded = LoadGameWithRestartMode(text);
        // The error is checked as well as the mode, because a failed load leaves the mode at
        // HardSceneReload and the case "0" would otherwise pass.
        EXPECT_EQ(loaded.error, "") << text;
        EXPECT_EQ(loaded.mode, mode) << text;
    }
}

TEST(SessionSceneFile, ARestartModeNumberOutsideTheModesIsALoadErrorNamingFileAndPlace) {
    // The modes run from 0 to 3, so 4 and -1 sit just outside either end.
    for (const char* number : {"7", "-1", "4"}) {
        Loaded loaded = LoadGameWithRestartMode(number);
        // Searching backwards from position 0 can match just at the start, so this tests that the
        // message begins with the file and the JSON path.
        EXPECT_EQ(loaded.error.rfind("scenes/Level.json: /objects/0/components/0/restartMode: " +
                                         std::string(number) + " is not one of the values",
                                     0),
                  0u)
            << loaded.error;
        EXPECT_NE(loaded.error.find("1 (ManageRestart)"), std::string::npos) << loaded.error;
    }
}

}  // namespace
