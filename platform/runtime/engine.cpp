// Short forms for the live runtime's services.
#include "platform/runtime/engine.h"

namespace engine {

void Destroy(GameObject& object) { Runtime::Current().GetWorld().Destroy(object); }
void Destroy(Component& component) { Runtime::Current().GetWorld().Destroy(component); }
void DontDestroyOnLoad(GameObject& object) {
    Runtime::Current().GetWorld().DontDestroyOnLoad(object);
}

}  // namespace engine
