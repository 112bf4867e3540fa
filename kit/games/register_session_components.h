// Makes the session components known to scene files by their type names.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace kit {

void RegisterSessionComponents(engine::ComponentRegistry& registry);

}  // namespace kit
