// TextMesh settings.
#include "platform/render/text_mesh.h"

namespace engine {

void TextMesh::Describe(FieldVisitor& fields) {
    fields("text", text_);
    fields("color", color_);
    fields("characterSize", characterSize_);
}

}  // namespace engine
