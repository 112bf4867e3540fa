// Build list and pending scene loads.
#include "platform/runtime/scene_manager.h"

#include <fmt/format.h>

#include "platform/log/log.h"

namespace engine {

int SceneManager::AddToBuild(std::string name, Builder builder) {
    scenes_.push_back(Entry{std::move(name), std::move(builder)});
    return static_cast<int>(scenes_.size()) - 1;
}

std::optional<int> SceneManager::BuildIndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].name == name) return static_cast<int>(i);
    return std::nullopt;
}

std::string SceneManager::NameOf(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= SceneCountInBuildSettings()) return {};
    return scenes_[static_cast<std::size_t>(buildIndex)].name;
}

std::string SceneManager::DescribeBuildList() const {
    if (scenes_.empty()) return "is empty (scenes join it through SceneManager::AddToBuild)";
    std::string list = fmt::format("holds {} scene(s): ", scenes_.size());
    for (std::size_t i = 0; i < scenes_.size(); ++i) {
        if (i > 0) list += ", ";
        list += fmt::format("'{}' ({})", scenes_[i].name, i);
    }
    return list;
}

SceneInfo SceneManager::ActiveScene() const {
    if (active_ < 0) return {};
    return SceneInfo{NameOf(active_), active_};
}

bool SceneManager::LoadScene(std::string_view name) {
    auto index = BuildIndexOf(name);
    if (!index) {
        Log::Error(fmt::format("Cannot load scene '{}': it is not in the build list, which {}",
                               name, DescribeBuildList()));
        return false;
    }
    pending_ = *index;
    return true;
}

bool SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCountInBuildSettings()) {
        Log::Error(fmt::format("Cannot load scene with build index {}: the build list {}",
                               buildIndex, DescribeBuildList()));
        return false;
    }
    pending_ = buildIndex;
    return true;
}

std::optional<int> SceneManager::TakePendingLoad() {
    auto p = pending_;
    pending_.reset();
    return p;
}

std::vector<std::unique_ptr<GameObject>> SceneManager::Build(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= SceneCountInBuildSettings())
        throw SceneLoadError(fmt::format("no scene with build index {}: the build list {}",
                                         buildIndex, DescribeBuildList()));
    const Entry& e = scenes_[static_cast<std::size_t>(buildIndex)];
    if (!e.builder) return {};
    return e.builder();
}

void SceneManager::SetActive(int buildIndex, bool countAsLoad) {
    active_ = buildIndex;
    if (countAsLoad) ++loadCount_;
}

}  // namespace engine
