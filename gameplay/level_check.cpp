// The level content checks.
#include "gameplay/level_check.h"

namespace gameplay {

std::vector<LevelProblem> CheckLevel(const std::vector<std::unique_ptr<engine::GameObject>>&) {
    return {};
}

std::string Describe(const LevelProblem& problem) { return problem.place + ": " + problem.message; }

}  // namespace gameplay
