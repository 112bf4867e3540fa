// Build list, named scenes and pending scene loads.
#include "platform/runtime/scene_manager.h"

#include <fmt/format.h>

#include "platform/log/log.h"

namespace engine {

// Registers scenes, resolves a name or a build index to a key, and holds a load request until it
// is collected. A key is a position in entries_, which mixes build-list and named scenes; build_
// maps a build index to such a key. Scenes are appended and not removed, so a key stays good once
// handed out. LoadScene just stores a key in pending_: building the objects and switching the
// active scene are left to separate calls of TakePendingLoad, Build and SetActive.
int SceneManager::AddToBuild(std::string name, Builder builder) {
    int buildIndex = SceneCountInBuildSettings();
    // The size before the push below is the position the new entry will take, so this line must
    // run first. After one AddNamed, the first build scene gets index 0 but key 1.
    build_.push_back(static_cast<SceneKey>(entries_.size()));
    entries_.push_back(Entry{std::move(name), std::move(builder), buildIndex});
    return buildIndex;
}

void SceneManager::AddNamed(std::string name, Builder builder) {
    entries_.push_back(Entry{std::move(name), std::move(builder), -1});
}

std::optional<int> SceneManager::BuildIndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < build_.size(); ++i)
        if (entries_[static_cast<std::size_t>(build_[i])].name == name) return static_cast<int>(i);
    return std::nullopt;
}

std::string SceneManager::NameOf(int buildIndex) const {
    auto key = KeyOfBuildIndex(buildIndex);
    return key ? NameOfKey(*key) : std::string{};
}

std::vector<std::string> SceneManager::NamedSceneNames() const {
    std::vector<std::string> names;
    for (const Entry& e : entries_)
        if (e.buildIndex < 0) names.push_back(e.name);
    return names;
}

std::optional<SceneManager::SceneKey> SceneManager::FindKey(std::string_view name) const {
    // The build list is searched first, so its scene wins over a named one of the same name even
    // if the named one was added earlier.
    if (auto index = BuildIndexOf(name)) return build_[static_cast<std::size_t>(*index)];
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name == name) return static_cast<SceneKey>(i);
    return std::nullopt;
}

std::optional<SceneManager::SceneKey> SceneManager::KeyOfBuildIndex(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= SceneCountInBuildSettings()) return std::nullopt;
    return build_[static_cast<std::size_t>(buildIndex)];
}

// The pointer goes into entries_, so adding a scene can invalidate it; use it at once and don't
// store it.
const SceneManager::Entry* SceneManager::EntryOf(SceneKey key) const {
    if (key < 0 || static_cast<std::size_t>(key) >= entries_.size()) return nullptr;
    return &entries_[static_cast<std::size_t>(key)];
}

std::string SceneManager::NameOfKey(SceneKey key) const {
    const Entry* e = EntryOf(key);
    return e ? e->name : std::string{};
}

std::string SceneManager::DescribeBuildList() const {
    if (build_.empty()) return "is empty (scenes join it through SceneManager::AddToBuild)";
    std::string list = fmt::format("holds {} scene(s): ", build_.size());
    for (std::size_t i = 0; i < build_.size(); ++i) {
        if (i > 0) list += ", ";
        list += fmt::format("'{}' ({})", NameOfKey(build_[i]), i);
    }
    return list;
}

SceneInfo SceneManager::ActiveScene() const {
    const Entry* e = active_ ? EntryOf(*active_) : nullptr;
    if (!e) return {};
    return SceneInfo{e->name, e->buildIndex};
}

bool SceneManager::LoadScene(std::string_view name) {
    auto key = FindKey(name);
    if (!key) {
        Log::Error(fmt::format("Cannot load scene '{}': it is not in the build list, which {}",
                               name, DescribeBuildList()));
        return false;
    }
    // A later request replaces an earlier one still pending, while a refused request leaves the
    // earlier one in place.
    pending_ = *key;
    return true;
}

bool SceneManager::LoadScene(int buildIndex) {
    auto key = KeyOfBuildIndex(buildIndex);
    if (!key) {
        Log::Error(fmt::format("Cannot load scene with build index {}: the build list {}",
                               buildIndex, DescribeBuildList()));
        return false;
    }
    pending_ = *key;
    return true;
}

std::optional<SceneManager::SceneKey> SceneManager::TakePendingLoad() {
    auto p = pending_;
    pending_.reset();
    return p;
}

std::vector<std::unique_ptr<GameObject>> SceneManager::Build(SceneKey key) const {
    const Entry* e = EntryOf(key);
    if (!e) throw SceneLoadError(fmt::format("no scene with key {}", key));
    // Calling an empty std::function would throw std::bad_function_call; a scene without a builder
    // yields no root objects instead.
    if (!e->builder) return {};
    return e->builder();
}

void SceneManager::SetActive(SceneKey key, bool countAsLoad) {
    active_ = key;
    if (countAsLoad) ++loadCount_;
}

}  // namespace engine
