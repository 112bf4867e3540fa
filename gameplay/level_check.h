// Checks of a level's content that a scene file's structure cannot express: a crowd needs its
// members, and its track must be long enough for it. They run on the object trees of a freshly
// built scene, before it enters the world, so a level that fails them is never played.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/game_object.h"

namespace gameplay {

struct LevelProblem {
    // The object, as its path of names from the scene root ("Crowd/Leader"), and the
    // component type concerned.
    std::string place;
    std::string message;
};

std::vector<LevelProblem> CheckLevel(const std::vector<std::unique_ptr<engine::GameObject>>& roots);

// "Crowd/Leader: PlayerSplineController: ...".
std::string Describe(const LevelProblem& problem);

}  // namespace gameplay
