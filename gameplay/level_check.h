// Checks of a level's content that a scene file's structure cannot express, run on the object
// trees of a freshly built scene before it enters the world, so that a level failing them is
// never played:
// - the crowd starts on its track: the leader's start position on its first spline leaves room
//   behind it for the deepest starting member's slot;
// - the crowd never trails its leader by more than one spline: every spline of the leader's
//   chain between the first and the last is longer than the crowd can trail the leader (a
//   member's slot is found across at most one spline). The crowd trails by its deepest slot
//   plus what its back rows fall behind while running: each row starts moveDelayPerOffset
//   seconds per row spacing after the front and eases into the run speed. The deepest slot is
//   bounded by the members the level can give the crowd (the starting ones and every pickup's
//   animals): each batch of slots continues the centre line one batch further back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/game_object.h"

namespace gameplay {

class PlayerSplineController;

struct LevelProblem {
    // The object, as its path of names from the scene root ("Crowd/Leader"), and the component
    // type concerned.
    std::string place;
    std::string message;
};

std::vector<LevelProblem> CheckLevel(const std::vector<std::unique_ptr<engine::GameObject>>& roots);

// How far behind its leader the crowd of `controller` can run, in world units, when `members`
// animals may join it over the level.
float CrowdTrailBound(const PlayerSplineController& controller, int members);

// "Crowd/Leader: PlayerSplineController: ...".
std::string Describe(const LevelProblem& problem);

}  // namespace gameplay
