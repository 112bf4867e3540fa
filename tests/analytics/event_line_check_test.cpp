// The event-line check: it passes exactly the lines the collector takes and stores, so a line
// the collector would refuse at every retry is never posted. Each case is also put to the
// local collector's own request check (linked in when the build has it), as the body the
// collector client makes of the line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/event_line_check.h"
#include "analytics/kiv_analytics_api.h"

#include "tools/collector/event_check.h"

namespace analytics {
namespace {

// Runs one table of lines through IsEventLine, first against the verdict written beside each line,
// then against the collector's own check of the request body built from the line. The label is
// what a failure prints, and the line is a std::string so that it can carry NUL bytes. A generated
// object with thousands of members covers duplicate names at a size the table does not reach.
struct LineCase {
    const char* label;
    std::string line;
    bool valid;
};

// Nested arrays, depth brackets on each side of inner. With the object around them, 62 arrays make
// 63 levels, the deepest line that passes, and 63 arrays make 64, which is refused. A number
// inside adds no level, so the filled and the empty innermost array share the same limit.
std::string Arrays(int depth, const std::string& inner = "") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

const std::vector<LineCase>& Cases() {
    // Lines with a NUL are built with an explicit length, because a plain literal would end at the
    // first NUL: the 8 bytes of "NUL after the object" would shrink to the valid 7-byte {"a":1}
    // and the case would test nothing.
    static const std::vector<LineCase> cases = {
        {"empty object", "{}", true},
        {"event", R"({"name":"level_start","session_length":42,"data":{"level":"03"}})", true},
        {"white space around", " \t{\"a\":1}\r ", true},
        {"all value kinds", R"({"s":"\u00e9\"\\","n":null,"t":true,"f":false,"a":[1,-2.5e+3,0]})",
         true},
        {"surrogate pair", R"({"pair":"\ud83d\ude00"})", true},
        {"raw UTF-8", "{\"a\":\"caf\xc3\xa9 \xf0\x9f\xa6\x8a\"}", true},
        {"same name in sibling objects", R"({"d":{"level":1},"c":{"level":2}})", true},
        {"tiny number reads as zero", R"({"a":1e-400})", true},
        {"integer beyond 64 bits reads as a double", R"({"a":123456789012345678901234567890})",
         true},
        {"largest double", R"({"a":1.7976931348623157e308})", true},
        {"deepest, empty innermost", "{\"a\":" + Arrays(62) + "}", true},
        {"deepest, filled innermost", "{\"a\":" + Arrays(62, "1") + "}", true},

        {"nothing", "", false},
        {"only white space", "  ", false},
        {"not an object", "[{\"a\":1}]", false},
        {"a string", R"("text")", false},
        {"two objects", R"({"a":1}{"b":2})", false},
        {"two objects in a list", R"({"a":1},{"b":2})", false},
        {"closing bracket after", R"({"a":1}])", false},
        {"torn", R"({"name":"b","sess)", false},
        {"trailing comma", R"({"a":1,})", false},
        {"leading zero", R"({"a":01})", false},
        {"raw line break in a string", "{\"a\":\"x\ny\"}", false},
        {"lone surrogate", R"({"a":"\ud83d"})", false},
        {"truncated UTF-8", "{\"a\":\"\xc3\"}", false},
        {"overlong UTF-8", "{\"a\":\"\xc0\xaf\"}", false},
        {"number beyond a double", R"({"a":1e400})", false},
        {"negative number beyond a double", R"({"a":-1e400})", false},
        {"NUL after the object", std::string("{\"a\":1}\0", 8), false},
        {"NUL and text after the object", std::string("{\"a\":1}\0{\"b\":2}", 15), false},
        {"NUL inside a string", std::string("{\"a\":\"x\0y\"}", 11), false},
        {"byte-order mark", "\xEF\xBB\xBF{\"a\":1}", false},
        {"duplicate name", R"({"name":"a","name":"b"})", false},
        {"duplicate name inside data", R"({"data":{"level":"01","level":"02"}})", false},
        {"one level too deep, empty innermost", "{\"a\":" + Arrays(63) + "}", false},
        {"one level too deep, filled innermost", "{\"a\":" + Arrays(63, "1") + "}", false},
        {"far too deep", "{\"a\":" + Arrays(100000) + "}", false},
    };
    return cases;
}

TEST(EventLineCheck, PassesOnlyLinesTheCollectorCanStore) {
    for (const LineCase& c : Cases()) EXPECT_EQ(IsEventLine(c.line), c.valid) << c.label;
}

TEST(EventLineCheck, EveryDuplicateIsFoundInAnObjectOfManyMembers) {
    std::string line = "{";
    // Each member ends in a comma, so the text is open until a last member and the closing brace
    // are appended.
    for (int i = 0; i < 5000; ++i) line += "\"k" + std::to_string(i) + "\":" + "1,";
    std::string unique = line + "\"last\":1}";
    EXPECT_TRUE(IsEventLine(unique));
    // The first k4321 lies 678 members before its repeat, so comparing only neighbouring names
    // would miss it.
    EXPECT_FALSE(IsEventLine(line + "\"k4321\":1}"));
}

TEST(EventLineCheck, AgreesWithTheCollectorOnEveryCase) {
    for (const LineCase& c : Cases()) {
        const engine::HttpRequest request = KivAnalyticsAPI::BuildRequest("https://h/p", c.line);
        // The collector's answer is compared with IsEventLine, not with the table, so a failure
        // here means the two checks have drifted apart, and the reason printed is the collector's.
        const collector::EventCheck check =
            collector::CheckEventRequest("application/json", false, request.body);
        EXPECT_EQ(check.ok, IsEventLine(c.line)) << c.label << ": " << check.reason;
    }
}

}  // namespace
}  // namespace analytics
