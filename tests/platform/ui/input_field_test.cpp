// Text fields: what each content type accepts, focus by pointer, typing, and the events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/runtime.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui_rect.h"
#include "support/test_support.h"

namespace {

using engine::InputContentType;
using engine::InputField;

// Checks the text filter by itself, then drives two fields through a running runtime. The fixture
// places both fields, records the first one's events in two lists and steps a frame; its helpers
// feed pointer, text or key input and step again so that the fields react. The tests then compare
// text, focus and the recorded events. Focus is read through a static accessor as well as from
// each field, because the fields share it.
TEST(InputFieldFilter, KeepsWhatTheContentTypeAccepts) {
    struct Case {
        const char* text;
        InputContentType type;
        // Zero means no limit. A positive limit counts letters, not bytes: "été" has five bytes,
        // and a limit of 2 keeps "ét", which is three.
        int limit;
        const char* kept;
    };
    // A minus survives only as the first kept character, so "4-2" loses it and "--3" keeps one.
    // Standard text drops control characters such as tab and newline, and bytes that form no whole
    // UTF-8 sequence.
    const Case cases[] = {
        {"12", InputContentType::IntegerNumber, 0, "12"},
        {"-7", InputContentType::IntegerNumber, 0, "-7"},
        {"4-2", InputContentType::IntegerNumber, 0, "42"},
        {"--3", InputContentType::IntegerNumber, 0, "-3"},
        {"a1b2 3", InputContentType::IntegerNumber, 0, "123"},
        {"12345", InputContentType::IntegerNumber, 3, "123"},
        {"Niveau 3", InputContentType::Standard, 0, "Niveau 3"},
        {"tab\there\n", InputContentType::Standard, 0, "tabhere"},
        {"\xC3\xA9t\xC3\xA9", InputContentType::Standard, 2, "\xC3\xA9t"},  // "été", 2 letters
        {"ok\xC3", InputContentType::Standard, 0, "ok"},                    // cut sequence
        {"\xFF"
         "a",
         InputContentType::Standard, 0, "a"},  // stray byte
        {"", InputContentType::IntegerNumber, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InputField::Filter(c.text, c.type, c.limit), c.kept) << c.text;
}

class InputFieldTest : public ::testing::Test {
protected:
    InputFieldTest() {
        // The two areas share their x range but leave a gap from y 200 to 400, so (300, 150) hits
        // only `field` and (300, 450) only `other`.
        field = &Place("Level", {100.0f, 100.0f}, {500.0f, 200.0f});
        other = &Place("Other", {100.0f, 400.0f}, {500.0f, 500.0f});
        // Only `field` is subscribed; edits in `other` never reach the lists.
        field->onValueChanged.Subscribe([this](std::string t) { changes.push_back(t); });
        field->onEndEdit.Subscribe([this](std::string t) { ends.push_back(t); });
        Frame();
    }

    InputField& Place(const char* name, glm::vec2 min, glm::vec2 max) {
        engine::GameObject& o = rt.GetWorld().CreateObject(name);
        auto& rect = o.AddComponent<engine::UIRect>();
        // With both anchors at zero the offsets are plain pixel corners, whatever the screen size.
        rect.SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
        rect.SetOffsets(min, max);
        return o.AddComponent<InputField>();
    }
    void Frame() { rt.Step(1.0 / 60.0); }
    // Press and release get a frame each, so the runtime sees them as separate steps.
    void Tap(glm::vec2 p) {
        rt.GetInput().PointerDown(p);
        Frame();
        rt.GetInput().PointerUp(p);
        Frame();
    }
    void Type(const std::string& text) {
        rt.GetInput().TextInput(text);
        Frame();
    }
    void Key(engine::KeyCode key) {
        rt.GetInput().KeyDown(key);
        Frame();
        // The release is fed after the frame and waits for the next Step.
        rt.GetInput().KeyUp(key);
    }

    // Before the runtime: a field still focused when the runtime goes ends its edit then.
    std::vector<std::string> changes, ends;
    engine::Runtime rt{testing_support::Options()};
    InputField* field = nullptr;
    InputField* other = nullptr;
};

TEST_F(InputFieldTest, TypingNeedsTheFocusThatATapGives) {
    // Without focus the "5" is lost: it neither shows in the text nor appears in `changes`, which
    // begins with "1".
    Type("5");
    EXPECT_EQ(field->GetText(), "");
    Tap({300.0f, 150.0f});
    ASSERT_TRUE(field->IsFocused());
    EXPECT_EQ(InputField::Focused(), field);
    Type("1");
    Type("2");
    EXPECT_EQ(field->GetText(), "12");
    EXPECT_EQ(changes, (std::vector<std::string>{"1", "12"}));
    // Deleting is an edit like typing and raises onValueChanged with the shortened text.
    Key(engine::KeyCode::Backspace);
    EXPECT_EQ(field->GetText(), "1");
    EXPECT_EQ(changes.back(), "1");
}

TEST_F(InputFieldTest, IntegerFieldRefusesOtherCharactersWithoutAChange) {
    field->SetContentType(InputContentType::IntegerNumber);
    Tap({300.0f, 150.0f});
    Type("-");
    Type("x");
    // One chunk is filtered character by character: the 3 is kept, the minus no longer stands
    // first and is dropped, and a single event carries "-3".
    Type("3-");
    EXPECT_EQ(field->GetText(), "-3");
    EXPECT_EQ(changes, (std::vector<std::string>{"-", "-3"}));
}

TEST_F(InputFieldTest, FocusEndsWithATapElsewhereOrReturnAndMovesToTheTappedField) {
    Tap({300.0f, 150.0f});
    Type("ab");
    // One tap does both jobs: it ends the first edit, reporting the final text, and focuses the
    // other field.
    Tap({300.0f, 450.0f});
    EXPECT_FALSE(field->IsFocused());
    EXPECT_TRUE(other->IsFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"ab"}));
    Type("c");
    EXPECT_EQ(other->GetText(), "c");
    EXPECT_EQ(field->GetText(), "ab");
    Key(engine::KeyCode::Return);
    EXPECT_EQ(InputField::Focused(), nullptr);
    // A tap on empty screen focuses nothing.
    Tap({900.0f, 1500.0f});
    EXPECT_EQ(InputField::Focused(), nullptr);
}

TEST_F(InputFieldTest, SetTextValidatesAndNotifiesOnlyOnChange) {
    field->SetContentType(InputContentType::IntegerNumber);
    // The text is filtered, not parsed as a number, so the leading zero stays. Setting "07" again
    // changes nothing and raises no event.
    field->SetText("07a");
    EXPECT_EQ(field->GetText(), "07");
    field->SetText("07");
    field->SetTextWithoutNotify("9");
    EXPECT_EQ(field->GetText(), "9");
    EXPECT_EQ(changes, (std::vector<std::string>{"07"}));
}

TEST_F(InputFieldTest, NotInteractableOrInactiveFieldsTakeNoFocus) {
    field->SetInteractable(false);
    Tap({300.0f, 150.0f});
    EXPECT_FALSE(field->IsFocused());
    field->SetInteractable(true);
    Tap({300.0f, 150.0f});
    ASSERT_TRUE(field->IsFocused());
    // No frame is stepped before the checks, so the focus must go without waiting for one. The
    // refused first tap began no edit, which leaves one end event.
    field->GetGameObject().SetActive(false);
    EXPECT_EQ(InputField::Focused(), nullptr);
    EXPECT_EQ(ends.size(), 1u);
}

}  // namespace
