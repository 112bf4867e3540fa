// The crowd's numbers for the run summary and the level report.
#pragma once

namespace engine {
class World;
}

namespace app {

struct CrowdNumbers {
    int start = 0, crowd = 0, picked = 0, lost = 0, collected = 0;
};

CrowdNumbers CountCrowd(engine::World& world);

}  // namespace app
