// Where the game's assets are: next to the executable. A build tree has an `assets` link beside
// its executables; an installed copy keeps them in share/crowdrunner beside its bin/ folder.
// Neither depends on the folder the game is started from.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The folder of the running executable (from /proc/self/exe); empty when it cannot be read.
std::filesystem::path ExecutableFolder();

// The places looked at, in order: <exe folder>/assets, then <exe folder>/../share/crowdrunner.
std::vector<std::filesystem::path> AssetFolderCandidates(const std::filesystem::path& exeFolder);

// The first of `candidates` that holds a scenes/ or resources/ folder; nothing when none does.
std::optional<std::filesystem::path> FirstAssetsFolder(
    const std::vector<std::filesystem::path>& candidates);

// The first candidate that holds a scenes/ or resources/ folder. When none does, the first
// candidate (so that messages about missing files name a plausible place).
std::filesystem::path FindAssetsRoot();

// When no candidate beside the executable `exeFolder` holds the assets: the message that says
// so and names every folder searched. Nothing when the assets are found.
std::optional<std::string> MissingAssetsProblem(const std::filesystem::path& exeFolder);

}  // namespace engine
