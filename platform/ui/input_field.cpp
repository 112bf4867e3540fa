// Text field focus, typing and validation.
#include "platform/ui/input_field.h"

#include "platform/input/input.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"

namespace engine {

namespace {

// Length in bytes of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
std::size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    // Bytes from 0xF5 up fail the test above and end here with 1. 0xC0 and 0xC1 could start only
    // overlong forms, so they count as stray too.
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

void EraseLastCodePoint(std::string& text) {
    if (text.empty()) return;
    // Steps back over continuation bytes to the lead byte: for 61 E2 82 AC the index goes from 3
    // to 1, and the erase leaves 61. One code point goes at a time, so a combining mark is removed
    // without its base letter.
    std::size_t i = text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    text.erase(i);
}

}  // namespace

InputField::InputField() { SetColor(glm::vec4(1.0f)); }

InputField::~InputField() = default;

void InputField::Describe(FieldVisitor& fields) {
    Graphic::Describe(fields);
    fields("text", text_);
    fields("contentType", contentType_);
    fields("characterLimit", characterLimit_);
    fields("interactable", interactable_);
    fields("fontSize", fontSize_);
    fields("textColor", textColor_);
    fields("placeholder", placeholder_);
    fields("alignment", alignment_);
}

// Walks the text by code points and counts only those it keeps, so the limit is not in bytes, and
// 0 or less means no limit. For "1-2a3" as IntegerNumber with limit 2, '1' is kept, '-' is dropped
// because it is not first, '2' is kept, and the loop stops at 'a' with "12".
std::string InputField::Filter(std::string_view text, InputContentType type, int limit) {
    std::string out;
    int count = 0;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        std::size_t length = SequenceLength(lead);
        // A byte above 0x7F that starts no sequence is malformed on its own.
        bool whole = i + length <= text.size() && (length > 1 || lead < 0x80);
        for (std::size_t k = 1; whole && k < length; ++k)
            whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        // Only the first byte of a broken sequence is skipped, so a good character behind it
        // survives: in E2 41 the E2 is dropped and the 'A' is read next.
        if (!whole) length = 1;
        std::string_view c = text.substr(i, length);
        i += length;
        if (limit > 0 && count >= limit) break;
        bool keep = false;
        if (type == InputContentType::IntegerNumber)
            keep = (c[0] >= '0' && c[0] <= '9') || (c[0] == '-' && out.empty());
        else
            // Printable: no control characters, no malformed bytes.
            keep = whole && (length > 1 || (lead >= 0x20 && lead != 0x7F));
        if (!keep) continue;
        out.append(c);
        ++count;
    }
    return out;
}

void InputField::Apply(std::string text) {
    // Update comes through here in each focused frame, so unchanged text must raise no event. This
    // also stops the recursion when a listener sets the same text again.
    if (text == text_) return;
    text_ = std::move(text);
    onValueChanged.Invoke(text_);
}

void InputField::SetText(std::string_view text) {
    Apply(Filter(text, contentType_, characterLimit_));
}

void InputField::SetTextWithoutNotify(std::string_view text) {
    text_ = Filter(text, contentType_, characterLimit_);
}

void InputField::SetContentType(InputContentType type) {
    contentType_ = type;
    // Text the new type forbids is dropped without onValueChanged: "a12" becomes "12" on a change
    // to IntegerNumber.
    text_ = Filter(text_, contentType_, characterLimit_);
}

void InputField::SetInteractable(bool on) {
    interactable_ = on;
    if (!on) DeactivateInputField();
}

InputField* InputField::Focused() {
    // Focus is not stored in the field but derived from the event system's single selected object,
    // so two objects cannot hold it at once.
    EventSystem* events = EventSystem::Current();
    GameObject* selected = events ? events->SelectedObject() : nullptr;
    return selected ? selected->GetComponent<InputField>() : nullptr;
}

bool InputField::IsFocused() const { return Focused() == this; }

void InputField::ActivateInputField() {
    if (!IsActiveAndEnabled() || !interactable_ || !GroupEffectOn(GetGameObject()).interactable)
        return;
    if (EventSystem* events = EventSystem::Current()) {
        InputField* previous = Focused();
        // Leaves before the deactivation below, so a press inside the field being edited does not
        // raise onEndEdit.
        if (previous == this) return;
        // Must precede the new selection, because DeactivateInputField does nothing once its field
        // has lost the focus.
        if (previous) previous->DeactivateInputField();
        events->SetSelectedObject(&GetGameObject());
    }
}

void InputField::DeactivateInputField() {
    // Limits onEndEdit to one call per edit, and guarantees a live event system for the next line.
    if (!IsFocused()) return;
    // Cleared before the event, so a listener can activate another field without having its
    // selection overwritten.
    EventSystem::Current()->SetSelectedObject(nullptr);
    onEndEdit.Invoke(text_);
}

bool InputField::HandlesPointer(PointerEventType type) const {
    return type == PointerEventType::PointerDown;
}

void InputField::OnPointerEvent(PointerEventType type, const PointerEventData&) {
    if (type != PointerEventType::PointerDown) return;
    // The stamp lets Update tell this press from one elsewhere; without it, the press that focuses
    // the field would end the editing in the same frame.
    if (Runtime* runtime = Runtime::TryCurrent()) pressFrame_ = runtime->Time().FrameCount();
    ActivateInputField();
}

void InputField::Update() {
    if (!IsFocused()) return;
    Runtime& runtime = Runtime::Current();
    const Input& input = runtime.GetInput();
    // Any press elsewhere ends the editing, a press on another UI element included.
    if (input.ButtonDown(PointerLayer::Ui) && pressFrame_ != runtime.Time().FrameCount()) {
        DeactivateInputField();
        return;
    }
    // Edited as a copy so that a backspace and typed characters in one frame raise a single change
    // event: "ab" with Backspace and "c" goes straight to "ac".
    std::string text = text_;
    if (input.GetKeyDown(KeyCode::Backspace)) EraseLastCodePoint(text);
    // Characters are checked as if typed at the end of the text, one after another.
    text = Filter(text + input.InputString(), contentType_, characterLimit_);
    Apply(std::move(text));
    // Checked after the text is applied, so characters typed in the same frame reach onEndEdit.
    // Escape keeps the typed text just as Return does.
    if (input.GetKeyDown(KeyCode::Return) || input.GetKeyDown(KeyCode::Escape))
        DeactivateInputField();
}

void InputField::OnDisable() {
    Graphic::OnDisable();
    // Gives up the selection, which would otherwise stay on a disabled field, and reports the end
    // of the edit.
    DeactivateInputField();
}

}  // namespace engine
