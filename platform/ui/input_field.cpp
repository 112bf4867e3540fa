// Input field settings and text changes.
#include "platform/ui/input_field.h"

#include <cctype>

namespace engine {

void InputField::Describe(FieldVisitor& fields) {
    Graphic::Describe(fields);
    fields("text", text);
    fields("contentType", contentType);
    fields("fontSize", fontSize);
}

void InputField::SetText(std::string value) {
    if (value == text) return;
    text = std::move(value);
    onValueChanged.Invoke(text);
}

bool InputField::Accepts(InputContentType type, const std::string& value) {
    if (type == InputContentType::Standard) return true;
    std::size_t start = !value.empty() && value.front() == '-' ? 1 : 0;
    for (std::size_t i = start; i < value.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(value[i]))) return false;
    return true;
}

}  // namespace engine
