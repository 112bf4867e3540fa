// The event files: where lines go, when the current file changes, and which lines of a file
// are sendable.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "analytics/event_file_lines.h"
#include "analytics/event_line_check.h"
#include "tracker_fixture.h"

namespace tracker_test {
namespace {

using analytics::EventFileLines;
using analytics::IsEventLine;
using analytics::SplitEventFile;

// Follows events from tracking to files on disk and on to a fake collector, then checks the rules
// that decide which lines of a file may be sent. Track waits until the line is written, so the
// folder can be read right after it. NextPass moves the manual clock by one wait interval and runs
// a frame, which lets the sending loop make its requests; an answer reaches the tracker only at
// the following frame. File names derive from the wall clock, which stands still unless a test
// moves it, so the expected names can be computed.
const std::string kFirst = "events_" + std::to_string(kStartSeconds) + ".jsonl";

// Reading by getline drops the newlines and also returns an unterminated last line, so the result
// alone does not show whether a file ends in a newline.
std::vector<std::string> LinesOf(const fs::path& file) {
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(file));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(TrackerTest, FolderIsKivAnalyticsUnderTheDataFolder) {
    // Compared as text so that the trailing separator counts as well.
    EXPECT_EQ(Tracker().PERSISTANCE_FOLDER.string(), (data_.Path() / "KivAnalytics/").string());
    InitWithFake();
    EXPECT_TRUE(fs::is_directory(Folder()));
    EXPECT_EQ(Tracker().CurrentFilePath(), Folder() / kFirst);
}

TEST_F(TrackerTest, TwoEventsShareAFileAndTheThirdGoesToANewOne) {
    InitWithFake();
    Track("a");
    clock_->Advance(std::chrono::seconds(1));
    Track("b");  // the file now holds two events: the name moves on (to the new second)
    // The name changed right after b, so c opens the file of second +1 even though the clock has
    // not moved since.
    Track("c");

    const std::string second = "events_" + std::to_string(kStartSeconds + 1) + ".jsonl";
    EXPECT_EQ(FileNames(), (std::vector<std::string>{kFirst, second}));
    const auto first = LinesOf(Folder() / kFirst);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(first[0])["name"], "a");
    EXPECT_EQ(nlohmann::json::parse(first[1])["name"], "b");
    const auto next = LinesOf(Folder() / second);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(next[0])["name"], "c");
    // The final newline matters because a last line without one is treated as torn and not sent.
    EXPECT_EQ(ReadFile(Folder() / kFirst).back(), '\n');
}

TEST_F(TrackerTest, RotationInTheSameSecondAddsASuffix) {
    InitWithFake();
    // The clock stands still, so each rotation meets a name already used in that second: a and b
    // fill the plain name, c and d go to _1, and e goes to _2.
    for (const char* name : {"a", "b", "c", "d", "e"}) Track(name);
    const std::string stem = "events_" + std::to_string(kStartSeconds);
    EXPECT_EQ(FileNames(),
              (std::vector<std::string>{kFirst, stem + "_1.jsonl", stem + "_2.jsonl"}));
    EXPECT_EQ(LinesOf(Folder() / kFirst).size(), 2u);
    EXPECT_EQ(LinesOf(Folder() / (stem + "_1.jsonl")).size(), 2u);
    EXPECT_EQ(LinesOf(Folder() / (stem + "_2.jsonl")).size(), 1u);
}

TEST_F(TrackerTest, EventsTrackedDuringASendGoToAnotherFileEvenInTheSameSecond) {
    InitWithFake();
    Track("a");
    NextPass();  // takes up events_<s>.jsonl, still unanswered
    ASSERT_EQ(collector_.requests.size(), 1u);
    Track("b");
    // The pass moved the current name on after a single event. Otherwise b would join a file whose
    // lines are already being sent and would be deleted with it once a is delivered.
    EXPECT_NE(Tracker().CurrentFilePath().filename(), kFirst);
    EXPECT_EQ(LinesOf(Folder() / kFirst).size(), 1u);

    collector_.Answer(0, true);
    // The answer was only queued; this frame hands it to the tracker, which then deletes the
    // delivered file.
    Frame();
    EXPECT_EQ(FileNames().size(), 1u) << "only the file with b is left";
    const auto left = LinesOf(Folder() / FileNames().at(0));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(left[0])["name"], "b");
}

TEST_F(TrackerTest, PassOverAnEmptyFolderKeepsTheCurrentFile) {
    InitWithFake();
    const fs::path current = Tracker().CurrentFilePath();
    // Taken as a baseline, so only a rename made by the coming pass can change the number.
    const std::size_t renames = CountMessages("Events file name updated");
    clock_->Advance(std::chrono::seconds(7));  // a rotation would show now
    NextPass();
    EXPECT_GE(CountMessages("Retrieve events"), 2u);
    EXPECT_EQ(Tracker().CurrentFilePath(), current);
    EXPECT_EQ(CountMessages("Events file name updated"), renames);
    EXPECT_TRUE(collector_.requests.empty());
}

TEST_F(TrackerTest, FailedAppendFailsTheTaskAndKeepsTheCount) {
    InitWithFake();
    fs::remove_all(Folder());
    // A folder where the file should be: the append cannot open it.
    fs::create_directories(Tracker().CurrentFilePath());
    // Tracked directly instead of through Track, because the failure arrives as an exception from
    // the future and has to be caught at get().
    auto result = Tracker().TrackEvent(MakeEvent("lost"));
    EXPECT_THROW(result.get(), engine::FileError);
    // The obstacle is an empty folder, so a plain remove is enough and the name is free for the
    // file again.
    fs::remove(Tracker().CurrentFilePath());
    Track("a");
    Track("b");  // still the second event of this name: the file holds both
    // Had the lost event been counted, a would have been the second of this name and b would have
    // gone to another file, leaving one line here.
    EXPECT_EQ(LinesOf(Folder() / kFirst).size(), 2u);
}

TEST_F(TrackerTest, AppendRecreatesAVanishedFolder) {
    InitWithFake();
    // Init has already created the folder, so the append itself has to make it again.
    fs::remove_all(Folder());
    Track("a");
    EXPECT_EQ(LinesOf(Folder() / kFirst).size(), 1u);
}

TEST_F(TrackerTest, TrackEventWritesTheDiagnostics) {
    InitWithFake();
    Track("level_start");
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "Track event: AnalyticsEvent"));
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "Track event: {\"game_version\""));
}

TEST_F(TrackerTest, NothingIsLoggedWithTheSwitchOff) {
    // SetUp turned the switch on; it goes off before the init so that messages from starting up
    // are covered too.
    analytics::KivAnalyticsManager::_debug = false;
    InitWithFake();
    Track("a");
    Track("b");
    NextPass();
    EXPECT_TRUE(log_.Entries().empty());
}

// One file content with the lines expected to survive and the number dropped. Blank lines are
// neither kept nor counted as skipped.
struct SplitCase {
    const char* label;
    std::string content;
    std::vector<std::string> lines;
    std::size_t skipped;
};

class SplitEventFileTest : public ::testing::TestWithParam<SplitCase> {};

// A line must both end in a newline and hold a JSON object. In complete_but_no_newline the second
// line is valid JSON yet is skipped, since a missing newline marks a write that may have been cut
// short.
TEST_P(SplitEventFileTest, KeepsOnlyCompleteValidLines) {
    const SplitCase& c = GetParam();
    const EventFileLines split = SplitEventFile(c.content);
    EXPECT_EQ(split.lines, c.lines);
    EXPECT_EQ(split.skipped, c.skipped);
}

// The labels become part of the test names, so they must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitEventFileTest,
    ::testing::Values(
        SplitCase{"empty", "", {}, 0}, SplitCase{"only_newlines", "\n\n\n", {}, 0},
        SplitCase{"two", Line("a") + "\n" + Line("b") + "\n", {Line("a"), Line("b")}, 0},
        SplitCase{
            "blank_between", Line("a") + "\n\n" + Line("b") + "\n", {Line("a"), Line("b")}, 0},
        SplitCase{"torn_last", Line("a") + "\n{\"name\":\"b\",\"sess", {Line("a")}, 1},
        SplitCase{"complete_but_no_newline", Line("a") + "\n" + Line("b"), {Line("a")}, 1},
        SplitCase{"broken_middle",
                  Line("a") + "\n{oops}\n" + Line("b") + "\n",
                  {Line("a"), Line("b")},
                  1},
        SplitCase{"not_an_object", "[1,2]\n\"text\"\n" + Line("a") + "\n", {Line("a")}, 2}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(JsonObjectText, AcceptsObjectsAndRejectsEverythingElse) {
    struct Case {
        std::string text;
        bool valid;
    };
    // Raw literals pass backslashes through, so the checker sees the escape itself, while ordinary
    // literals put real bytes such as a line break or broken UTF-8 into the text. The 100 nested
    // arrays fail already for not being an object; the 70 inside an object test the depth limit.
    const std::vector<Case> cases = {
        {"{}", true},
        {R"({"a":1,"b":[true,false,null],"c":{"d":-1.5e+3},"e":"\u00e9\"\\\n"})", true},
        {"  {\"a\":\"caf\xc3\xa9\"}  ", true},
        {R"({"pair":"\ud83d\ude00"})", true},
        {"", false},
        {"{", false},
        {R"({"a":1,})", false},
        {R"({"a":01})", false},
        {R"({"a":1.})", false},
        {R"({"a" 1})", false},
        {R"({"a":tru})", false},
        {"{\"a\":\"raw\nbreak\"}", false},
        {R"({"a":"\x"})", false},
        {R"({"a":"\ud83d"})", false},
        {"{\"a\":\"\xc3\"}", false},      // truncated UTF-8 sequence
        {"{\"a\":\"\xc0\xaf\"}", false},  // overlong form
        {R"({"a":1}{"b":2})", false},
        {R"([{"a":1}])", false},
        {std::string(100, '[') + std::string(100, ']'), false},
        {"{\"a\":" + std::string(70, '[') + std::string(70, ']') + "}", false},  // too deep
    };
    for (const Case& c : cases) EXPECT_EQ(IsEventLine(c.text), c.valid) << c.text;
}

TEST_F(TrackerTest, EveryTrackedLineIsValidJson) {
    InitWithFake();
    Track("with \"quotes\" and \\ and\nbreak");
    const auto lines = LinesOf(Folder() / kFirst);
    // An unescaped line break in the name would split the event into two lines, neither of them
    // valid.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(IsEventLine(lines[0]));
    // A second opinion from an independent parser, so an error shared by the writer and the line
    // check would still show.
    EXPECT_TRUE(nlohmann::json::accept(lines[0]));
}

}  // namespace
}  // namespace tracker_test
