// Text settings.
#include "platform/ui/text.h"

namespace engine {

// Lists the label's saved fields after those of Graphic, under their scene names.
void Text::Describe(FieldVisitor& fields) {
    Graphic::Describe(fields);
    fields("text", text_);
    fields("fontSize", fontSize_);
    fields("alignment", alignment_);
    fields("fontStyle", fontStyle_);
}

}  // namespace engine
