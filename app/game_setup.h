// GameSetup: what every run does before its first frame. The data folder is claimed for this
// game alone before anything in it is opened, then the runtime is made with the platform
// packages, its analytics context (collector settings from the command line), the component
// types, the runtime services and the built-in scenes, and the random generator is seeded.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "platform/files/data_folder_lock.h"
#include "platform/runtime/runtime.h"

namespace app {

// The global random generator's seed at the start of every run and of every reported level, so
// that the same input gives the same play.
inline constexpr int kRunSeed = 1;
// The fixed frame step of headless runs, in seconds.
inline constexpr double kHeadlessStep = 1.0 / 60.0;

enum class GamePurpose {
    // A player's run: the data folder of --data-dir (or the default one), analytics sent.
    Play,
    // Scripted plays of the levels: preferences in memory, files in a throw-away folder, and
    // nothing sent (made-up plays are nobody's analytics).
    Report,
    // A replay: the data folder of --data-dir (or a throw-away one), preferences in it, and
    // nothing sent.
    Replay,
};

class GameSetup {
public:
    // nullptr, after an error line, when the game must not start (the data folder is held by
    // another game or is not a folder, or no throw-away folder can be made).
    // `wallClock` is the clock the rate prompt reads (empty: the system's); recordings and
    // replays bring theirs.
    static std::unique_ptr<GameSetup> Start(const Options& options,
                                            GamePurpose purpose = GamePurpose::Play,
                                            std::function<std::int64_t()> wallClock = {});
    // The persistent data folder of a player's run: --data-dir, else the platform's default.
    static std::filesystem::path PlayDataFolder(const Options& options);
    ~GameSetup();

    engine::Runtime& Runtime() { return *runtime_; }
    // Loads the first scene: --scene, else build index 0. False, with an error line, when it
    // cannot be loaded.
    bool Boot(const Options& options);
    // After a frame: when a scene could not be built, says so, shuts the runtime down and
    // returns true (the run ends with a failure).
    bool StopOnFailedScene();

private:
    GameSetup() = default;

    // Declared before the runtime, so that the runtime (and everything it keeps in the folder)
    // goes first.
    std::filesystem::path throwAwayFolder_;
    std::optional<engine::DataFolderLock> folderLock_;
    std::string failedScene_;  // the first scene that could not be built, or empty
    std::unique_ptr<engine::Runtime> runtime_;
};

}  // namespace app
