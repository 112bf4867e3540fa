// Registration of the kit service components that scene files may name.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace kit {

// Registers KivRatingManager, Quality and SetApplicationTargetFramerate under their class names.
void RegisterKitServiceComponents(engine::ComponentRegistry& registry);

}  // namespace kit
