// Finding the assets folder relative to the executable.
#include "platform/app/asset_paths.h"

#include <fmt/format.h>

#include <system_error>

#ifndef CROWDRUNNER_INSTALL_DATADIR
// This value is joined below the parent of the executable's folder, so it should be relative: with
// std::filesystem's / operator an absolute value replaces everything to its left.
#define CROWDRUNNER_INSTALL_DATADIR "share/crowdrunner"
#endif

namespace engine {

std::filesystem::path ExecutableFolder() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path();
}

std::vector<std::filesystem::path> AssetFolderCandidates(const std::filesystem::path& exeFolder) {
    // For /opt/game/bin this gives /opt/game/bin/assets and /opt/game/share/crowdrunner. The ".."
    // is removed from the text alone, without asking the disk. An empty exeFolder leaves both
    // paths relative to the working directory.
    return {exeFolder / "assets",
            (exeFolder / ".." / CROWDRUNNER_INSTALL_DATADIR).lexically_normal()};
}

std::optional<std::filesystem::path> FirstAssetsFolder(
    const std::vector<std::filesystem::path>& candidates) {
    for (const auto& folder : candidates) {
        std::error_code ec;
        // With the error_code overload a missing or unreadable folder counts as false instead of
        // throwing, so the search moves on to the next candidate.
        if (std::filesystem::is_directory(folder / "scenes", ec) ||
            std::filesystem::is_directory(folder / "resources", ec))
            return folder;
    }
    return std::nullopt;
}

std::filesystem::path FindAssetsRoot() {
    std::vector<std::filesystem::path> candidates = AssetFolderCandidates(ExecutableFolder());
    // front() is valid because AssetFolderCandidates returns two entries whatever folder it gets.
    return FirstAssetsFolder(candidates).value_or(candidates.front());
}

std::optional<std::string> MissingAssetsProblem(const std::filesystem::path& exeFolder) {
    std::vector<std::filesystem::path> candidates = AssetFolderCandidates(exeFolder);
    if (FirstAssetsFolder(candidates)) return std::nullopt;
    std::string searched;
    for (const auto& folder : candidates)
        searched += (searched.empty() ? "" : ", ") + folder.string();
    return fmt::format(
        "the game's assets are missing: no folder holding scenes/ or resources/ "
        "was found (searched {})",
        searched);
}

}  // namespace engine
