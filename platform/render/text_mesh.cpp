// TextMesh settings and listing.
#include "platform/render/text_mesh.h"

#include "platform/render/render_registry.h"

namespace engine {

// Connects a text label to the render registry: enabling lists it, and disabling or destruction
// unlists it. Unlist checks the slot first, so destruction after a disable does nothing more.
TextMesh::~TextMesh() { Unlist(*this, slot_); }

void TextMesh::Describe(FieldVisitor& fields) {
    fields("text", text_);
    fields("color", color_);
    fields("characterSize", characterSize_);
}

void TextMesh::OnEnable() { ListInCurrentRegistry(*this, slot_); }

void TextMesh::OnDisable() { Unlist(*this, slot_); }

glm::mat4 TextMesh::WorldMatrix() const { return GetTransform().LocalToWorldMatrix(); }

}  // namespace engine
