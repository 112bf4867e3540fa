// JSON text pieces of analytics records: string escapes, UTF-8 repair, numbers, and the object
// texts built from analytics maps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "analytics/analytics_value.h"
#include "analytics/event_line_check.h"
#include "analytics/json_object.h"
#include "analytics/json_text.h"
#include "analytics/kiv_tools.h"
#include "platform/log/log.h"

namespace analytics {
namespace {

// Shared by the escape test and the UTF-8 repair test.
struct EscapeCase {
    const char* label;
    std::string input;
    std::string expected;  // the JSON string, quotes included
};

TEST(RecordJsonText, EscapesQuotesBackslashesAndControlCharacters) {
    const EscapeCase cases[] = {
        {"plain", "level 03", R"("level 03")"},
        {"empty", "", R"("")"},
        {"quote", R"(say "hi")", R"("say \"hi\"")"},
        {"backslash", R"(C:\games)", R"("C:\\games")"},
        {"line feed", "a\nb", R"("a\nb")"},
        {"carriage return", "a\rb", R"("a\rb")"},
        {"tab", "a\tb", R"("a\tb")"},
        {"nul", std::string("a\0b", 3), R"("a\u0000b")"},
        {"backspace and form feed", "\b\f", R"("\u0008\u000c")"},
        {"unit separator", "\x1f", R"("\u001f")"},
        {"space and delete pass", " \x7f", "\" \x7f\""},
        {"slash passes", "a/b", R"("a/b")"},
        {"two-byte UTF-8", "caf\xC3\xA9", "\"caf\xC3\xA9\""},
        {"four-byte UTF-8", "\xF0\x9F\xA6\x8A", "\"\xF0\x9F\xA6\x8A\""},
        {"line separator passes", "\xE2\x80\xA8", "\"\xE2\x80\xA8\""},
    };
    for (const auto& c : cases) {
        const std::string text = json::QuoteString(c.input);
        EXPECT_EQ(text, c.expected) << c.label;
        // The round trip through an independent parser shows that the escapes carry the original
        // bytes.
        EXPECT_EQ(nlohmann::json::parse(text).get<std::string>(), c.input) << c.label;
    }
}

TEST(RecordJsonText, ReplacesEachIllFormedUtf8PartWithOneReplacementCharacter) {
    const std::string fffd = "\xEF\xBF\xBD";
    // Here the expected text has no quotes; they are added below. A sequence that starts well but
    // is cut short counts as one part: E2 82 before "z" gives one replacement. Where the second
    // byte is not allowed after the first, each byte counts alone: E0 80 AF gives three and F4 90
    // 80 80 gives four. The byte that breaks a sequence is kept if it is good, like the "(" after
    // C3.
    const EscapeCase cases[] = {
        {"stray continuation", "a\x80z", "a" + fffd + "z"},
        {"lone lead at end", "a\xC3", "a" + fffd},
        {"truncated three-byte", "\xE2\x82z", fffd + "z"},
        {"overlong two-byte", "\xC0\xAF", fffd + fffd},
        {"overlong three-byte", "\xE0\x80\xAF", fffd + fffd + fffd},
        {"encoded surrogate", "\xED\xA0\x80", fffd + fffd + fffd},
        {"above U+10FFFF", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
        {"invalid byte FF", "\xFF", fffd},
        {"good after bad", "\xC3(\xC3\xA9", fffd + "(\xC3\xA9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(json::RepairUtf8(c.input), c.expected) << c.label;
        const std::string quoted = json::QuoteString(c.input);
        // Quoting must repair in the same way as RepairUtf8, or names and values would treat the
        // same bytes differently.
        EXPECT_EQ(quoted, "\"" + c.expected + "\"") << c.label;
        EXPECT_TRUE(nlohmann::json::accept(quoted)) << c.label;
    }
}

TEST(RecordJsonText, NumbersUseAPointAndTheShortestExactForm) {
    EXPECT_EQ(json::IntegerText(7), "7");
    EXPECT_EQ(json::IntegerText(-2147483648LL), "-2147483648");
    EXPECT_EQ(json::NumberText(0.1), "0.1");
    EXPECT_EQ(json::NumberText(3.0), "3");
    EXPECT_EQ(json::NumberText(-2.5), "-2.5");
    // The float must be formatted as a float: widened to double first, 0.1f would print as
    // 0.10000000149011612.
    EXPECT_EQ(json::NumberText(0.1f), "0.1");
    EXPECT_EQ(json::NumberText(1e20), "1e+20");
    // JSON has no notation for NaN or infinity, so there is no number text and the caller has to
    // choose a substitute.
    EXPECT_EQ(json::NumberText(std::nan("")), std::nullopt);
    EXPECT_EQ(json::NumberText(std::numeric_limits<double>::infinity()), std::nullopt);
    EXPECT_EQ(json::NumberText(-std::numeric_limits<float>::infinity()), std::nullopt);
}

TEST(RecordJsonText, ValuesKeepTheirOwnType) {
    // A text literal must never turn into a boolean, nor a float into a double's long digits.
    AnalyticsMap map{{"s", "fox"}, {"b", true}, {"i", 7}, {"l", 7LL}, {"f", 0.1f}, {"d", 0.25}};
    // A literal is a const char*, which C++ converts to bool more readily than to std::string, so
    // the text case needs care in the value type.
    EXPECT_TRUE(std::holds_alternative<std::string>(*map.Find("s")));
    EXPECT_TRUE(std::holds_alternative<bool>(*map.Find("b")));
    EXPECT_TRUE(std::holds_alternative<std::int32_t>(*map.Find("i")));
    EXPECT_TRUE(std::holds_alternative<std::int64_t>(*map.Find("l")));
    EXPECT_TRUE(std::holds_alternative<float>(*map.Find("f")));
    EXPECT_TRUE(std::holds_alternative<double>(*map.Find("d")));
}

TEST(RecordJsonText, MapsKeepInsertionOrderAndReplaceInPlace) {
    AnalyticsMap map{{"zeta", 1}, {"alpha", 2}};
    // Setting an existing key changes its value but not its place: "zeta" stays first, now with 3,
    // while the new "mid" goes to the end.
    map.Set("zeta", 3);
    map.Set("mid", 4);
    EXPECT_EQ(KivTools::ConvertDictionaryToJson(map, std::nullopt, std::nullopt),
              R"({"zeta":3,"alpha":2,"mid":4})");
}

TEST(RecordJsonText, RendersEveryKindOfValue) {
    // Two results are easy to mix up: an empty value is written as the text "", while NaN and
    // infinity are written as JSON null. 8589934592 is 2 to the power 33, so it would not survive
    // a 32-bit path.
    const AnalyticsMap map{{"null", std::monostate{}},
                           {"text", "say \"hi\"\n"},
                           {"yes", true},
                           {"no", false},
                           {"int", 7},
                           {"negative", -3},
                           {"long", 8589934592LL},
                           {"float", 2.5f},
                           {"double", 0.125},
                           {"nan", std::nan("")},
                           {"inf", std::numeric_limits<float>::infinity()}};
    const std::string text = KivTools::ConvertDictionaryToJson(map, std::nullopt, std::nullopt);
    EXPECT_EQ(text,
              R"({"null":"","text":"say \"hi\"\n","yes":true,"no":false,"int":7,"negative":-3,)"
              R"("long":8589934592,"float":2.5,"double":0.125,"nan":null,"inf":null})");
    const auto parsed = nlohmann::json::parse(text);
    EXPECT_EQ(parsed["text"], "say \"hi\"\n");
    EXPECT_EQ(parsed["long"], 8589934592LL);
}

TEST(RecordJsonText, EmptyMapGivesAnEmptyObject) {
    EXPECT_EQ(KivTools::ConvertDictionaryToJson({}, std::nullopt, std::nullopt), "{}");
    // With no members before it, the first nested object must be written without a leading comma.
    EXPECT_EQ(KivTools::ConvertDictionaryToJson({}, "{\"a\":1}", "{}"),
              R"({"data":{"a":1},"custom_variable":{}})");
}

struct NestedCase {
    const char* label;
    std::optional<std::string> nested;
    bool present;
};

TEST(RecordJsonText, NestedObjectsOnlyWhenTheyLookLikeObjects) {
    // The rule looks at the ends only: the text must start with { and end with } and hold at least
    // those two characters, hence the lone-brace case. Nothing between them is parsed, so "{not
    // json}" is written as it stands, and callers must supply valid JSON to get a valid record.
    const NestedCase cases[] = {
        {"null", std::nullopt, false},
        {"empty", "", false},
        {"array", "[]", false},
        {"lone brace", "{", false},
        {"closing brace only", "}", false},
        {"leading space", " {}", false},
        {"empty object", "{}", true},
        {"object", R"({"level":"03"})", true},
        {"unparsed between braces", "{not json}", true},
    };
    const AnalyticsMap base{{"name", "x"}};
    for (const auto& c : cases) {
        // The two nested texts are tried one at a time, to show that both follow the same rule and
        // that neither depends on the other.
        const std::string withData =
            KivTools::ConvertDictionaryToJson(base, c.nested, std::nullopt);
        const std::string withCustom =
            KivTools::ConvertDictionaryToJson(base, std::nullopt, c.nested);
        if (c.present) {
            EXPECT_EQ(withData, R"({"name":"x","data":)" + *c.nested + "}") << c.label;
            EXPECT_EQ(withCustom, R"({"name":"x","custom_variable":)" + *c.nested + "}") << c.label;
        } else {
            EXPECT_EQ(withData, R"({"name":"x"})") << c.label;
            EXPECT_EQ(withCustom, R"({"name":"x"})") << c.label;
        }
    }
}

TEST(RecordJsonText, DataComesBeforeCustomVariables) {
    EXPECT_EQ(KivTools::ConvertDictionaryToJson({{"a", 1}}, R"({"d":1})", R"({"c":2})"),
              R"({"a":1,"data":{"d":1},"custom_variable":{"c":2}})");
}

TEST(RecordJsonText, NestedTextStaysOnOneLine) {
    // A raw line break would split the record into two broken lines of the event file.
    const std::string text =
        KivTools::ConvertDictionaryToJson({}, "{\n\"a\":1\r\n}", "{\"b\":\"\xC3\"}");
    // Between JSON tokens a line break is mere white space, so taking it out leaves the meaning
    // unchanged, as the parse below confirms.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    const auto parsed = nlohmann::json::parse(text);
    EXPECT_EQ(parsed["data"]["a"], 1);
    // Nested text gets the same UTF-8 repair as names and values: the cut-off byte C3 arrives as
    // U+FFFD.
    EXPECT_EQ(parsed["custom_variable"]["b"], "\xEF\xBF\xBD");
}

TEST(RecordJsonText, CustomVariablePairsAreNumberedTexts) {
    // The entry at position i, counted from 0, becomes two members, ci_key and ci_val. The value
    // is text whatever its type was, so 3 becomes "3".
    EXPECT_EQ(KivTools::ConvertDictionaryToCustomVarJson({{"skin", "fox"}, {"lives", 3}}),
              R"({"c0_key":"skin","c0_val":"fox","c1_key":"lives","c1_val":"3"})");
    EXPECT_EQ(KivTools::ConvertDictionaryToCustomVarJson({}), "{}");
    const std::string text = KivTools::ConvertDictionaryToCustomVarJson({{"on", true},
                                                                         {"off", false},
                                                                         {"none", std::monostate{}},
                                                                         {"ratio", 0.5},
                                                                         {"nan", std::nan("")},
                                                                         {"quote", "a\"b"}});
    // Values are spelled differently here than in a normal record: booleans are "True" and
    // "False", and NaN is the text "NaN" where a record would have null. An empty value is "" in
    // both.
    EXPECT_EQ(text, R"({"c0_key":"on","c0_val":"True","c1_key":"off","c1_val":"False",)"
                    R"("c2_key":"none","c2_val":"","c3_key":"ratio","c3_val":"0.5",)"
                    R"("c4_key":"nan","c4_val":"NaN","c5_key":"quote","c5_val":"a\"b"})");
    EXPECT_TRUE(nlohmann::json::accept(text));
}

}  // namespace
}  // namespace analytics

namespace analytics {
namespace {

// One object to write: its members, an optional text for the nested data, and the exact result. No
// custom variables take part.
struct NameCase {
    const char* label;
    AnalyticsMap members;
    std::optional<std::string> data;
    std::string expected;
    bool renames;  // an error line names a renamed member
};

TEST(RecordJsonText, MemberNamesStayUniqueWhenRepairOrNestingWouldRepeatOne) {
    const std::string fffd = "\xEF\xBF\xBD";
    // Names that need no repair are claimed first, whatever their position; repaired names then
    // follow in order and take ~2, ~3 and so on when theirs is gone. In the skipped-suffix case
    // the first entry gets the plain repaired name, the second finds that taken and ~2 held by the
    // third, and so becomes ~3. "data" is reserved only when a nested data text is really written.
    const NameCase cases[] = {
        {"one repaired name", {{"a\xFF", 1}}, std::nullopt, "{\"a" + fffd + "\":1}", false},
        {"two ill-formed names that read alike",
         {{"a\xFF", 1}, {"a\xFE", 2}},
         std::nullopt,
         "{\"a" + fffd + "\":1,\"a" + fffd + "~2\":2}",
         true},
        {"a well-formed name keeps it, even when it comes later",
         {{"a\xFF", 1}, {"a" + fffd, 2}},
         std::nullopt,
         "{\"a" + fffd + "~2\":1,\"a" + fffd + "\":2}",
         true},
        {"a suffix already taken is skipped",
         {{"a\xFF", 1}, {"a\xFE", 2}, {"a" + fffd + "~2", 3}},
         std::nullopt,
         "{\"a" + fffd + "\":1,\"a" + fffd + "~3\":2,\"a" + fffd + "~2\":3}",
         true},
        {"a key named like the nested object written after it",
         {{"data", 1}},
         R"({"level":"03"})",
         R"({"data~2":1,"data":{"level":"03"}})",
         true},
        {"a key named data without a nested text",
         {{"data", 1}},
         std::nullopt,
         R"({"data":1})",
         false},
        {"well-formed UTF-8 names pass",
         {{"caf\xC3\xA9", 1}, {"cafe", 2}},
         std::nullopt,
         "{\"caf\xC3\xA9\":1,\"cafe\":2}",
         false},
    };
    for (const NameCase& c : cases) {
        // A new capture for each case, so an error logged by an earlier one cannot satisfy or
        // spoil this check.
        engine::LogCapture log;
        const std::string text = json::WriteObject(c.members, c.data, std::nullopt);
        EXPECT_EQ(text, c.expected) << c.label;
        EXPECT_TRUE(IsEventLine(text)) << c.label << ": " << text;
        // Checked in both directions: a rename must be reported, while a repair without a clash,
        // as in the first case, must stay silent.
        EXPECT_EQ(log.Contains(engine::LogLevel::Error, "is already taken in its object"),
                  c.renames)
            << c.label;
    }
}

TEST(RecordJsonText, TheRenamedKeyIsNamedInTheError) {
    engine::LogCapture log;
    // The returned text is not needed; the call is made for its log. FF and C0 both repair to
    // U+FFFD, so the second name clashes with the first.
    KivTools::ConvertDictionaryToJson({{"lvl\xFF", 1}, {"lvl\xC0", 2}}, std::nullopt, std::nullopt);
    // The message shows the repaired name, not the raw bytes, so the log itself stays valid UTF-8.
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "'lvl\xEF\xBF\xBD' is already taken in its object"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "written as 'lvl\xEF\xBF\xBD~2'"));
}

}  // namespace
}  // namespace analytics
