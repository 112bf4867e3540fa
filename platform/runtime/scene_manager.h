// The scene manager: the build list (names with build indices), scenes loadable by name only,
// the active scene, and loads by name or index that replace the current scene at the end of
// the frame. A name or index that the manager does not know is refused with an error and the
// current scene stays.
//
// A scene added with AddNamed is not in the build list: it has no build index (it reads -1 while
// active), it does not count in SceneCountInBuildSettings, and loads by index (the next-scene
// draw, the level loader) never reach it. It is loaded by name only: samples and tools that a
// game ships beside its levels.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/game_object.h"

namespace engine {

// Raised by a scene builder that cannot build its scene; the message names the file and the
// place in it. Nothing of a failed scene is kept.
class SceneLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SceneInfo {
    std::string name;
    // -1 for a scene outside the build list.
    int buildIndex = -1;
    bool IsValid() const { return buildIndex >= 0 || !name.empty(); }
};

class SceneManager {
public:
    // Builds the root objects of a scene outside the world; throws SceneLoadError.
    using Builder = std::function<std::vector<std::unique_ptr<GameObject>>()>;
    // Which scene the runtime builds: the scene's place among all the scenes the manager knows
    // (build list and named ones, in the order added), not its build index.
    using SceneKey = int;

    // Appends a scene to the build list; its build index is its position.
    int AddToBuild(std::string name, Builder builder);
    // Adds a scene that is loaded by name only (see above). A name in the build list wins.
    void AddNamed(std::string name, Builder builder);

    int SceneCountInBuildSettings() const { return static_cast<int>(build_.size()); }
    std::optional<int> BuildIndexOf(std::string_view name) const;
    std::string NameOf(int buildIndex) const;
    // What the build list holds, for messages that continue "the build list ...": "holds 2
    // scene(s): 'Title' (0), 'Level1' (1)", or that it is empty and how scenes join it.
    std::string DescribeBuildList() const;
    // True for a scene of the build list or a named one.
    bool HasScene(std::string_view name) const { return FindKey(name).has_value(); }
    // The names of the scenes outside the build list, in the order added.
    std::vector<std::string> NamedSceneNames() const;

    SceneInfo ActiveScene() const;

    // Requests a load at the end of the frame. Returns false (with an error line) when the
    // manager does not know the scene.
    bool LoadScene(std::string_view name);
    bool LoadScene(int buildIndex);

    bool HasPendingLoad() const { return pending_.has_value(); }
    // Scene loads carried out since start-up, the first one excluded.
    int LoadCount() const { return loadCount_; }

    // Used by the runtime.
    std::optional<SceneKey> FindKey(std::string_view name) const;
    std::optional<SceneKey> KeyOfBuildIndex(int buildIndex) const;
    std::string NameOfKey(SceneKey key) const;
    std::optional<SceneKey> TakePendingLoad();
    std::vector<std::unique_ptr<GameObject>> Build(SceneKey key) const;
    void SetActive(SceneKey key, bool countAsLoad);

private:
    struct Entry {
        std::string name;
        Builder builder;
        int buildIndex = -1;
    };
    const Entry* EntryOf(SceneKey key) const;

    std::vector<Entry> entries_;
    // The key of the scene at each build index.
    std::vector<SceneKey> build_;
    std::optional<SceneKey> active_;
    std::optional<SceneKey> pending_;
    int loadCount_ = 0;
};

}  // namespace engine
