// InputField: a one-line UI text box. It holds the text, the kind of content it accepts and a
// value-changed event that fires whenever the text changes. The front end draws it and types
// into it through SetText.
#pragma once

#include <array>
#include <string>

#include "platform/core/event.h"
#include "platform/ui/graphic.h"

namespace engine {

enum class InputContentType { Standard, IntegerNumber };

template <>
struct EnumNames<InputContentType> {
    static constexpr std::array<EnumEntry, 2> entries{{
        {"Standard", 0},
        {"IntegerNumber", 1},
    }};
};

class InputField : public Graphic {
public:
    std::string text;
    InputContentType contentType = InputContentType::Standard;
    int fontSize = 14;  // pixels
    // Fired with the new text after every change made through SetText.
    Event<const std::string&> onValueChanged;

    void Describe(FieldVisitor& fields) override;

    const std::string& GetText() const { return text; }
    // Replaces the text; fires onValueChanged when it differs from the current one.
    void SetText(std::string value);

    // Whether `value` is text the field accepts as typed content: anything for Standard; an
    // optional leading '-' followed by digits (or nothing yet) for IntegerNumber.
    static bool Accepts(InputContentType type, const std::string& value);
};

}  // namespace engine
