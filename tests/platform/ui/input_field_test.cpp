// The input field: its value-changed event fires on real changes only, and the integer
// content type accepts what a number can be while it is typed.
#include "platform/ui/input_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/game_object.h"

TEST(InputField, SetTextFiresTheValueChangedEventOnlyWhenTheTextChanges) {
    engine::GameObject object("Field");
    auto& field = object.AddComponent<engine::InputField>();
    std::vector<std::string> seen;
    field.onValueChanged.Subscribe([&seen](const std::string& t) { seen.push_back(t); });
    field.SetText("1");
    field.SetText("1");
    field.SetText("12");
    field.SetText("");
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "12", ""}));
    EXPECT_EQ(field.GetText(), "");
}

TEST(InputField, TheIntegerContentTypeAcceptsAnOptionalMinusAndDigits) {
    struct Case {
        const char* text;
        bool integer;
    };
    const Case cases[] = {
        {"", true},    {"-", true},    {"0", true},   {"42", true},  {"-7", true},
        {"4-", false}, {"4.5", false}, {" 4", false}, {"+4", false}, {"x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(engine::InputField::Accepts(engine::InputContentType::IntegerNumber, c.text),
                  c.integer);
        EXPECT_TRUE(engine::InputField::Accepts(engine::InputContentType::Standard, c.text));
    }
}
