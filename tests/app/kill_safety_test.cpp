// The game killed with SIGKILL at chosen moments, against the local HTTPS collector: inside
// the step that wins a level (CROWDRUNNER_PAUSE_AT=level-advance), while an event of a stored
// counter waits for its append (event-append:...), right after the collector answered a
// request (answer-received), and at plain delays while it starts, plays and sends. After every
// kill the level and the win counter agree; at the end no event of a counted game, win or
// launch is missing, none arrived twice, and the collector dropped the repeats it was sent.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/collector_process.h"
#include "app/game_run.h"
#include "platform/prefs/sqlite_preference_store.h"

namespace kill_safety_test {

namespace fs = std::filesystem;
using nlohmann::json;

// The preference values the checks compare.
struct Stored {
    int level = 0;
    int wins = 0;
    int games = 0;
    int launches = 0;
};

Stored ReadStore(const fs::path& dataDir) {
    auto opened = engine::SqlitePreferenceStore::Open(dataDir / "preferences.sqlite");
    Stored s;
    if (!opened.store) {
        ADD_FAILURE() << "the preference store cannot be opened: " << opened.error;
        return s;
    }
    s.level = opened.store->GetInt("KivGame_Level");
    s.wins = opened.store->GetInt("KivAnalytics_SuccessfulGameCount");
    s.games = opened.store->GetInt("KivAnalytics_GameCount");
    s.launches = opened.store->GetInt("KivAnalytics_AppLaunchCount");
    return s;
}

// A kill: at a pause point (the process says "paused at ..." first), or after a delay.
struct KillCase {
    std::string pauseAt;
    int delayMs = 0;
};

class KillSafety : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        root_ = fs::temp_directory_path() / ("crowdrunner-kill-" + std::to_string(rd()));
        dataDir_ = root_ / "data";
        fs::create_directories(dataDir_);
        ASSERT_TRUE(crtest::MakeTestCert(root_ / "cert"));
        ASSERT_TRUE(collector_.Start(root_ / "cert" / "cert.pem", root_ / "cert" / "key.pem",
                                     root_ / "store.jsonl"))
            << crtest::ReadAll(root_ / "store.jsonl.stderr");
    }
    void TearDown() override {
        collector_.Stop();
        fs::remove_all(root_);
    }

    std::vector<std::string> GameArgs(const std::string& seconds, bool play) const {
        std::vector<std::string> args = {"--headless",  "--realtime",
                                         "--scene",     "KitDemo",
                                         "--data-dir",  dataDir_.string(),
                                         "--collector", collector_.Address(),
                                         "--ca-file",   (root_ / "cert" / "cert.pem").string(),
                                         "--seconds",   seconds};
        if (play) {
            args.push_back("--input");
            args.push_back("0.3:down 0.35:up 0.5:key:V");
        }
        return args;
    }

    // Runs the game (playing and winning) and kills it at the case's moment.
    void RunAndKill(const KillCase& c) {
        const fs::path err = root_ / "game-stderr.txt";
        std::vector<std::string> env;
        if (!c.pauseAt.empty()) env.push_back("CROWDRUNNER_PAUSE_AT=" + c.pauseAt);
        crtest::GameProcess game(GameArgs("30", true), root_ / "game-stdout.txt", err, env);
        ASSERT_GT(game.Pid(), 0);
        if (c.pauseAt.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(c.delayMs));
        } else {
            const std::string marker = "paused at " + c.pauseAt;
            bool paused = false;
            for (int i = 0; i < 750 && !paused; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                paused = crtest::ReadAll(err).find(marker) != std::string::npos;
            }
            EXPECT_TRUE(paused) << "never reached " << c.pauseAt << ":\n" << crtest::ReadAll(err);
        }
        game.Kill();
    }

    // Every event the game made: delivered (by event_id) and still waiting on disk.
    std::map<std::string, json> AllEvents() const {
        std::map<std::string, json> events;
        for (const json& s : collector_.Stored()) events[s["event"]["event_id"]] = s["event"];
        const fs::path folder = dataDir_ / "KivAnalytics";
        if (!fs::exists(folder)) return events;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string text = crtest::ReadAll(entry.path());
            for (std::size_t start = 0, nl; (nl = text.find('\n', start)) != std::string::npos;
                 start = nl + 1) {
                json j = json::parse(text.substr(start, nl - start), nullptr, false);
                if (j.is_object() && j.contains("event_id")) events[j["event_id"]] = j;
            }
        }
        return events;
    }

    fs::path root_;
    fs::path dataDir_;
    crtest::CollectorProcess collector_;
};

TEST_F(KillSafety, KillsAtVariedMomentsLoseNoWinNoEventAndRepeatsAreDropped) {
    // Ordered so that the answer-received kills find files of earlier runs to send.
    const std::vector<KillCase> kills = {
        {"level-advance", 0},
        {"", 300},
        {"event-append:level_start", 0},
        {"level-advance", 0},
        {"", 700},
        {"answer-received", 0},
        {"event-append:level_completed", 0},
        {"", 1000},
        {"event-append:level_start", 0},
        {"answer-received", 0},
        {"level-advance", 0},
        {"", 1500},
        {"answer-received", 0},
        {"", 2200},
    };
    int answerKills = 0;
    for (std::size_t i = 0; i < kills.size(); ++i) {
        const KillCase& c = kills[i];
        SCOPED_TRACE("kill " + std::to_string(i) + " at " +
                     (c.pauseAt.empty() ? std::to_string(c.delayMs) + " ms" : c.pauseAt));
        RunAndKill(c);
        if (c.pauseAt == "answer-received") ++answerKills;
        const Stored s = ReadStore(dataDir_);
        EXPECT_EQ(s.wins, s.level) << "the win counter and the level move in the same step";
        EXPECT_GE(s.games, s.wins);
    }

    // Runs to the end until everything but the last run's own quit event is delivered.
    for (int run = 0; run < 4; ++run) {
        crtest::RunResult r = crtest::RunGame(
            [&] {
                std::string line;
                for (const std::string& a : GameArgs("1.5", run == 0)) line += " '" + a + "'";
                return line;
            }(),
            root_ / "final-stderr.txt");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::size_t onDisk = 0;
        if (fs::exists(dataDir_ / "KivAnalytics"))
            for ([[maybe_unused]] const auto& e : fs::directory_iterator(dataDir_ / "KivAnalytics"))
                ++onDisk;
        if (onDisk <= 2) break;
    }

    const Stored s = ReadStore(dataDir_);
    EXPECT_EQ(s.wins, s.level);
    EXPECT_GE(s.level, 1) << "some wins landed";

    std::map<std::string, int> byName;
    std::multiset<int> startCounts;
    for (const auto& [id, event] : AllEvents()) {
        const std::string name = event.value("name", "");
        ++byName[name];
        if (name == "level_start") startCounts.insert(event["data"]["game_count"].get<int>());
    }
    EXPECT_EQ(byName["level_start"], s.games) << "every counted game has its level_start";
    EXPECT_EQ(byName["level_completed"], s.wins) << "every counted win has its event";
    EXPECT_EQ(byName["app_open"], s.launches) << "every counted launch has its app_open";
    EXPECT_EQ(byName["app_install"], 1);
    std::multiset<int> expected;
    for (int n = 1; n <= s.games; ++n) expected.insert(n);
    EXPECT_EQ(startCounts, expected) << "game counts 1 to " << s.games << ", each once";

    std::map<std::string, int> deliveries;
    for (const json& line : collector_.Stored()) ++deliveries[line["event"]["event_id"]];
    for (const auto& [id, n] : deliveries) EXPECT_EQ(n, 1) << id << " stored " << n << " times";
    const json stats = collector_.Stats();
    EXPECT_GE(stats.value("duplicates", -1), answerKills)
        << "each kill after an answer makes one repeat, which the collector drops";
    EXPECT_EQ(stats.value("rejected", -1), 0);
    std::cout << "[ kills    ] " << kills.size() << " kills; level " << s.level << ", wins "
              << s.wins << ", games " << s.games << ", launches " << s.launches
              << "; collector stats " << stats.dump() << "\n";
}

}  // namespace kill_safety_test
