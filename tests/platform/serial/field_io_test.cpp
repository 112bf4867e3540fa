// Reading and writing described fields: every field kind, the accepted spellings, and the
// place named by each problem.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "platform/scene/transform.h"
#include "platform/serial/json_fields.h"
#include "platform/serial/json_file.h"
#include "test_components.h"

using engine::FieldError;
using engine::GameObject;
using nlohmann::json;
using serial_test::Mode;
using serial_test::Mover;
using serial_test::Spawner;

namespace {

// Wraps Describe as the function that ReadFields and WriteFields both take, so one description
// serves both directions. The component is captured by reference and must outlive the returned
// function.
engine::DescribeFn Of(engine::Component& c) {
    return [&c](engine::FieldVisitor& f) { c.Describe(f); };
}

// Reads `text` into the spawner with the objects a, b (b carries a Mover) as ids.
struct ReadFixture {
    // Order matters: members are initialized from top to bottom, and `bMover` and `spawner` below
    // are created on `b` and `holder`, which must exist by then.
    GameObject a{"A"};
    GameObject b{"B"};
    GameObject holder{"holder"};
    Mover* bMover = &b.AddComponent<Mover>();
    Spawner& spawner = holder.AddComponent<Spawner>();
    engine::FieldReadOptions options;

    ReadFixture() {
        // The lambda holds `this`, so a fixture has to stay where it was built; a copy would look
        // up ids in the original's objects.
        options.findObject = [this](std::string_view id) -> GameObject* {
            if (id == "a") return &a;
            if (id == "b") return &b;
            // Null means that no object has this id. The reader turns it into a problem at the
            // field, as the "ghost" case below expects.
            return nullptr;
        };
    }
    void Read(const std::string& text) {
        // "/c" is put in front of every place named in a problem, and "Spawner" is the name used
        // when an unknown field is reported with the known ones.
        engine::ReadFields(json::parse(text), "/c", Of(spawner), options, {}, "Spawner");
    }
    // Returns the message instead of throwing, so that a table of cases can compare text. Only
    // FieldError is caught; another exception type escapes and fails the test.
    std::string Problem(const std::string& text) {
        try {
            Read(text);
        } catch (const FieldError& e) {
            return e.what();
        }
        return "no error";
    }
};

}  // namespace

TEST(FieldReader, ReadsEveryFieldKind) {
    ReadFixture fx;
    // A few spellings are deliberate: 2.0 is accepted as the integer 2 in "numbers", "mover" names
    // the object that carries the component, and null in "extras" is an empty reference that keeps
    // its place in the list.
    fx.Read(R"({"armed": true, "count": -4, "rate": 2.5, "label": "hi", "size": [1, 2],
                "color": [0.1, 0.2, 0.3, 0.4], "spin": [0, 0, 0.6, 0.8], "mode": "Hard",
                "target": "a", "mover": "b", "numbers": [3, 2.0],
                "route": [{"label": "x", "target": "b"}, {"wait": 3}],
                "extras": ["a", null], "settings": {"a": 9, "b": [1.5]}})");
    Spawner& s = fx.spawner;
    EXPECT_TRUE(s.armed);
    EXPECT_EQ(s.count, -4);
    EXPECT_FLOAT_EQ(s.rate, 2.5f);
    EXPECT_EQ(s.label, "hi");
    EXPECT_EQ(s.size, glm::vec2(1, 2));
    EXPECT_EQ(s.color, glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));
    // Four numbers are taken as x, y, z, w. 0.6 and 0.8 already make a unit quaternion (0.36 +
    // 0.64 = 1), so the expected values hold whether or not the reader normalizes.
    EXPECT_FLOAT_EQ(s.spin.z, 0.6f);
    EXPECT_FLOAT_EQ(s.spin.w, 0.8f);
    EXPECT_EQ(s.mode, Mode::Hard);
    EXPECT_EQ(s.target.Get(), &fx.a);
    EXPECT_EQ(s.mover.Get(), fx.bMover);
    EXPECT_EQ(s.numbers, (std::vector<int>{3, 2}));
    ASSERT_EQ(s.route.size(), 2u);
    EXPECT_EQ(s.route[0].label, "x");
    EXPECT_EQ(s.route[0].target.Get(), &fx.b);
    EXPECT_FLOAT_EQ(s.route[0].wait, 1.0f);  // left out: the element type's default
    EXPECT_FLOAT_EQ(s.route[1].wait, 3.0f);
    ASSERT_EQ(s.extras.size(), 2u);
    EXPECT_EQ(s.extras[0].Get(), &fx.a);
    EXPECT_FALSE(s.extras[1]);
    EXPECT_EQ(s.settings.a, 9);
    EXPECT_EQ(s.settings.b, (std::vector<float>{1.5f}));
}

TEST(FieldReader, AbsentMembersKeepTheirValuesAndListsAreReplacedWhole) {
    ReadFixture fx;
    fx.spawner.count = 12;
    fx.spawner.numbers = {9, 9, 9};
    fx.spawner.route = {serial_test::Waypoint{"old", {}, {}, 8.0f}};
    // "count" is absent and stays 12. Both lists shrink to one element, and the empty waypoint is
    // built from the type's defaults, so neither "old" nor 8 shows through from the element it
    // replaces.
    fx.Read(R"({"numbers": [1], "route": [{}]})");
    EXPECT_EQ(fx.spawner.count, 12);
    EXPECT_EQ(fx.spawner.numbers, (std::vector<int>{1}));
    ASSERT_EQ(fx.spawner.route.size(), 1u);
    EXPECT_EQ(fx.spawner.route[0].label, "");
    EXPECT_FLOAT_EQ(fx.spawner.route[0].wait, 1.0f);
}

TEST(FieldReader, RotationsAcceptEulerDegreesOrAQuaternion) {
    ReadFixture fx;
    fx.Read(R"({"spin": [0, 90, 0]})");
    glm::quat expected = engine::Transform::Euler(glm::vec3(0, 90, 0));
    // Compared within 1e-6 per component, since the conversion from degrees goes through float
    // trigonometry.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(
        glm::vec4(fx.spawner.spin.x, fx.spawner.spin.y, fx.spawner.spin.z, fx.spawner.spin.w),
        glm::vec4(expected.x, expected.y, expected.z, expected.w), 1e-6f)));
    fx.Read(R"({"spin": [0, 0, 0, 1]})");
    // The JSON has w last, while glm's constructor takes it first; both spell the identity
    // rotation.
    EXPECT_EQ(fx.spawner.spin, glm::quat(1, 0, 0, 0));
}

TEST(FieldReader, EnumsAcceptTheirNumberToo) {
    ReadFixture fx;
    fx.Read(R"({"mode": 2})");
    EXPECT_EQ(fx.spawner.mode, Mode::NextScene);
}

TEST(FieldReader, EachProblemNamesItsPlace) {
    struct Case {
        const char* data;
        // Searched for anywhere in the error text, so it may be only a part of it: the first case
        // stops after two of the known fields.
        const char* message;
    };
    // 3000000000 exceeds the int maximum of 2147483647. 4294967296 is 2^32, which would wrap to 0
    // and pass as Soft if it were narrowed before the range check. 3.0 counts as the integer 3 and
    // is then refused as a value. In the last case the key follows JSON Pointer escaping, with "/"
    // as "~1" and "~" as "~0", so a/b~ becomes a~1b~0.
    const Case cases[] = {
        {R"({"cuont": 1})", "/c/cuont: unknown field \"cuont\" (Spawner has: armed, count"},
        {R"({"count": "x"})", "/c/count: expected an integer, got \"x\""},
        {R"({"count": 2.5})", "/c/count: expected an integer, got 2.5"},
        {R"({"count": 3000000000})", "/c/count: 3000000000 is out of range for an integer"},
        {R"({"rate": "fast"})", "/c/rate: expected a number, got \"fast\""},
        {R"({"rate": 1e300})", "/c/rate: 1e+300 is out of range for a float"},
        {R"({"armed": 1})", "/c/armed: expected true or false, got 1"},
        {R"({"label": 5})", "/c/label: expected a string, got 5"},
        {R"({"size": [1, 2, 3]})",
         "/c/size: expected an array of 2 numbers, got an array of 3 values"},
        {R"({"color": [1, 2, "3", 4]})", "/c/color/2: expected a number, got \"3\""},
        {R"({"spin": [1, 2]})", "/c/spin: expected [x, y, z] Euler degrees or a quaternion"},
        {R"({"spin": [0, 0, 0, 0]})", "/c/spin: a rotation quaternion cannot be zero"},
        {R"({"mode": "Medium"})",
         "/c/mode: unknown value \"Medium\" (expected one of: Soft, Hard, NextScene)"},
        {R"({"mode": true})", "/c/mode: expected the name of a value (a string) or its number"},
        {R"({"mode": 7})",
         "/c/mode: 7 is not one of the values (expected one of: 0 (Soft), 1 (Hard), 2 "
         "(NextScene))"},
        {R"({"mode": -1})", "/c/mode: -1 is not one of the values"},
        {R"({"mode": 3.0})", "/c/mode: 3 is not one of the values"},
        {R"({"mode": 4294967296})", "/c/mode: 4294967296 is out of range for an integer"},
        {R"({"target": "ghost"})", "/c/target: no object has the id \"ghost\""},
        {R"({"target": 3})", "/c/target: expected the id of an object (a string) or null, got 3"},
        {R"({"mover": "a"})", "/c/mover: the object \"a\" ('A') has no Mover component"},
        {R"({"numbers": {"x": 1}})", "/c/numbers: expected an array, got an object"},
        {R"({"route": [{}, {"wiat": 1}]})", "/c/route/1/wiat: unknown field \"wiat\""},
        {R"({"route": [{}, {"mover": "a"}]})",
         "/c/route/1/mover: the object \"a\" ('A') has no Mover"},
        {R"({"extras": ["a", "nobody"]})", "/c/extras/1: no object has the id \"nobody\""},
        {R"({"settings": [1]})", "/c/settings: expected an object, got an array of 1 value"},
        {R"({"settings": {"b": [true]}})", "/c/settings/b/0: expected a number, got true"},
        {R"({"a/b~": 1})", "/c/a~1b~0: unknown field"},
    };
    for (const Case& c : cases) {
        // A new fixture for each case keeps values read by one from affecting the next.
        ReadFixture fx;
        EXPECT_NE(fx.Problem(c.data).find(c.message), std::string::npos)
            << c.data << "\n  gave: " << fx.Problem(c.data);
    }
}

TEST(FieldWriter, WritesWhatTheReaderReadsBack) {
    GameObject a("A"), holder("holder"), copyHolder("copy");
    Mover& aMover = a.AddComponent<Mover>();
    Spawner& s = holder.AddComponent<Spawner>();
    s.armed = true;
    s.count = 7;
    s.rate = 0.1f;  // not exact in binary: must survive unchanged
    s.label = "x";
    s.size = {1, 2};
    s.color = {0.3f, 0.6f, 0.9f, 1};
    s.spin = glm::normalize(glm::quat(0.3f, 0.1f, 0.2f, 0.4f));
    s.mode = static_cast<Mode>(42);  // a value without a name is kept as its number
    s.target = &a;
    s.mover = &aMover;
    s.route = {serial_test::Waypoint{"w", &a, &aMover, 2.0f}};
    s.numbers = {5, 6};
    s.settings.a = 3;
    s.settings.b = {0.25f};

    engine::FieldWriteOptions write;
    // The inverse of `findObject` below: the writer turns an object into an id, the reader turns
    // that id back into the object.
    write.nameObject = [](const GameObject& o) { return "id-" + o.Name(); };
    json data = engine::WriteFields(Of(s), write);
    EXPECT_EQ(data["target"], "id-A");
    // A component reference is written as the id of its object, the same text as "target". The
    // reader gets back to the Mover through the field's type.
    EXPECT_EQ(data["mover"], "id-A");
    EXPECT_EQ(data["mode"], 42);
    // An empty list is written as [] rather than left out. Since absent members keep their values,
    // leaving it out would not clear a list on reading.
    EXPECT_TRUE(data["extras"].is_array());

    Spawner& t = copyHolder.AddComponent<Spawner>();
    engine::FieldReadOptions read;
    read.findObject = [&a](std::string_view id) { return id == "id-A" ? &a : nullptr; };
    // A file may not hold the unnamed value; a copy made in memory keeps it.
    EXPECT_THROW(engine::ReadFields(data, "", Of(t), read), FieldError);
    read.inMemoryCopy = true;
    engine::ReadFields(data, "", Of(t), read);
    EXPECT_EQ(t.armed, s.armed);
    EXPECT_EQ(t.count, s.count);
    // Exact equality, not EXPECT_FLOAT_EQ: 0.1f has to come back as the very same float.
    EXPECT_EQ(t.rate, s.rate);
    EXPECT_EQ(t.size, s.size);
    EXPECT_EQ(t.color, s.color);
    EXPECT_EQ(t.spin, s.spin);
    EXPECT_EQ(t.mode, s.mode);
    EXPECT_EQ(t.target.Get(), &a);
    EXPECT_EQ(t.mover.Get(), &aMover);
    ASSERT_EQ(t.route.size(), 1u);
    EXPECT_EQ(t.route[0].mover.Get(), &aMover);
    EXPECT_EQ(t.numbers, s.numbers);
    EXPECT_EQ(t.settings.b, s.settings.b);

    // Names are written for named values.
    s.mode = Mode::NextScene;
    // The number is only the fallback for a value without a name, as 42 was above.
    EXPECT_EQ(engine::WriteFields(Of(s), write)["mode"], "NextScene");
}

TEST(JsonFile, DuplicateKeysAndSyntaxErrorsNameTheirPlace) {
    auto problem = [](const std::string& text) {
        try {
            engine::ParseJsonText(text);
        } catch (const FieldError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    // The place is that of the object holding the repeated key, not of the key itself: element 1
    // of "a".
    EXPECT_EQ(problem(R"({"a": [1, {"b": 1, "b": 2}]})"), "/a/1: duplicate key \"b\"");
    // The root has an empty path, so the message starts without a place or a colon.
    EXPECT_EQ(problem(R"({"x": {}, "x": {}})"), "duplicate key \"x\"");
    // The same key in sibling objects is no duplicate, so "k" passes three times. The path has to
    // count array elements to reach index 2, then "j", then index 0.
    EXPECT_EQ(problem(R"([{"k": 1}, {"k": 1}, {"k": 1, "j": [{"z": 0, "z": 0}]}])"),
              "/2/j/0: duplicate key \"z\"");
    // Text that cannot be parsed is located by line and column instead of a path. The missing
    // colon is on the second line; the column itself is left open.
    EXPECT_NE(problem("{\"a\": 1,\n \"b\" 2}").find("line 2, column"), std::string::npos);
    EXPECT_EQ(problem(R"({"a": {"b": 1}, "c": {"b": 1}})"), "no error");
}

namespace {

std::string ParseProblem(const std::string& text) {
    try {
        engine::ParseJsonText(text);
    } catch (const FieldError& e) {
        return e.what();
    }
    return "no error";
}

// For example, Nested(2) gives "[[0]]": `depth` counts the arrays around `inner`.
std::string Nested(std::size_t depth, const std::string& inner = "0") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

}  // namespace

TEST(JsonFile, NestingUpToTheLimitParsesAndDeeperIsRefusedAtItsPlace) {
    EXPECT_EQ(ParseProblem(Nested(engine::kMaxJsonNesting)), "no error");
    std::string deeper = ParseProblem(Nested(engine::kMaxJsonNesting + 1));
    std::string place;
    // The outermost array has the empty path and each level below adds "/0". The first array over
    // the limit is the 129th, so its path has 128 parts.
    for (std::size_t i = 0; i < engine::kMaxJsonNesting; ++i) place += "/0";
    EXPECT_EQ(deeper, place + ": arrays and objects nested deeper than 128 levels");

    // Objects count as arrays do, and the place follows the keys.
    std::string objects;
    // The `<=` makes one object more than the limit, 129 in all, and the closing braces below
    // match that count.
    for (std::size_t i = 0; i <= engine::kMaxJsonNesting; ++i) objects += R"({"k":)";
    objects += "0" + std::string(engine::kMaxJsonNesting + 1, '}');
    EXPECT_NE(ParseProblem(objects).find("/k/k/k: arrays and objects nested deeper"),
              std::string::npos);
}

TEST(JsonFile, AHundredThousandNestedArraysAreRefusedWithoutGrowingWithTheirSquare) {
    // 200 KB of nesting; a guard that kept the full path of every open container needed
    // about 10 GB for it.
    const std::size_t depth = 100000;
    // The object, the "objects" array and its element already take three levels, so the limit is
    // reached 125 arrays into "position", long before the end of the text.
    std::string text = R"({"objects":[{"name":"A","position":)" + Nested(depth) + "}]}";
    std::string problem = ParseProblem(text);
    // rfind with position 0 tests for a prefix without searching the rest of the string. Only the
    // start of the path is compared, and only 80 characters of it are printed on failure.
    EXPECT_EQ(problem.rfind("/objects/0/position/0/0/0", 0), 0u) << problem.substr(0, 80);
    EXPECT_NE(problem.find("nested deeper than 128 levels"), std::string::npos);
}

TEST(JsonFile, ANumberBeyondTheRangeOfADoubleIsAnErrorAtItsPlace) {
    // A double ends near 1.8e308, so 1e400 and 400 nines both overflow, while the sign makes no
    // difference. The bare number sits at the root and has no place in its message. The key b~/ is
    // escaped in the path as b~0~1. The last message stops after three nines because only the
    // beginning is compared.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"a": [1, 1e400]})", "/a/1: number overflow parsing '1e400'"},
        {R"({"a": {"b~/": -1e400}})", "/a/b~0~1: number overflow parsing '-1e400'"},
        {"1e400", "number overflow parsing '1e400'"},
        {R"([0, 0, )" + std::string(400, '9') + "]", "/2: number overflow parsing '999"},
    };
    for (const auto& [text, message] : cases)
        EXPECT_EQ(ParseProblem(text).rfind(message, 0), 0u)
            << text << " gave " << ParseProblem(text);
    // Tiny numbers are not beyond the range: they read as zero.
    EXPECT_EQ(ParseProblem(R"({"a": 1e-400})"), "no error");
}
