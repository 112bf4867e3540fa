// GameSetup: what both front ends do before the first frame. The data folder is claimed for
// this game alone before anything in it is opened, then the runtime is made with its analytics
// context (collector settings from the command line), the component types, the runtime
// services and the built-in scenes.
#pragma once

#include <memory>
#include <optional>

#include "app/command_line.h"
#include "platform/files/data_folder_lock.h"
#include "platform/runtime/runtime.h"

namespace app {

class GameSetup {
public:
    // nullptr, after an error line, when the game must not start (the data folder is held by
    // another game or is not a folder).
    static std::unique_ptr<GameSetup> Start(const Options& options);

    engine::Runtime& Runtime() { return *runtime_; }
    // Loads the first scene: --scene, else build index 0. False, with an error line, when it
    // cannot be loaded.
    bool Boot(const Options& options);

private:
    GameSetup() = default;

    // Declared first, so that the runtime (and everything it keeps in the folder) goes first.
    std::optional<engine::DataFolderLock> folderLock_;
    std::unique_ptr<engine::Runtime> runtime_;
};

}  // namespace app
