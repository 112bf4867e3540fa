// Checks of collector request bodies and content types.
#include "tools/collector/event_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace collector {
namespace {

// Runs CheckEventRequest over a table of content types, transfer encodings and bodies, with one
// named test for each row. An accepted row must give an event object and an empty reason; a
// refused one must give a null event and a reason containing the row's text. A separate test
// checks that an accepted event dumps back to the text it was sent as.
struct BodyCase {
    // Becomes part of the test's name, so it has to be unique in the table and made of letters and
    // digits, without spaces.
    const char* name;
    // No value means that the header was not sent, which is refused with a reason of its own.
    std::optional<std::string> contentType;
    bool chunked;
    // A std::string and not a C string, because some bodies contain NUL bytes.
    std::string body;
    bool ok;
    const char* reasonPart;  // a piece of the refusal text
};

// Nested(2) is "[[]]": `depth` arrays, the innermost one empty.
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }
// NestedAroundOne(2) is "[[1]]", so the innermost array holds a value.
std::string NestedAroundOne(int depth) {
    return std::string(depth, '[') + "1" + std::string(depth, ']');
}

// Depth adds up as 1 array + 1 event + 62 nested = 64, accepted, while 63 nested make 65, refused.
// The NUL rows pass explicit lengths, 14 and 10, since a plain literal would end at the NUL; the
// first would then be a valid body. 1e400 is beyond the range of a double and refused, but 1e-400
// merely rounds to zero. A member name may recur in sibling objects, not within one object.
const BodyCase kBodyCases[] = {
    {"OneEvent", "application/json", false, R"([{"name":"level_start","session_length":42}])", true,
     ""},
    {"EmptyEventObject", "application/json", false, "[{}]", true, ""},
    {"CharsetUtf8", "application/json; charset=UTF-8", false, R"([{"a":1}])", true, ""},
    {"MediaTypeLetterCase", "Application/JSON", false, R"([{"a":1}])", true, ""},
    {"SpacesAroundJson", "application/json", false, " \n[ {\"a\" : 1} ]\n", true, ""},
    {"EmptyArray", "application/json", false, "[]", false, "exactly one event, got 0"},
    {"TwoEvents", "application/json", false, R"([{"a":1},{"a":2}])", false,
     "exactly one event, got 2"},
    {"NotJson", "application/json", false, "name=level_start", false, "not JSON"},
    {"TruncatedJson", "application/json", false, R"([{"a":1})", false, "not JSON"},
    {"TrailingText", "application/json", false, R"([{"a":1}] x)", false, "not JSON"},
    {"ObjectInsteadOfArray", "application/json", false, R"({"name":"level_start"})", false,
     "array of one event, got object"},
    {"ArrayOfString", "application/json", false, R"(["level_start"])", false,
     "must be a JSON object, got string"},
    {"ArrayOfArray", "application/json", false, R"([[{"a":1}]])", false,
     "must be a JSON object, got array"},
    {"EmptyBody", "application/json", false, "", false, "body is empty"},
    {"ByteOrderMark", "application/json", false, "\xEF\xBB\xBF[{\"a\":1}]", false,
     "byte-order mark"},
    {"InvalidUtf8InString", "application/json", false, "[{\"a\":\"\xC3\x28\"}]", false, "not JSON"},
    {"DuplicateMember", "application/json", false, R"([{"name":"a","name":"b"}])", false,
     "duplicate member name \"name\""},
    {"DuplicateInsideData", "application/json", false, R"([{"data":{"level":"01","level":"02"}}])",
     false, "duplicate member name \"level\""},
    {"SameNameInSiblingObjects", "application/json", false,
     R"([{"data":{"level":"01"},"custom_variable":{"level":"02"}}])", true, ""},
    {"TooDeep", "application/json", false, "[{\"a\":" + Nested(80) + "}]", false, "nested deeper"},
    // 64 arrays and objects open at once, the body's array and the event among them; an empty
    // innermost one counts like a filled one.
    {"DeepestEmpty", "application/json", false, "[{\"a\":" + Nested(62) + "}]", true, ""},
    {"DeepestFilled", "application/json", false, "[{\"a\":" + NestedAroundOne(62) + "}]", true, ""},
    {"OneTooDeepEmpty", "application/json", false, "[{\"a\":" + Nested(63) + "}]", false,
     "nested deeper than 64"},
    {"OneTooDeepFilled", "application/json", false, "[{\"a\":" + NestedAroundOne(63) + "}]", false,
     "nested deeper than 64"},
    {"NumberBeyondDouble", "application/json", false, R"([{"a":1e400}])", false, "number overflow"},
    {"NegativeNumberBeyondDouble", "application/json", false, R"([{"a":-1e400}])", false,
     "number overflow"},
    {"TinyNumberIsZero", "application/json", false, R"([{"a":1e-400}])", true, ""},
    {"NulAfterTheArray", "application/json", false, std::string("[{\"a\":1}]\0junk", 14), false,
     "NUL byte"},
    {"NulInsideTheArray", "application/json", false, std::string("[{\"a\":1}\0]", 10), false,
     "NUL byte"},
    {"WrongContentType", "text/plain", false, R"([{"a":1}])", false, "expected application/json"},
    {"FormContentType", "application/x-www-form-urlencoded", false, R"([{"a":1}])", false,
     "expected application/json"},
    {"JsonLookalike", "application/jsonp", false, R"([{"a":1}])", false,
     "expected application/json"},
    {"OtherCharset", "application/json; charset=latin1", false, R"([{"a":1}])", false,
     "expected application/json"},
    {"MissingContentType", std::nullopt, false, R"([{"a":1}])", false, "missing Content-Type"},
    {"Chunked", "application/json", true, R"([{"a":1}])", false, "chunked"},
};

class BodyCheck : public ::testing::TestWithParam<BodyCase> {};

TEST_P(BodyCheck, AcceptsOnlyOneEventObjectAsJson) {
    const BodyCase& c = GetParam();
    // Chunking is passed as a flag beside the complete body, so that row can use a valid event and
    // still expect a refusal.
    const EventCheck check = CheckEventRequest(c.contentType, c.chunked, c.body);
    EXPECT_EQ(check.ok, c.ok) << check.reason;
    if (c.ok) {
        EXPECT_TRUE(check.reason.empty());
        EXPECT_TRUE(check.event.is_object());
    } else {
        EXPECT_NE(check.reason.find(c.reasonPart), std::string::npos) << check.reason;
        // Holds even where the JSON itself parsed, as with two events, so a refusal never hands
        // over a partly checked event.
        EXPECT_TRUE(check.event.is_null());
    }
}

// Names each test after its row; the default would be a bare index, which says little when one
// fails.
INSTANTIATE_TEST_SUITE_P(Cases, BodyCheck, ::testing::ValuesIn(kBodyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EventCheck, KeepsTheEventWithItsMemberOrderAndValues) {
    // In these raw strings the backslashes belong to the JSON, so the device value carries an
    // escaped quote, backslash and line break.
    const std::string body =
        R"([{"game_version":"1.2","name":"level_start","session_length":42,)"
        R"("device":"quote \" backslash \\ newline \n","data":{"level":"03","game_count":7}}])";
    const EventCheck check = CheckEventRequest("application/json", false, body);
    ASSERT_TRUE(check.ok) << check.reason;
    // The expected text is the body without its outer brackets. "name" stands before "device", so
    // sorted members would fail here, and "03" has to stay a string with its leading zero.
    EXPECT_EQ(
        check.event.dump(),
        R"({"game_version":"1.2","name":"level_start","session_length":42,)"
        R"("device":"quote \" backslash \\ newline \n","data":{"level":"03","game_count":7}})");
}

}  // namespace
}  // namespace collector
