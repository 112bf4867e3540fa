// The scene manager: the build list (names with build indices), the active scene, and loads
// by name or index that replace the current scene at the end of the frame. A name or index
// that is not in the build list is refused with an error and the current scene stays.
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
    int buildIndex = -1;
    bool IsValid() const { return buildIndex >= 0; }
};

class SceneManager {
public:
    // Builds the root objects of a scene outside the world; throws SceneLoadError.
    using Builder = std::function<std::vector<std::unique_ptr<GameObject>>()>;

    // Appends a scene to the build list; its build index is its position.
    int AddToBuild(std::string name, Builder builder);
    int SceneCountInBuildSettings() const { return static_cast<int>(scenes_.size()); }
    std::optional<int> BuildIndexOf(std::string_view name) const;
    std::string NameOf(int buildIndex) const;
    // What the build list holds, for messages that continue "the build list ...": "holds 2
    // scene(s): 'Title' (0), 'Level1' (1)", or that it is empty and how scenes join it.
    std::string DescribeBuildList() const;

    SceneInfo ActiveScene() const;

    // Requests a load at the end of the frame. Returns false (with an error line) when the
    // scene is not in the build list.
    bool LoadScene(std::string_view name);
    bool LoadScene(int buildIndex);

    bool HasPendingLoad() const { return pending_.has_value(); }
    // Scene loads carried out since start-up, the first one excluded.
    int LoadCount() const { return loadCount_; }

    // Used by the runtime.
    std::optional<int> TakePendingLoad();
    std::vector<std::unique_ptr<GameObject>> Build(int buildIndex) const;
    void SetActive(int buildIndex, bool countAsLoad);

private:
    struct Entry {
        std::string name;
        Builder builder;
    };
    std::vector<Entry> scenes_;
    int active_ = -1;
    std::optional<int> pending_;
    int loadCount_ = 0;
};

}  // namespace engine
