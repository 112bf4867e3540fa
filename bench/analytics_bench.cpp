// Speed of the analytics event path, each against a baseline in the same run:
//   BM_TrackEvent        the calling thread's cost of KivAnalyticsManager::TrackEvent (record
//                        built and handed to the store; the append itself runs on the pool),
//                        beside building and serialising the same record with nlohmann-json.
//   BM_TrackerAppend     KivTracker appends, futures awaited, beside one SQLite INSERT of the
//                        same JSON line per event.
//   BM_DrainToCollector  1,000 event files left by a previous run sent to the local HTTPS
//                        collector until the folder is empty, beside posting the same 1,000
//                        lines straight through the collector client.
//   BM_EventLineCheck    the check a sending pass makes of every line before it posts it,
//                        beside the JSON library's plain validation of the same line.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "analytics/analytics_event.h"
#include "analytics/analytics_value.h"
#include "analytics/event_line_check.h"
#include "analytics/kiv_analytics_api.h"
#include "analytics/kiv_analytics_manager.h"
#include "analytics/kiv_tracker.h"
#include "analytics_bench_support.h"
#include "platform/net/http_system.h"

namespace bench {
namespace {

using analytics::AnalyticsEvent;
using analytics::AnalyticsMap;
using analytics::KivAnalyticsManager;
using analytics::KivTracker;

const char* const kEventName = "level_complete";

AnalyticsMap EventData() {
    return AnalyticsMap{{"level", std::int32_t{12}},
                        {"score", std::int64_t{48210}},
                        {"duration", 73.25},
                        {"won", true},
                        {"mode", std::string("crowd_rush")}};
}

AnalyticsMap EventCustomVariables() {
    return AnalyticsMap{{"skin", std::string("neon")}, {"boost", 1.5f}};
}

// The record TrackEvent would make now, caught before it reaches the store; the runtime then
// gets a fresh analytics context.
AnalyticsEvent CaptureRecord(AnalyticsRuntime& runtime) {
    std::optional<AnalyticsEvent> caught;
    analytics::AnalyticsSettings settings = analytics::DefaultAnalyticsSettings();
    settings.sink = [&caught](const AnalyticsEvent& e) { caught = e; };
    runtime.Install(std::move(settings));
    KivAnalyticsManager::Init();
    KivAnalyticsManager::TrackEvent(kEventName, EventData(), std::nullopt, EventCustomVariables());
    runtime.Install(analytics::DefaultAnalyticsSettings());
    if (!caught) throw std::runtime_error("TrackEvent made no record");
    return *caught;
}

nlohmann::ordered_json ToOrderedJson(const analytics::AnalyticsValue& value) {
    return std::visit(
        [](const auto& v) -> nlohmann::ordered_json {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>)
                return "";
            else
                return v;
        },
        value);
}

nlohmann::ordered_json ToOrderedJson(const AnalyticsMap& map) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [key, value] : map) object[key] = ToOrderedJson(value);
    return object;
}

// Event lines of real records, for the stores.
std::vector<std::string> RecordLines(AnalyticsRuntime& runtime, std::size_t count) {
    const AnalyticsEvent record = CaptureRecord(runtime);
    return std::vector<std::string>(count, record.ToJson());
}

// ---- 1. TrackEvent on the calling thread ------------------------------------------------

// Appends pile up on the pool and their checks on the main queue; every so many calls the
// clock stops while they are settled and the files removed, so the run does not grow.
constexpr std::int64_t kSettleEvery = 2048;

void BM_TrackEvent(benchmark::State& state) {
    AnalyticsRuntime runtime;
    KivAnalyticsManager::Init();
    const AnalyticsMap data = EventData();
    const AnalyticsMap custom = EventCustomVariables();
    std::int64_t sinceSettle = 0;
    for (auto _ : state) {
        KivAnalyticsManager::TrackEvent(kEventName, data, std::nullopt, custom);
        if (++sinceSettle == kSettleEvery) {
            state.PauseTiming();
            KivTracker::Instance().WaitForAppends(std::chrono::seconds(30));
            runtime.Frame();
            runtime.ClearEventFiles();
            sinceSettle = 0;
            state.ResumeTiming();
        }
    }
    KivTracker::Instance().WaitForAppends(std::chrono::seconds(30));
    runtime.Frame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TrackEvent);

void BM_TrackEvent_Baseline(benchmark::State& state) {
    AnalyticsRuntime runtime;
    const AnalyticsMap values = CaptureRecord(runtime).Values();
    const AnalyticsMap data = EventData();
    const AnalyticsMap custom = EventCustomVariables();
    for (auto _ : state) {
        nlohmann::ordered_json line = ToOrderedJson(values);
        line["data"] = ToOrderedJson(data);
        line["custom_variable"] = ToOrderedJson(custom);
        std::string text = line.dump();
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TrackEvent_Baseline);

// ---- 2. Append throughput ---------------------------------------------------------------

constexpr std::size_t kEventsPerBatch = 32;

void BM_TrackerAppend(benchmark::State& state) {
    AnalyticsRuntime runtime;
    const AnalyticsEvent record = CaptureRecord(runtime);
    KivTracker& tracker = KivTracker::Instance();
    tracker.Init();
    std::vector<std::future<void>> appends;
    appends.reserve(kEventsPerBatch);
    for (auto _ : state) {
        for (std::size_t i = 0; i < kEventsPerBatch; ++i)
            appends.push_back(tracker.TrackEvent(record));
        for (auto& append : appends) append.get();
        appends.clear();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kEventsPerBatch));
}
BENCHMARK(BM_TrackerAppend)->UseRealTime();

// One row per event line in a table of a database file, default journal, one INSERT (and so
// one transaction) per event.
class SqliteLineStore {
public:
    explicit SqliteLineStore(const fs::path& file) {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("sqlite open");
        Exec("CREATE TABLE events (id INTEGER PRIMARY KEY, line TEXT NOT NULL)");
        if (sqlite3_prepare_v2(db_, "INSERT INTO events (line) VALUES (?)", -1, &insert_,
                               nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
    }
    ~SqliteLineStore() {
        sqlite3_finalize(insert_);
        sqlite3_close(db_);
    }
    SqliteLineStore(const SqliteLineStore&) = delete;
    SqliteLineStore& operator=(const SqliteLineStore&) = delete;

    void Insert(const std::string& line) {
        sqlite3_bind_text(insert_, 1, line.data(), static_cast<int>(line.size()), SQLITE_STATIC);
        const int rc = sqlite3_step(insert_);
        sqlite3_reset(insert_);
        if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
    }

private:
    void Exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
};

void BM_TrackerAppend_Baseline(benchmark::State& state) {
    AnalyticsRuntime runtime;
    const std::vector<std::string> lines = RecordLines(runtime, kEventsPerBatch);
    ScratchFolder folder("sqlite");
    SqliteLineStore store(folder.Path() / "events.db");
    for (auto _ : state) {
        for (const std::string& line : lines) store.Insert(line);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kEventsPerBatch));
}
BENCHMARK(BM_TrackerAppend_Baseline)->UseRealTime();

// ---- 3. The line check of the sending pass ----------------------------------------------

void BM_EventLineCheck(benchmark::State& state) {
    AnalyticsRuntime runtime;
    const std::string line = RecordLines(runtime, 1).front();
    for (auto _ : state) benchmark::DoNotOptimize(analytics::IsEventLine(line));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(line.size()));
}
BENCHMARK(BM_EventLineCheck);

void BM_EventLineCheck_Baseline(benchmark::State& state) {
    AnalyticsRuntime runtime;
    const std::string line = RecordLines(runtime, 1).front();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::accept(line));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(line.size()));
}
BENCHMARK(BM_EventLineCheck_Baseline);

// ---- 4. Draining pending files into the local collector ---------------------------------

constexpr int kPendingFiles = 1000;
constexpr auto kDrainLimit = std::chrono::seconds(120);

#ifdef CROWDRUNNER_COLLECTOR_LIB

// Frames until `done` holds; false when the limit passed first.
template <class Done>
bool PumpUntil(AnalyticsRuntime& runtime, Done done) {
    engine::HttpClient& client = engine::HttpSystem::Of(runtime.Runtime()).Client();
    const auto limit = std::chrono::steady_clock::now() + kDrainLimit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        client.WaitForActivity(std::chrono::milliseconds(5));
        runtime.Frame();
    }
    return true;
}

// Analytics settings that send to the local collector.
analytics::AnalyticsSettings PointAt(LocalCollector& collector) {
    analytics::AnalyticsSettings settings = analytics::DefaultAnalyticsSettings();
    settings.collectorHost = collector.HostAndPort();
    settings.caFile = collector.CertFile();
    return settings;
}

void BM_DrainToCollector(benchmark::State& state) {
    LocalCollector collector;
    for (auto _ : state) {
        AnalyticsRuntime runtime;
        const std::vector<std::string> lines = RecordLines(runtime, 1);
        const fs::path folder = KivTracker::Instance().PERSISTANCE_FOLDER;
        fs::create_directories(folder);
        for (int i = 0; i < kPendingFiles; ++i)
            std::ofstream(folder / ("events_" + std::to_string(100000 + i) + ".jsonl"),
                          std::ios::binary)
                << lines[0] << '\n';

        analytics::AnalyticsSettings settings = PointAt(collector);
        settings.passInterval = std::chrono::milliseconds(50);
        runtime.Install(std::move(settings));
        const auto start = std::chrono::steady_clock::now();
        KivTracker& tracker = KivTracker::Instance();
        tracker.Init();
        // The folder is listed only once every line has been delivered.
        const bool drained = PumpUntil(runtime, [&] {
            return tracker.DeliveredCount() >= static_cast<std::uint64_t>(kPendingFiles) &&
                   tracker.PendingFileCount() == 0;
        });
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!drained) {
            state.SkipWithError("the folder was not drained in time");
            break;
        }
        state.counters["delivered"] = static_cast<double>(tracker.DeliveredCount());
    }
    state.counters["accepted"] = static_cast<double>(collector.Service().Counts().accepted);
}
BENCHMARK(BM_DrainToCollector)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DrainToCollector_Baseline(benchmark::State& state) {
    LocalCollector collector;
    for (auto _ : state) {
        AnalyticsRuntime runtime;
        const std::vector<std::string> lines = RecordLines(runtime, kPendingFiles);
        runtime.Install(PointAt(collector));
        std::size_t answered = 0;
        std::size_t delivered = 0;

        const auto start = std::chrono::steady_clock::now();
        analytics::KivAnalyticsAPI::SendEvents(lines, [&](bool ok) {
            ++answered;
            if (ok) ++delivered;
        });
        const bool done = PumpUntil(runtime, [&] { return answered == lines.size(); });
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!done) {
            state.SkipWithError("the requests were not answered in time");
            break;
        }
        state.counters["delivered"] = static_cast<double>(delivered);
    }
    state.counters["accepted"] = static_cast<double>(collector.Service().Counts().accepted);
}
BENCHMARK(BM_DrainToCollector_Baseline)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

#else

void BM_DrainToCollector(benchmark::State& state) {
    for (auto _ : state) {
        state.SkipWithError("crowdrunner_bench is built without cr_collector");
        break;
    }
}
BENCHMARK(BM_DrainToCollector)->Iterations(1);

#endif  // CROWDRUNNER_COLLECTOR_LIB

}  // namespace
}  // namespace bench
