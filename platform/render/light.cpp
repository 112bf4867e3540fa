// Light settings and listing.
#include "platform/render/light.h"

#include "platform/render/render_registry.h"

namespace engine {

// Lists the light in the current render registry when enabled, unlists it on disable or
// destruction, and derives its direction from the object's transform.
Light::~Light() { Unlist(*this, slot_); }

void Light::Describe(FieldVisitor& fields) {
    fields("color", color_);
    fields("intensity", intensity_);
}

void Light::OnEnable() { ListInCurrentRegistry(*this, slot_); }

void Light::OnDisable() { Unlist(*this, slot_); }

glm::vec3 Light::Direction() const { return glm::normalize(GetTransform().Forward()); }

}  // namespace engine
