// The strict JSON check: the grammar as the library reads it, plus what a strict reader needs
// on top (no NUL, no byte-order mark, finite numbers) and the rules the caller chooses.
#include "platform/serial/strict_json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::IsStrictJson;
using engine::StrictJsonRules;

// Runs the strict JSON check over short texts, each paired with a set of rules and the expected
// verdict. Two rule sets are shared by the rows: one accepts any kind of value, the other demands
// an object, unique names and shallow nesting. A separate test hands over extremely deep input,
// which the depth rule alone has to refuse.
struct StrictCase {
    const char* label;
    // A std::string and not a character pointer, because one row contains a NUL that has to count
    // as part of the text.
    std::string text;
    StrictJsonRules rules;
    bool valid;
};

constexpr StrictJsonRules kAny{.maxDepth = 64, .uniqueNames = false, .objectOnly = false};
// A depth of 3 is just enough for {"a":{"b":[1]}}: two objects and one array. Putting another
// array inside, empty or not, makes four levels and is refused.
constexpr StrictJsonRules kObjects{.maxDepth = 3, .uniqueNames = true, .objectOnly = true};

TEST(StrictJson, FollowsTheGrammarAndTheChosenRules) {
    // Names are compared within one object only, so "a" inside "a" is fine, while a second "a"
    // after a nested object has closed is still a repeat. 1e309 fails because the largest double
    // is about 1.8e308.
    const std::vector<StrictCase> cases = {
        {"any value", "[1,\"a\",null]", kAny, true},
        {"a number alone", " 7 ", kAny, true},
        {"an array where an object is asked for", "[]", kObjects, false},
        {"a number where an object is asked for", "7", kObjects, false},
        {"an object", R"({"a":{"b":[1]}})", kObjects, true},
        {"the outermost value counts as one level", R"({"a":{"b":[[1]]}})", kObjects, false},
        {"an empty innermost level counts too", R"({"a":{"b":[[]]}})", kObjects, false},
        {"a repeated name", R"({"a":1,"a":2})", kObjects, false},
        {"a repeated name allowed", R"({"a":1,"a":2})", kAny, true},
        {"names repeated only across objects", R"({"a":{"a":1},"b":{"a":2}})", kObjects, true},
        {"a repeated name after a nested object", R"({"a":{"b":1},"b":2,"a":3})", kObjects, false},
        {"a number beyond a double", "[1e309]", kAny, false},
        {"a NUL after the text", std::string("[1]\0", 4), kAny, false},
        {"a byte-order mark", "\xEF\xBB\xBF[1]", kAny, false},
        {"text after the value", "[1] 2", kAny, false},
        {"nothing", "", kAny, false},
        {"comments are not JSON", "[1] // x", kAny, false},
        {"ill-formed UTF-8", "[\"\xFF\"]", kAny, false},
    };
    // Uses EXPECT, so one wrong verdict does not hide the rest; the label tells which row failed.
    for (const StrictCase& c : cases) EXPECT_EQ(IsStrictJson(c.text, c.rules), c.valid) << c.label;
}

TEST(StrictJson, AHugeNestingIsRefusedWithoutGoingDeep) {
    // The brackets match and the text is well formed, so only the depth limit of 64 can refuse it.
    // A reader that recursed through all million levels could exhaust the stack first.
    const std::string deep = std::string(1000000, '[') + std::string(1000000, ']');
    EXPECT_FALSE(IsStrictJson(deep, kAny));
}

}  // namespace
