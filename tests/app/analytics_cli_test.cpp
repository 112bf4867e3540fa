// End-to-end runs of the crowdrunner executable against the local HTTPS collector: what the game
// tracks arrives once per event, in its wire form, also after an offline run, failing answers,
// an untrusted certificate or a killed process.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/collector_process.h"
#include "app/game_run.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The tests run the game executable several times on one data directory, so events that one run
// leaves on disk are delivered by a later one. They take a snapshot of the waiting lines by
// event_id with LinesOnDisk, run online until the collector holds those ids, and compare its
// stored records with the snapshot. A run writes its own game_finish while exiting, so the event
// folder need not be empty at the end and the checks go by id instead. The certificates are made
// once for the suite; the data directory and the collector belong to a single test.
constexpr const char* kPlayAndWin = "--input \"0.5:down 0.55:up 1:key:V\"";

// The record members in the order every line writes them.
const std::vector<std::string> kMemberOrder = {
    "game_version",  "game_name", "event_id", "user_id",      "name",       "type",
    "create_at",     "bundle_id", "country",  "connectivity", "session_id", "session_length",
    "session_count", "platform",  "device",   "os_version"};

using crtest::RunResult;

// The two static members outlive the single test, the others are made anew for each one. Runs
// inside a test share dataDir_, and that is what carries undelivered events from one to the next.
class AnalyticsRun : public ::testing::Test {
protected:
    // Makes two separate certificates: "trusted" is the one the collector serves, and "other" is a
    // valid file that does not match it. The outcome is kept in certsMade_, so SetUp can fail each
    // test with a clear message.
    static void SetUpTestSuite() {
        std::random_device rd;
        // The random number keeps test processes that run at the same time out of each other's
        // folders.
        certRoot_ = fs::temp_directory_path() / ("crowdrunner-certs-" + std::to_string(rd()));
        certsMade_ = crtest::MakeTestCert(certRoot_ / "trusted") &&
                     crtest::MakeTestCert(certRoot_ / "other");
    }
    static void TearDownTestSuite() { fs::remove_all(certRoot_); }

    void SetUp() override {
        ASSERT_TRUE(certsMade_) << "openssl could not make the test certificates";
        std::random_device rd;
        root_ = fs::temp_directory_path() / ("crowdrunner-analytics-" + std::to_string(rd()));
        dataDir_ = root_ / "data";
        fs::create_directories(dataDir_);
    }
    void TearDown() override {
        // The collector keeps its store inside root_, so it is stopped before the folder is
        // removed.
        collector_.Stop();
        fs::remove_all(root_);
    }

    static fs::path Cert() { return certRoot_ / "trusted" / "cert.pem"; }
    static fs::path Key() { return certRoot_ / "trusted" / "key.pem"; }
    fs::path EventFolder() const { return dataDir_ / "KivAnalytics"; }

    // The values in extra go to the collector as further arguments, for example to make its first
    // request fail. If it does not start, its error output is shown with the failed assertion.
    void StartCollector(const std::vector<std::string>& extra = {}) {
        ASSERT_TRUE(collector_.Start(Cert(), Key(), root_ / "store.jsonl", extra))
            << crtest::ReadAll(root_ / "store.jsonl.stderr");
    }

    std::string GameArgs(const std::string& collector, const std::string& caFile,
                         const std::string& extra) const {
        std::string args = "--headless --scene KitDemo --realtime --data-dir " + dataDir_.string() +
                           " --collector " + collector;
        // An empty caFile leaves the option out, and the game then checks the collector against
        // the system's certificates.
        if (!caFile.empty()) args += " --ca-file " + caFile;
        return args + " " + extra;
    }

    RunResult Run(const std::string& args) {
        return crtest::RunGame(args, root_ / "game-stderr.txt");
    }

    // A run against the collector started by the test, trusting its certificate.
    RunResult RunOnline(const std::string& extra) {
        return Run(GameArgs(collector_.Address(), Cert().string(), extra));
    }
    // Nothing listens on the port, so the connection fails and the events of the run stay on disk,
    // although the certificate given is the right one.
    RunResult RunOffline(const std::string& extra) {
        return Run(
            GameArgs("127.0.0.1:" + std::to_string(crtest::ClosedPort()), Cert().string(), extra));
    }

    // Short online runs until the collector holds every id of `expected` (at most `maxRuns`);
    // the last result. Every run leaves its own game_finish behind, written at its exit.
    RunResult DeliverEverything(const std::map<std::string, std::string>& expected, int maxRuns = 4,
                                const std::string& seconds = "--seconds 2") {
        RunResult r;
        for (int i = 0; i < maxRuns; ++i) {
            r = RunOnline(seconds);
            // A failed run ends the loop at once and its result is returned, so that the caller's
            // check of the exit code reports it.
            if (r.exitCode != 0) break;
            std::map<std::string, int> delivered = DeliveriesById();
            bool all = true;
            // Only the ids count here, the lines are ignored. The check comes after a run, so at
            // least one run takes place even if nothing was waiting. When maxRuns is used up the
            // last result is returned all the same, and it is ExpectDeliveredOnce that finds what
            // is missing.
            for (const auto& [id, line] : expected) all = all && delivered.count(id) > 0;
            if (all) break;
        }
        return r;
    }

    // The complete lines of the event files on disk, by event_id.
    std::map<std::string, std::string> LinesOnDisk() const {
        std::map<std::string, std::string> lines;
        // A directory_iterator on a missing folder would throw; before the first run there is
        // simply no line.
        if (!fs::exists(EventFolder())) return lines;
        for (const auto& entry : fs::directory_iterator(EventFolder())) {
            std::string text = crtest::ReadAll(entry.path());
            std::size_t start = 0;
            // A line counts only when its newline is there, so a torn end of a file is left out,
            // just as the tracker does not post it.
            for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos;
                 start = nl + 1) {
                std::string line = text.substr(start, nl - start);
                // With exceptions turned off, a broken line gives a value that is not an object,
                // and the next check passes over it.
                json j = json::parse(line, nullptr, false);
                if (j.is_object() && j.contains("event_id"))
                    lines[j["event_id"].get<std::string>()] = line;
            }
        }
        return lines;
    }

    std::map<std::string, int> DeliveriesById() const {
        std::map<std::string, int> count;
        // An event without an id is counted under the empty string, which keeps it visible to a
        // check that goes through all counts.
        for (const json& s : collector_.Stored()) count[s["event"].value("event_id", "")]++;
        return count;
    }

    // Stored events of one analytics session.
    std::vector<json> EventsOfSession(const std::string& sessionId) const {
        std::vector<json> events;
        // The whole stored record is returned, so the caller can look at its headers and body next
        // to the parsed event.
        for (const json& s : collector_.Stored())
            if (s["event"].value("session_id", "") == sessionId) events.push_back(s);
        return events;
    }

    // Expects each id exactly once at the collector.
    void ExpectDeliveredOnce(const std::map<std::string, std::string>& lines) {
        std::map<std::string, int> delivered = DeliveriesById();
        // An id that never arrived is created here with 0, so a missing event fails as surely as
        // one delivered twice. Other events at the collector, such as those of the delivering
        // runs, are not looked at.
        for (const auto& [id, line] : lines) EXPECT_EQ(delivered[id], 1) << line;
    }

    inline static fs::path certRoot_;
    inline static bool certsMade_ = false;
    fs::path root_;
    fs::path dataDir_;
    crtest::CollectorProcess collector_;
};

// The member names appear in the body text in record order, the nested objects after them.
void ExpectMembersInOrder(const std::string& body) {
    // Searching backwards from position 0 can match just at the start, so this tests the prefix:
    // an array whose first object begins with game_version.
    ASSERT_EQ(body.rfind("[{\"game_version\":", 0), 0u) << body;
    std::size_t last = 0;
    for (const std::string& member : kMemberOrder) {
        // This finds the first place of the name in the text, so the same name inside a nested
        // object further on does no harm.
        std::size_t at = body.find("\"" + member + "\":");
        ASSERT_NE(at, std::string::npos) << member << " in " << body;
        if (member != kMemberOrder.front()) {
            EXPECT_GT(at, last) << member << " in " << body;
        }
        last = at;
    }
    // Both objects may be absent. If present, they must come after os_version, the last member of
    // the list; their order between themselves is not checked.
    for (const char* nested : {"\"data\":", "\"custom_variable\":"}) {
        std::size_t at = body.find(nested);
        if (at != std::string::npos) {
            EXPECT_GT(at, last) << nested << " in " << body;
        }
    }
}

}  // namespace

TEST_F(AnalyticsRun, TwoRunsDeliverEveryEventOnceInItsWireForm) {
    StartCollector();
    // The input presses at 0.5 s, lets go at 0.55 s and sends the key V at 1 s; the level is
    // completed within the 1.5 s of the run, which the state below confirms.
    RunResult first = RunOnline(std::string("--seconds 1.5 ") + kPlayAndWin);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(first.summary["state"], "LevelCompleted");
    RunResult second = RunOnline("--seconds 1.5");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    // The second run's game_finish is written at its exit: a third run sends it.
    std::map<std::string, std::string> ofBothRuns = LinesOnDisk();
    // Most events may have left the disk already, so the ids at the collector are added to those
    // still waiting; together they are what the two runs tracked.
    for (const json& s : collector_.Stored())
        ofBothRuns[s["event"]["event_id"]] = s["body"].get<std::string>();
    RunResult third = DeliverEverything(ofBothRuns);
    ASSERT_EQ(third.exitCode, 0) << third.err;
    ExpectDeliveredOnce(ofBothRuns);

    std::vector<json> stored = collector_.Stored();
    std::string firstSession, firstUser;
    // The app_install event belongs to the first run on a new data directory, so its session id
    // tells which records are of that run. Finding a second one fails the test.
    for (const json& s : stored)
        if (s["event"]["name"] == "app_install") {
            EXPECT_TRUE(firstSession.empty()) << "one app_install only";
            firstSession = s["event"]["session_id"];
            firstUser = s["event"]["user_id"];
        }
    ASSERT_FALSE(firstSession.empty()) << "app_install never arrived";

    std::multiset<std::string> firstNames;
    int firstCount = -1;
    for (const json& s : EventsOfSession(firstSession)) {
        firstNames.insert(s["event"]["name"].get<std::string>());
        firstCount = s["event"]["session_count"];
        SCOPED_TRACE(s.dump());
        EXPECT_EQ(s["headers"]["Content-Type"], "application/json");
        EXPECT_EQ(s["headers"]["User-Agent"], "DefaultBrowser");
        EXPECT_EQ(s["headers"]["Cookie"], "Cookie");
        EXPECT_EQ(s["event"]["type"], "app");
        EXPECT_EQ(s["event"]["platform"], "android");
        ExpectMembersInOrder(s["body"].get<std::string>());
        // The body holds exactly one event inside an array, so each request carries one line.
        EXPECT_EQ(json::parse(s["body"].get<std::string>()), json::array({s["event"]}));
    }
    // A multiset keeps repeated names, so an event tracked twice under different ids would fail
    // here although each id was delivered once.
    EXPECT_EQ(firstNames,
              (std::multiset<std::string>{"app_install", "app_open", "game_start", "level_start",
                                          "level_completed", "game_finish"}));

    // The second run: the other session that opened the app.
    std::string secondSession;
    // Session count picks out the second run from the delivering runs after it, which open the app
    // as well: if the first run had count 1, the second has 2 and the next ones start at 3.
    for (const json& s : stored)
        if (s["event"]["name"] == "app_open" && s["event"]["session_id"] != firstSession &&
            s["event"]["session_count"] == firstCount + 1)
            secondSession = s["event"]["session_id"];
    ASSERT_FALSE(secondSession.empty()) << "no app_open with session_count " << firstCount + 1;
    std::multiset<std::string> secondNames;
    for (const json& s : EventsOfSession(secondSession)) {
        secondNames.insert(s["event"]["name"].get<std::string>());
        // The user id has to survive a restart of the game on the same data directory.
        EXPECT_EQ(s["event"]["user_id"], firstUser);
        EXPECT_EQ(s["event"]["session_count"], firstCount + 1);
        ExpectMembersInOrder(s["body"].get<std::string>());
    }
    EXPECT_EQ(secondNames.count("app_install"), 0u);
    EXPECT_EQ(secondNames.count("app_open"), 1u);
    EXPECT_EQ(secondNames.count("game_start"), 1u);
    // This one was written when the second run exited, so it can have arrived only through a later
    // run.
    EXPECT_EQ(secondNames.count("game_finish"), 1u);

    for (const auto& [id, n] : DeliveriesById()) EXPECT_EQ(n, 1) << id;
    // The default of -1 makes a missing counter fail instead of passing as 0.
    EXPECT_EQ(collector_.Stats().value("rejected", -1), 0);
}

TEST_F(AnalyticsRun, EventsOfAnOfflineRunAreDeliveredByTheNextRun) {
    RunResult offline = RunOffline(std::string("--seconds 1.5 ") + kPlayAndWin);
    ASSERT_EQ(offline.exitCode, 0) << offline.err;
    EXPECT_EQ(offline.summary["analyticsDelivered"], 0);
    EXPECT_GT(offline.summary.value("analyticsPending", 0), 0);
    std::map<std::string, std::string> waiting = LinesOnDisk();
    // The names are those of the first run in the test above: one app_install, app_open,
    // game_start, level_start, level_completed and game_finish.
    ASSERT_GE(waiting.size(), 6u) << "install, open, game and level start, completion, finish";

    StartCollector();
    RunResult online = DeliverEverything(waiting);
    ASSERT_EQ(online.exitCode, 0) << online.err;
    ExpectDeliveredOnce(waiting);
    for (const json& s : collector_.Stored()) {
        // The online runs send events of their own, which are not in the snapshot and are passed
        // over here.
        auto line = waiting.find(s["event"]["event_id"]);
        if (line != waiting.end()) {
            // The body is compared as text, not as parsed JSON, so a line that was parsed and
            // written anew with other spacing or number forms would fail.
            EXPECT_EQ(s["body"].get<std::string>(), "[" + line->second + "]")
                << "the line is sent as written";
        }
    }
}

TEST_F(AnalyticsRun, RequestsAnsweredWithServerErrorsAreRetried) {
    RunResult offline = RunOffline(std::string("--seconds 1.5 ") + kPlayAndWin);
    ASSERT_EQ(offline.exitCode, 0) << offline.err;
    std::map<std::string, std::string> waiting = LinesOnDisk();
    ASSERT_FALSE(waiting.empty());

    // The first request of the first pass fails: its line is sent again after the back-off of
    // one failure, within the same run (passes every 5 s, retry 4 s after the failure), while
    // the other line of its file is not sent twice.
    StartCollector({"--fail-first", "1", "--fail-status", "500"});
    // The failure comes at about 0 s and the retry is due at about 4 s, so the pass at 5 s sends
    // the line again and 8 s leave time for the answer.
    RunResult retrying = RunOnline("--seconds 8");
    ASSERT_EQ(retrying.exitCode, 0) << retrying.err;
    // The run also delivers events of its own, so the count may be above the number that waited.
    EXPECT_GE(retrying.summary.value("analyticsDelivered", 0), static_cast<int>(waiting.size()));
    ExpectDeliveredOnce(waiting);
    json stats = collector_.Stats();
    // Exactly one failure shows that the injected error was met and that the retry after it was
    // accepted.
    EXPECT_EQ(stats.value("failed", -1), 1);
    EXPECT_EQ(stats.value("rejected", -1), 0);

    // Failures injected into the running collector, with another status, for every request of
    // a short run: the next run delivers what they refused.
    std::map<std::string, std::string> next = LinesOnDisk();
    ASSERT_FALSE(next.empty()) << "the game_finish of the last run";
    // A count of 1000 is far more than a run of one second sends, so no request of that run gets
    // through.
    collector_.Control("/control/fail?count=1000&status=503", true);
    RunResult refused = RunOnline("--seconds 1");
    ASSERT_EQ(refused.exitCode, 0) << refused.err;
    EXPECT_EQ(refused.summary["analyticsDelivered"], 0);
    // The refused run has added its own events; merging by id keeps those from before and takes in
    // the new ones.
    for (const auto& [id, line] : LinesOnDisk()) next[id] = line;
    // The unused part of the 1000 failures has to be cleared, or the runs below would be refused
    // too.
    EXPECT_EQ(collector_.Control("/control/reset", true).value("fail_remaining", -1), 0);
    RunResult rest = DeliverEverything(next);
    ASSERT_EQ(rest.exitCode, 0) << rest.err;
    ExpectDeliveredOnce(next);
    // More than the single failure of the first part proves that the refused run did reach the
    // collector and was not merely offline.
    EXPECT_GT(collector_.Stats().value("failed", -1), 1);
}

TEST_F(AnalyticsRun, AnUntrustedCertificateDeliversNothingAndKeepsTheFiles) {
    StartCollector();
    // The first case gives no certificate file, the second a file whose certificate is not the
    // collector's. Both runs use the same data directory, so their events gather there for the
    // trusted run.
    const std::string untrusted[] = {"", (certRoot_ / "other" / "cert.pem").string()};
    for (const std::string& caFile : untrusted) {
        SCOPED_TRACE(caFile.empty() ? "system store" : "another certificate");
        RunResult r = Run(
            GameArgs(collector_.Address(), caFile, std::string("--seconds 1.5 ") + kPlayAndWin));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.summary["analyticsDelivered"], 0);
        EXPECT_GT(r.summary.value("analyticsPending", 0), 0);
    }
    EXPECT_TRUE(collector_.Stored().empty());
    // The connection ends before any HTTP request, so the collector has not even counted one.
    EXPECT_EQ(collector_.Stats().value("received", -1), 0) << "the handshake failed";
    std::map<std::string, std::string> waiting = LinesOnDisk();
    EXPECT_GE(waiting.size(), 6u);

    RunResult trusted = DeliverEverything(waiting);
    ASSERT_EQ(trusted.exitCode, 0) << trusted.err;
    ExpectDeliveredOnce(waiting);
}

TEST_F(AnalyticsRun, AfterAKillDuringABurstEveryCompleteLineIsDeliveredOnce) {
    // A real line of the game as the template of the burst.
    RunResult offline = RunOffline("--seconds 1");
    ASSERT_EQ(offline.exitCode, 0) << offline.err;
    std::map<std::string, std::string> real = LinesOnDisk();
    ASSERT_FALSE(real.empty());
    const std::string templ = real.begin()->second;
    const std::string templId = real.begin()->first;

    // Many small files of two lines each, as the game writes them, the last one torn in the
    // middle of its second line the way a killed append leaves it.
    constexpr int kFiles = 150;
    for (int f = 0; f < kFiles; ++f) {
        std::ofstream out(EventFolder() / ("events_1700000000_" + std::to_string(f) + ".jsonl"),
                          std::ios::binary);
        for (int l = 0; l < 2; ++l) {
            char id[40];
            std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", f * 2 + l);
            std::string line = templ;
            line.replace(line.find(templId), templId.size(), id);
            if (f == kFiles - 1 && l == 1)
                out << line.substr(0, line.size() / 2);
            else
                out << line << '\n';
        }
    }
    std::map<std::string, std::string> waiting = LinesOnDisk();
    ASSERT_EQ(waiting.size(), real.size() + 2 * kFiles - 1);

    // A run killed while it appends its own events and the files wait (nothing listens).
    {
        std::string cmd = std::string(CROWDRUNNER_BINARY) + " " +
                          GameArgs("127.0.0.1:" + std::to_string(crtest::ClosedPort()),
                                   Cert().string(), std::string("--seconds 30 ") + kPlayAndWin);
        pid_t pid = ::fork();
        if (pid == 0) {
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            ::execl("/bin/sh", "sh", "-c", ("exec " + cmd).c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ASSERT_GT(pid, 0);
        // Until its level_completed is on disk (bounded), then killed without warning.
        for (int i = 0; i < 200; ++i) {
            bool completed = false;
            for (const auto& [id, line] : LinesOnDisk())
                if (line.find("\"name\":\"level_completed\"") != std::string::npos)
                    completed = true;
            if (completed) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status));
    }
    std::map<std::string, std::string> afterKill = LinesOnDisk();
    for (const auto& [id, line] : waiting) EXPECT_EQ(afterKill.count(id), 1u) << line;

    StartCollector();
    // One request at a time: a backlog this size takes a few runs to drain.
    RunResult online = DeliverEverything(afterKill, 10, "--seconds 5");
    ASSERT_EQ(online.exitCode, 0) << online.err;
    ExpectDeliveredOnce(afterKill);
    EXPECT_EQ(DeliveriesById().count("00000000-0000-4000-8000-000000000299"), 0u)
        << "the torn line is never posted";
    EXPECT_FALSE(
        fs::exists(EventFolder() / ("events_1700000000_" + std::to_string(kFiles - 1) + ".jsonl")))
        << "the file with the torn line is gone once its complete line is delivered";
    EXPECT_EQ(collector_.Stats().value("rejected", -1), 0);
}
