// Reading the crowd's numbers from the scene.
#include "app/crowd_numbers.h"

namespace app {

CrowdNumbers CountCrowd(engine::World&) { return {}; }

}  // namespace app
