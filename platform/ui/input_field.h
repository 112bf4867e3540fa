// InputField: a one-line text field. A press on it gives it the keyboard focus (one field at a
// time has it); a press elsewhere, Return or Escape takes the focus away. While focused it
// takes the characters typed each frame (Input::InputString) and Backspace. The content type
// limits what it accepts: Standard takes any printable character, IntegerNumber digits with
// one leading minus sign. Every change of the text fires onValueChanged with the new text; the
// end of an edit fires onEndEdit. It is a Graphic: its colour fills its rectangle (the
// background), and the window draws the text (or the placeholder while empty) over it.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_event.h"
#include "platform/ui/text.h"

namespace engine {

enum class InputContentType { Standard, IntegerNumber };

template <>
struct EnumNames<InputContentType> {
    static constexpr std::array<EnumEntry, 2> entries{{{"Standard", 0}, {"IntegerNumber", 1}}};
};

class InputField : public Graphic, public PointerHandler {
public:
    InputField();
    ~InputField() override;

    void Describe(FieldVisitor& fields) override;
    void Update() override;
    void OnDisable() override;

    const std::string& GetText() const { return text_; }
    // Keeps what the content type accepts, up to the character limit; fires onValueChanged
    // when the text changes.
    void SetText(std::string_view text);
    void SetTextWithoutNotify(std::string_view text);

    InputContentType ContentType() const { return contentType_; }
    // Also trims the current text to what the new type accepts (without notifying).
    void SetContentType(InputContentType type);

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on);

    // Look, for the window; the font size is in UI units, as a Text's.
    int FontSize() const { return fontSize_; }
    void SetFontSize(int size) { fontSize_ = size; }
    glm::vec4 TextColor() const { return textColor_; }
    void SetTextColor(glm::vec4 color) { textColor_ = color; }
    const std::string& Placeholder() const { return placeholder_; }
    TextAnchor Alignment() const { return alignment_; }
    void SetAlignment(TextAnchor alignment) { alignment_ = alignment; }

    bool IsFocused() const;
    void ActivateInputField();
    void DeactivateInputField();
    // The field with the keyboard focus, or nullptr.
    static InputField* Focused();

    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;

    // What `type` keeps of `text`, at most `limit` code points (0: any number).
    static std::string Filter(std::string_view text, InputContentType type, int limit);

    bool HandlesPointer(PointerEventType type) const override;
    void OnPointerEvent(PointerEventType type, const PointerEventData& data) override;

private:
    void Apply(std::string text);

    std::string text_;
    InputContentType contentType_ = InputContentType::Standard;
    int characterLimit_ = 0;
    bool interactable_ = true;
    int fontSize_ = 36;
    glm::vec4 textColor_{0.1f, 0.1f, 0.1f, 1.0f};
    std::string placeholder_;
    TextAnchor alignment_ = TextAnchor::MiddleLeft;
    // The frame in which a press landed on this field, so that Update tells it from a press
    // elsewhere.
    long pressFrame_ = -1;
};

}  // namespace engine
