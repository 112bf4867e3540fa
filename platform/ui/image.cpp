// Image settings.
#include "platform/ui/image.h"

namespace engine {

void Image::Describe(FieldVisitor& fields) {
    Graphic::Describe(fields);
    fields("sprite", sprite_);
}

}  // namespace engine
