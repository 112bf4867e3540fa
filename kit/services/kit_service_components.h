// Registration of the kit service components that scene files may name.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace kit {

// Registers the settings, localisation, haptics, rating and quality components under their
// class names.
void RegisterKitServiceComponents(engine::ComponentRegistry& registry);

}  // namespace kit
