// Set-up shared by the analytics benchmarks: a scratch folder, a runtime whose persistent data
// folder lives in it with an analytics context of its own, and (when the collector library is
// linked in) the local HTTPS collector running in this process.
#pragma once

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#include "analytics/analytics_context.h"
#include "analytics/kiv_tracker.h"
#include "platform/runtime/runtime.h"
#include "platform/threads/main_thread_system.h"

#ifdef CROWDRUNNER_COLLECTOR_LIB
#include "tools/collector/local_collector.h"
#endif

namespace bench {

namespace fs = std::filesystem;

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& label) {
        std::random_device rd;
        path_ = fs::temp_directory_path() /
                ("crowdrunner-bench-" + label + "-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// A runtime on real clocks whose data folder is a scratch folder, with an analytics context of
// its own.
class AnalyticsRuntime {
public:
    AnalyticsRuntime() : data_("data") {
        engine::RuntimeOptions options;
        options.dataDir = data_.Path();
        options.inMemoryPreferences = true;
        runtime_ = std::make_unique<engine::Runtime>(options);
        runtime_->AddSystem(std::make_unique<engine::MainThreadSystem>());
        Install(analytics::DefaultAnalyticsSettings());
    }
    AnalyticsRuntime(const AnalyticsRuntime&) = delete;
    AnalyticsRuntime& operator=(const AnalyticsRuntime&) = delete;

    engine::Runtime& Runtime() { return *runtime_; }
    void Frame() { runtime_->Step(0.0); }

    // A fresh analytics context in place of the current one.
    void Install(analytics::AnalyticsSettings settings) {
        analytics::AnalyticsContext::Install(*runtime_, std::move(settings));
    }

    // Removes every event file; call only while no append is pending.
    void ClearEventFiles() {
        std::error_code ignored;
        for (const auto& entry :
             fs::directory_iterator(analytics::KivTracker::Instance().PERSISTANCE_FOLDER, ignored))
            fs::remove(entry.path(), ignored);
    }

private:
    ScratchFolder data_;
    std::unique_ptr<engine::Runtime> runtime_;
};

#ifdef CROWDRUNNER_COLLECTOR_LIB

// The local collector with a certificate of its own in a scratch folder; it only counts what it
// accepts.
class LocalCollector {
public:
    std::string HostAndPort() const { return server_.HostAndPort(); }
    fs::path CertFile() const { return server_.CertFile(); }
    collector::CollectorService& Service() { return server_.Service(); }

private:
    ScratchFolder dir_{"collector"};
    collector::LocalCollector server_{dir_.Path()};
};

#endif  // CROWDRUNNER_COLLECTOR_LIB

}  // namespace bench
