// Shared set-up of the event store tests: a runtime whose persistent data folder is a fresh
// temporary folder, an analytics context on a manual clock that also drives the main-thread
// delays (so the sending loop moves only when a test advances time), the diagnostic switch on
// with a log capture, and a fake collector that records every request and answers when told to.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "analytics/analytics_clock.h"
#include "analytics/analytics_context.h"
#include "analytics/analytics_event.h"
#include "analytics/kiv_analytics_api.h"
#include "analytics/kiv_analytics_manager.h"
#include "analytics/kiv_tracker.h"
#include "platform/app/application.h"
#include "platform/files/files.h"
#include "platform/log/log.h"
#include "platform/runtime/runtime.h"
#include "platform/threads/main_thread_system.h"
#include "platform/threads/thread_pool.h"

namespace tracker_test {

namespace fs = std::filesystem;
using analytics::AnalyticsClock;
using analytics::KivTracker;
using analytics::ManualAnalyticsClock;

// Unix time 1715936621 (2024-05-17T09:03:41Z).
inline constexpr std::int64_t kStartSeconds = 1715936621;

class TempFolder {
public:
    TempFolder() {
        std::random_device rd;
        path_ = fs::temp_directory_path() /
                ("crowdrunner-tracker-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

inline std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void WriteFile(const fs::path& file, const std::string& content) {
    std::ofstream out(file, std::ios::binary);
    out << content;
}

// A valid event line with a recognisable marker.
inline std::string Line(const std::string& marker) {
    return R"({"name":")" + marker + R"(","session_length":1})";
}

// Records the requests a pass makes. Answers are given by the test (Answer*), or at once by
// `autoAnswer`; either way they reach the tracker at the next frame, as the HTTP client's do.
class FakeCollector {
public:
    struct Request {
        std::string line;
        analytics::KivAnalyticsAPI::LineCallback callback;
        std::size_t index = 0;
        bool answered = false;
    };

    // Decides the outcome of a request as it is made; unset: the test answers by hand.
    std::function<bool(const std::string& line)> autoAnswer;

    KivTracker::Sender Sender() {
        return [this](const std::vector<std::string>& events,
                      analytics::KivAnalyticsAPI::LineCallback callback) {
            for (std::size_t i = 0; i < events.size(); ++i) {
                requests.push_back(Request{events[i], callback, i, false});
                if (autoAnswer) Answer(requests.size() - 1, autoAnswer(events[i]));
            }
        };
    }

    // Answers request `n` at the next frame.
    void Answer(std::size_t n, bool delivered) {
        Request& r = requests.at(n);
        ASSERT_FALSE(r.answered) << "request " << n << " answered twice";
        r.answered = true;
        engine::MainThreadSystem::Of(engine::Runtime::Current())
            .Queue()
            .Post([cb = r.callback, i = r.index, delivered] { cb(i, delivered); });
    }

    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const auto& r : requests) lines.push_back(r.line);
        return lines;
    }

    std::vector<Request> requests;
};

class TrackerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RuntimeOptions options;
        options.dataDir = data_.Path();
        options.inMemoryPreferences = true;
        runtime_ = std::make_unique<engine::Runtime>(options);
        runtime_->AddSystem(std::make_unique<engine::MainThreadSystem>([clock = clock_] {
            return engine::MainThreadQueue::Clock::time_point(
                std::chrono::duration_cast<engine::MainThreadQueue::Clock::duration>(
                    clock->ElapsedNow().time_since_epoch()));
        }));
        settings_.clock = clock_;
        // The appends run where the test says, on the system pool unless it says otherwise.
        settings_.executor = [this](engine::Task task) {
            return appendExecutor_ ? appendExecutor_(std::move(task))
                                   : engine::ThreadPool::System().Post(std::move(task));
        };
        Reinstall();
        analytics::KivAnalyticsManager::_debug = true;
    }

    void TearDown() override {
        runtime_.reset();
        analytics::KivAnalyticsManager::_debug = false;
    }

    // A fresh analytics context from settings_, in place of the runtime's current one.
    void Reinstall() { analytics::AnalyticsContext::Install(*runtime_, settings_); }

    KivTracker& Tracker() { return KivTracker::Instance(); }
    fs::path Folder() { return Tracker().PERSISTANCE_FOLDER; }

    // Init with the fake collector in place of the real client.
    void InitWithFake() {
        settings_.sender = collector_.Sender();
        Reinstall();
        Tracker().Init();
    }

    static analytics::AnalyticsEvent MakeEvent(const std::string& name) {
        return analytics::AnalyticsEvent::Create(name, std::nullopt, std::nullopt,
                                                 "2024-05-17T09:03:41.250Z", "session", 1, 1);
    }

    // Tracks an event and waits for its line to be written.
    void Track(const std::string& name) { Tracker().TrackEvent(MakeEvent(name)).get(); }

    // One frame without moving time: answers reach the tracker, no pass is due.
    void Frame() { runtime_->Step(0.0); }

    // Moves the clocks by `step` and runs a frame: the pass that has come due runs.
    void Advance(std::chrono::milliseconds step) {
        clock_->Advance(step);
        runtime_->Step(0.0);
    }
    void NextPass() { Advance(Tracker().WaitInterval()); }

    // Writes an event file straight into the folder, as a previous run would have left it.
    fs::path PutFile(const std::string& name, const std::string& content) {
        engine::files::CreateDirectories(Folder());
        const fs::path path = Folder() / name;
        WriteFile(path, content);
        return path;
    }

    // PutFile, making sure the file's creation time is later than that of the previous file
    // put this way (file systems keep creation times in coarse steps).
    fs::path PutFileInOrder(const std::string& name, const std::string& content) {
        for (int attempt = 0;; ++attempt) {
            const fs::path path = PutFile(name, content);
            const auto created = CreationTime(name);
            if (!lastCreated_ || created > *lastCreated_ || attempt > 100000) {
                lastCreated_ = created;
                return path;
            }
            fs::remove(path);
        }
    }

    std::chrono::system_clock::time_point CreationTime(const std::string& name) {
        for (const auto& entry : engine::files::ListFiles(Folder()))
            if (entry.name == name) return entry.created;
        return {};
    }

    std::vector<std::string> FileNames() {
        std::vector<std::string> names;
        for (const auto& entry : engine::files::ListFiles(Folder())) names.push_back(entry.name);
        return names;
    }

    std::size_t CountMessages(const std::string& text) const {
        std::size_t n = 0;
        for (const auto& m : log_.Messages())
            if (m.find(text) != std::string::npos) ++n;
        return n;
    }

    TempFolder data_;
    engine::LogCapture log_;
    // Unix time 1715936621 on the wall clock; the elapsed clock stands still too.
    std::shared_ptr<ManualAnalyticsClock> clock_ = std::make_shared<ManualAnalyticsClock>(
        AnalyticsClock::Wall::time_point(std::chrono::seconds(kStartSeconds)));
    KivTracker::AppendExecutor appendExecutor_;
    analytics::AnalyticsSettings settings_ = analytics::DefaultAnalyticsSettings();
    std::unique_ptr<engine::Runtime> runtime_;
    FakeCollector collector_;
    std::optional<std::chrono::system_clock::time_point> lastCreated_;
};

}  // namespace tracker_test
