// The sending passes against a fake collector: what is sent, what is deleted, what waits, and
// when it is tried again.
#include <gtest/gtest.h>

#include "analytics/kiv_analytics_api.h"
#include "tracker_fixture.h"

namespace tracker_test {
namespace {

using analytics::FileProcessStatus;

// The file created first has the larger number in its name, so a pass that sorted by name would
// send events_200 first and fail here. The order rests on creation time, which is why the files go
// through PutFileInOrder.
TEST_F(TrackerTest, FirstPassInsideInitSendsLeftFilesOldestFirstAndDeletesThem) {
    PutFileInOrder("events_300.jsonl", Line("older") + "\n");
    PutFileInOrder("events_200.jsonl",
                   Line("newer-but-smaller-name") + "\n" + Line("second") + "\n");
    // The answer is decided while the request is made but only posted to the main-thread queue, so
    // Init returns with a single request out and both files still on disk.
    collector_.autoAnswer = [](const std::string&) { return true; };
    InitWithFake();  // the pass runs before Init returns
    EXPECT_EQ(collector_.Lines(), std::vector<std::string>{Line("older")})
        << "one request at a time";
    EXPECT_EQ(Tracker().PendingFileCount(), 2u);
    // Three lines need three frames: the first answer removes events_300 and sends the first line
    // of events_200, the second sends its other line, and the third removes that file.
    for (int i = 0; i < 3; ++i) Frame();  // each answer sends the next line
    EXPECT_EQ(
        collector_.Lines(),
        (std::vector<std::string>{Line("older"), Line("newer-but-smaller-name"), Line("second")}));
    EXPECT_EQ(Tracker().PendingFileCount(), 0u);
    EXPECT_EQ(Tracker().DeliveredCount(), 3u);
    EXPECT_TRUE(log_.Contains("Found 'events_300.jsonl' File"));
    EXPECT_TRUE(log_.Contains("Send and delete file 'events_300.jsonl' File"));
    EXPECT_TRUE(log_.Contains("Delete file: 'events_300.jsonl' File"));
}

// No autoAnswer is set, so the first request stays open across both passes. Each pass must leave
// the file alone and log once, otherwise the same line would be posted twice.
TEST_F(TrackerTest, FileWhoseRequestsAreRunningIsNotSentAgain) {
    PutFile("events_1.jsonl", Line("a") + "\n");
    InitWithFake();
    ASSERT_EQ(collector_.requests.size(), 1u);
    NextPass();
    NextPass();
    EXPECT_EQ(collector_.requests.size(), 1u);
    EXPECT_EQ(CountMessages("The file 'events_1.jsonl' is being processed"), 2u);
    EXPECT_EQ(Tracker().ProcessInfo("events_1.jsonl")->Status, FileProcessStatus::InProcess);

    collector_.Answer(0, true);
    Frame();
    EXPECT_EQ(Tracker().PendingFileCount(), 0u);
    // The tracker's record goes together with the file once its last line is delivered.
    EXPECT_FALSE(Tracker().ProcessInfo("events_1.jsonl"));
}

TEST_F(TrackerTest, OneLineFileBacksOffOnTheSchedule) {
    PutFile("events_1.jsonl", Line("a") + "\n");
    collector_.autoAnswer = [](const std::string&) { return false; };
    // The pass interval has to be set before InitWithFake, which builds the context from
    // settings_. One second is fine enough to show the delays as they are; with passes 5 s apart,
    // the 4 s delay would be seen as 5.
    settings_.passInterval = std::chrono::seconds(1);
    InitWithFake();
    Frame();  // the answer comes within the same second

    // Passes every second; the attempts show the delays exactly.
    std::vector<std::int64_t> attemptSeconds = {0};
    // The eight attempts fall at seconds 0, 4, 12, 27, 57, 117, 207 and 297, so the limit of 400
    // is reached only if a retry never comes.
    for (int second = 1; second <= 400 && attemptSeconds.size() < 8; ++second) {
        const std::size_t before = collector_.requests.size();
        Advance(std::chrono::seconds(1));
        // The pass that Advance runs only queues its answer. Without this extra frame the failure
        // would be recorded after the next move of the clock, and each gap would come out one
        // second too long.
        Frame();
        if (collector_.requests.size() > before) attemptSeconds.push_back(second);
    }
    std::vector<std::int64_t> gaps;
    for (std::size_t i = 1; i < attemptSeconds.size(); ++i)
        gaps.push_back(attemptSeconds[i] - attemptSeconds[i - 1]);
    // Eight attempts give seven gaps; the second 90 shows that the delay stops growing.
    EXPECT_EQ(gaps, (std::vector<std::int64_t>{4, 8, 15, 30, 60, 90, 90}));
    EXPECT_TRUE(log_.Contains("Retry pushing 'events_1.jsonl' file in 4 seconds"));
    EXPECT_TRUE(log_.Contains("Retry pushing 'events_1.jsonl' file in 90 seconds"));
    EXPECT_TRUE(log_.Contains("Too early to reprocess the file 'events_1.jsonl'"));
    EXPECT_EQ(Tracker().PendingFileCount(), 1u) << "a failed file is never lost";
}

TEST_F(TrackerTest, RetryWaitsForTheNextPassAfterTheDelay) {
    PutFile("events_1.jsonl", Line("a") + "\n");
    collector_.autoAnswer = [](const std::string&) { return false; };
    InitWithFake();
    Frame();  // the failure arrives: retry in 4 s
    const auto info = Tracker().ProcessInfo("events_1.jsonl");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Status, FileProcessStatus::Waiting);
    EXPECT_EQ(info->NumberOfTries, 1);
    // The retry date is on the elapsed clock, which has not moved since the failure, so the
    // difference is exactly the delay for one try.
    EXPECT_EQ(*info->NextProcessDate - clock_->ElapsedNow(), std::chrono::seconds(4));
    // The delay is a minimum: the file is due after 4 s, but only a pass sends it, and the next
    // one comes at 5 s.
    NextPass();  // 5 s: due
    EXPECT_EQ(collector_.requests.size(), 2u);
}

TEST_F(TrackerTest, RetryDatesIgnoreChangesOfTheWallClock) {
    PutFile("events_1.jsonl", Line("a") + "\n");
    collector_.autoAnswer = [](const std::string&) { return false; };
    settings_.passInterval = std::chrono::seconds(1);
    InitWithFake();
    Frame();  // retry in 4 s
    // SetWall moves the wall clock alone. Were the retry date kept in wall time, this jump of a
    // day would make the file due at once.
    clock_->SetWall(clock_->UtcNow() + std::chrono::hours(24));
    Advance(std::chrono::seconds(1));
    EXPECT_EQ(collector_.requests.size(), 1u) << "a clock set forward does not hasten a retry";
    clock_->SetWall(clock_->UtcNow() - std::chrono::hours(48));
    // One second has already elapsed, so these three bring the total to 4 s and the retry falls
    // due on the last of them, although the wall clock now stands about a day behind.
    for (int i = 0; i < 3; ++i) Advance(std::chrono::seconds(1));
    EXPECT_EQ(collector_.requests.size(), 2u) << "nor does a clock set backwards delay it";
}

// Tries are counted per failed request, not per pass: both lines fail within one pass, so the file
// goes straight to the second step of the table and waits 8 s instead of 4.
TEST_F(TrackerTest, EveryFailedRequestCountsSoTwoLinesAdvanceTwoSteps) {
    PutFile("events_1.jsonl", Line("a") + "\n" + Line("b") + "\n");
    collector_.autoAnswer = [](const std::string&) { return false; };
    InitWithFake();
    Frame();  // a fails, b goes
    Frame();  // b fails
    const auto info = Tracker().ProcessInfo("events_1.jsonl");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->NumberOfTries, 2);
    EXPECT_EQ(*info->NextProcessDate - clock_->ElapsedNow(), std::chrono::seconds(8));
}

// The order matters if the run is killed: a delivered line still in its file when the next request
// goes out would be sent again by the next run.
TEST_F(TrackerTest, ADeliveredLineIsOffTheDiskBeforeTheNextRequestGoes) {
    const fs::path file = PutFile("events_1.jsonl", Line("a") + "\n" + Line("b") + "\n");
    PutFile("events_2.jsonl", Line("c") + "\n");
    InitWithFake();
    ASSERT_EQ(collector_.Lines(), std::vector<std::string>{Line("a")});
    collector_.Answer(0, true);
    Frame();
    EXPECT_EQ(ReadFile(file), Line("b") + "\n") << "a is taken out of its file at its answer";
    ASSERT_EQ(collector_.Lines(), (std::vector<std::string>{Line("a"), Line("b")}));
    collector_.Answer(1, true);
    Frame();
    EXPECT_FALSE(fs::exists(file)) << "with its last line the file goes";
    // The answer that removes events_1 also starts events_2 in the same frame, without waiting for
    // another pass.
    ASSERT_EQ(collector_.requests.size(), 3u);
    EXPECT_EQ(FileNames(), std::vector<std::string>{"events_2.jsonl"});
    EXPECT_EQ(Tracker().DeliveredCount(), 2u);
    for (const std::string& name : FileNames())
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << "no rewrite left in the folder";
}

TEST_F(TrackerTest, PartialDeliveryKeepsAndRetriesOnlyTheFailedLine) {
    const fs::path file = PutFile("events_1.jsonl", Line("a") + "\n" + Line("b") + "\n");
    InitWithFake();
    ASSERT_EQ(collector_.requests.size(), 1u);
    collector_.Answer(0, true);  // a delivered
    Frame();
    ASSERT_EQ(collector_.requests.size(), 2u);
    collector_.Answer(1, false);  // b failed
    Frame();
    EXPECT_EQ(Tracker().PendingFileCount(), 1u) << "the file still holds an undelivered line";
    EXPECT_EQ(ReadFile(file), Line("b") + "\n");
    EXPECT_EQ(Tracker().ProcessInfo("events_1.jsonl")->Status, FileProcessStatus::Waiting);

    NextPass();  // past the 4 s back-off
    ASSERT_EQ(collector_.requests.size(), 3u);
    // Line a was cut from the file at its answer, so the retry reads a file that holds only b.
    EXPECT_EQ(collector_.requests[2].line, Line("b"));
    collector_.Answer(2, true);
    Frame();
    EXPECT_EQ(Tracker().PendingFileCount(), 0u);
    // Deliveries are counted by line: three requests were made, one failed, and two lines arrived.
    EXPECT_EQ(Tracker().DeliveredCount(), 2u);
}

TEST_F(TrackerTest, AFailedFirstLineStaysOnDiskWhenTheSecondIsDelivered) {
    const fs::path file = PutFile("events_1.jsonl", Line("a") + "\n" + Line("b") + "\n");
    InitWithFake();
    collector_.Answer(0, false);
    Frame();
    EXPECT_EQ(Tracker().ProcessInfo("events_1.jsonl")->Status, FileProcessStatus::InProcess)
        << "the file stays in process while one of its requests runs";
    // Request 1 exists only because the failure of a did not hold back b; otherwise Answer would
    // throw here for an index out of range.
    collector_.Answer(1, true);
    Frame();
    EXPECT_EQ(Tracker().PendingFileCount(), 1u);
    // Removal goes by which line was delivered, not by position from the top: b is taken out from
    // behind a, which stays for the retry.
    EXPECT_EQ(ReadFile(file), Line("a") + "\n");
}

TEST_F(TrackerTest, WaitingFileRemovedFromTheFolderIsForgotten) {
    const fs::path file = PutFile("events_1.jsonl", Line("a") + "\n");
    collector_.autoAnswer = [](const std::string&) { return false; };
    InitWithFake();
    Frame();
    ASSERT_TRUE(Tracker().ProcessInfo("events_1.jsonl"));
    fs::remove(file);
    // The pass compares its records with the folder, so a file deleted from outside leaves no
    // waiting entry behind.
    NextPass();
    EXPECT_FALSE(Tracker().ProcessInfo("events_1.jsonl"));
}

// An empty file, one with blank lines only and one with a single torn line all end the same way:
// deleted during the pass inside Init, with no request and no frame needed.
TEST_F(TrackerTest, FilesWithNothingToSendAreDeleted) {
    PutFile("events_1.jsonl", "");
    PutFile("events_2.jsonl", "\n\n");
    PutFile("events_3.jsonl", "{\"name\":\"torn");
    InitWithFake();
    EXPECT_TRUE(collector_.requests.empty());
    EXPECT_EQ(Tracker().PendingFileCount(), 0u);
    EXPECT_FALSE(Tracker().ProcessInfo("events_1.jsonl"));
}

TEST_F(TrackerTest, TornLastLineIsNeverPostedAndGoesWithItsFile) {
    PutFile("events_1.jsonl", Line("a") + "\n" + "{\"name\":\"b\",\"sess");
    collector_.autoAnswer = [](const std::string&) { return true; };
    InitWithFake();
    EXPECT_EQ(collector_.Lines(), std::vector<std::string>{Line("a")});
    EXPECT_TRUE(log_.Contains("Skipped 1 incomplete or invalid line(s) in 'events_1.jsonl'"));
    Frame();
    // The torn tail does not keep the file alive: once a is delivered nothing sendable is left,
    // and the tail is deleted with the file.
    EXPECT_EQ(Tracker().PendingFileCount(), 0u);
}

// The three bad lines of events_1 are a number beyond the range of a double, bytes after the
// closing brace starting with a NUL (hence the explicit length of 9, since the literal would
// otherwise be cut at the NUL), and an object with the same key twice.
TEST_F(TrackerTest, LinesTheCollectorWouldRefuseAreNeverPostedAndGoWithTheirFile) {
    // Each would be refused at every retry, so its file would never go.
    PutFile("events_1.jsonl", Line("a") + "\n" + R"({"a":1e400})" + "\n" +
                                  std::string("{\"b\":1}\0x", 9) + "\n" + R"({"c":1,"c":2})" +
                                  "\n");
    // This file holds nothing but a refused line, so it must go without any request having been
    // made for it.
    PutFile("events_2.jsonl", R"({"a":-1e400})"
                              "\n");
    collector_.autoAnswer = [](const std::string&) { return true; };
    InitWithFake();
    EXPECT_EQ(collector_.Lines(), std::vector<std::string>{Line("a")});
    EXPECT_TRUE(log_.Contains("Skipped 3 incomplete or invalid line(s) in 'events_1.jsonl'"));
    Frame();
    EXPECT_EQ(Tracker().PendingFileCount(), 0u);
}

TEST_F(TrackerTest, UnreadableFileIsReportedAndThePassGoesOn) {
    // The symlink is made directly, not through PutFile, and Init has not run yet, so the folder
    // has to be created first.
    engine::files::CreateDirectories(Folder());
    // Reading this "file" fails with an input/output error, even for root.
    fs::create_symlink("/proc/self/mem", Folder() / "events_1.jsonl");
    PutFile("events_2.jsonl", Line("good") + "\n");
    collector_.autoAnswer = [](const std::string&) { return true; };
    InitWithFake();
    EXPECT_EQ(collector_.Lines(), std::vector<std::string>{Line("good")});
    EXPECT_TRUE(log_.Contains("Cannot send the file 'events_1.jsonl'"));
    const auto info = Tracker().ProcessInfo("events_1.jsonl");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Status, FileProcessStatus::Waiting);
    // A failed read counts as a try just as a failed request does.
    EXPECT_EQ(info->NumberOfTries, 1);

    // The loop goes on: a later file is sent by a later pass.
    PutFile("events_3.jsonl", Line("later") + "\n");
    NextPass();
    EXPECT_EQ(collector_.requests.back().line, Line("later"));
}

TEST_F(TrackerTest, VanishedFolderIsCreatedAgainAndTheLoopGoesOn) {
    InitWithFake();
    fs::remove_all(Folder());
    NextPass();
    EXPECT_TRUE(fs::is_directory(Folder()));
    EXPECT_TRUE(log_.Contains("The events folder is missing; it is created again"));
    // The sender looks at autoAnswer at each request, so setting it after Init still takes effect.
    collector_.autoAnswer = [](const std::string&) { return true; };
    Track("a");
    NextPass();
    EXPECT_EQ(collector_.requests.size(), 1u);
}

TEST_F(TrackerTest, WithoutCollectorHostFilesStayAndNothingCountsAsFailure) {
    PutFile("events_1.jsonl", Line("a") + "\n");
    ASSERT_TRUE(analytics::KivAnalyticsAPI::SetCollector(""));
    // Init is called directly because InitWithFake would put the fake sender in place of the real
    // client.
    Tracker().Init();  // the real client, and no host for this run
    NextPass();
    EXPECT_EQ(Tracker().PendingFileCount(), 1u);
    // No record means no try was counted and no retry date set, so the file is not held back by a
    // back-off.
    EXPECT_FALSE(Tracker().ProcessInfo("events_1.jsonl"));
    EXPECT_TRUE(log_.Contains("No collector host is set: the event files stay on disk"));
}

TEST_F(TrackerTest, ManyFilesAreAllTakenUpInOnePass) {
    constexpr int kFiles = 2000;
    for (int i = 0; i < kFiles; ++i)
        PutFile("events_" + std::to_string(1000 + i) + ".jsonl", Line(std::to_string(i)) + "\n");
    collector_.autoAnswer = [](const std::string&) { return true; };
    InitWithFake();
    // The last file is already in process although only one request is out: a pass claims its
    // whole list up front and then works through it answer by answer.
    EXPECT_EQ(
        Tracker().ProcessInfo("events_" + std::to_string(1000 + kFiles - 1) + ".jsonl")->Status,
        FileProcessStatus::InProcess);
    // No pass comes due: the first one sends them all, one answer after the other.
    for (int i = 0; i <= kFiles && Tracker().DeliveredCount() < kFiles; ++i) Frame();
    // Exactly one request per file: none was skipped and none sent twice.
    EXPECT_EQ(collector_.requests.size(), static_cast<std::size_t>(kFiles));
    EXPECT_EQ(Tracker().PendingFileCount(), 0u);
    EXPECT_EQ(Tracker().DeliveredCount(), static_cast<std::uint64_t>(kFiles));
}

TEST_F(TrackerTest, SecondInitStartsNoSecondLoop) {
    InitWithFake();
    Tracker().Init();
    const std::size_t passes = CountMessages("Retrieve events");
    NextPass();
    // A second loop would log its own pass in the same interval and raise the count by two.
    EXPECT_EQ(CountMessages("Retrieve events"), passes + 1);
}

TEST_F(TrackerTest, LoopStopsWhenTheApplicationQuits) {
    InitWithFake();
    // Only the quit is announced and the runtime is not shut down, so frames still run and a pass
    // that was still scheduled would show up in the log.
    runtime_->App().NotifyQuit();
    const std::size_t passes = CountMessages("Retrieve events");
    NextPass();
    EXPECT_EQ(CountMessages("Retrieve events"), passes);
}

// A plain TEST is enough, as BackOffDelay is static and needs no runtime. The cases 7 and 50 check
// that counts past the end of the table stay at 90.
TEST(BackOffDelay, FollowsTheTable) {
    const std::vector<std::pair<int, int>> cases = {{1, 4},  {2, 8},  {3, 15}, {4, 30},
                                                    {5, 60}, {6, 90}, {7, 90}, {50, 90}};
    for (const auto& [tries, delay] : cases)
        EXPECT_EQ(KivTracker::BackOffDelay(tries), delay) << tries;
}

}  // namespace
}  // namespace tracker_test
