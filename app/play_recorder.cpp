// Recording a play as it runs.
#include "app/play_recorder.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <ostream>

#include <fmt/format.h>

#include "app/game_setup.h"
#include "platform/app/asset_paths.h"
#include "platform/log/log.h"
#include "platform/packages/rate_prompt.h"
#include "platform/runtime/runtime.h"
#include "ui/debug/kvt_debugger_behavior.h"

namespace app {

// Keeps a play in memory as a header and a list of frames, and streams it to a file when
// --record-input is set. Begin must run before the game starts, so that the header holds the
// preferences and files as the play found them; Attach then listens for input and save requests.
// BeforeStep and AfterStep bracket every runtime step, and Finish writes the closing line. Without
// --record-input the frames are still kept, so a save request can write the play so far.
std::unique_ptr<PlayRecorder> PlayRecorder::Begin(const Options& options, std::ostream& errorOut) {
    std::unique_ptr<PlayRecorder> r(new PlayRecorder());
    if (!options.recordInput.empty()) {
        r->file_ = options.recordInput;
        // Opened before the game starts, so an unwritable path ends the run at once. An existing
        // file is emptied.
        r->stream_.open(r->file_, std::ios::out | std::ios::trunc);
        if (!r->stream_) {
            errorOut << "crowdrunner: --record-input: cannot write the file '"
                     << options.recordInput << "'" << std::endl;
            return nullptr;
        }
    }
    BuildIdentity build = CurrentBuildIdentity(engine::FindAssetsRoot());
    RecordingHeader& h = r->header_;
    h.version = build.version;
    h.executable = build.executable;
    h.data = std::move(build.data);
    h.scene = options.scene;
    h.screenWidth = options.screenWidth;
    h.screenHeight = options.screenHeight;
    h.seed = kRunSeed;
    r->dataFolder_ = GameSetup::PlayDataFolder(options);
    h.prefs = ReadPreferenceFile(r->dataFolder_ / engine::kPreferenceFileName);
    h.files = ReadStartFiles(r->dataFolder_);
    for (const char* name : kLocaleVariables) {
        const char* value = std::getenv(name);
        // An unset variable is stored as nothing, which keeps it distinct from one set to an empty
        // string.
        h.environment[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    return r;
}

PlayRecorder::~PlayRecorder() {
    if (saveSubscription_)
        ui::KVTDebuggerBehavior::SaveRecordingRequested.Unsubscribe(saveSubscription_);
    // On an early exit the runtime may already be destroyed. The pointer is only compared until it
    // proves to be the current runtime, and only then used.
    if (runtime_ && engine::Runtime::TryCurrent() == runtime_)
        runtime_->GetInput().SetFeedObserver({});
}

// The returned function captures this recorder, so the recorder must outlive whatever reads the
// clock.
std::function<std::int64_t()> PlayRecorder::WallClock() {
    return [this] {
        // Readings made before the first frame go to the header, later ones to the frame being
        // stepped, which BeforeStep has already put at the back of the list.
        std::int64_t now = engine::RatePrompt::SystemClock();
        (frames_.empty() ? header_.clock : frames_.back().clock).push_back(now);
        return now;
    };
}

void PlayRecorder::Attach(engine::Runtime& runtime) {
    runtime_ = &runtime;
    // Events gather in next_ until BeforeStep closes it, so input fed before a step belongs to
    // that step's frame.
    runtime.GetInput().SetFeedObserver(
        [this](const engine::InputEvent& e) { next_.events.push_back(e); });
    // Only a flag is set here, because the request may come in the middle of a frame; AfterStep
    // does the saving once the step is over.
    saveSubscription_ = ui::KVTDebuggerBehavior::SaveRecordingRequested.Subscribe(
        [this] { saveRequested_ = true; });
}

void PlayRecorder::WriteLine(const std::string& line) {
    if (stream_.is_open()) stream_ << line << '\n';
}

void PlayRecorder::WriteFinishedFrames() {
    if (!stream_.is_open()) return;
    // The header waits until the first BeforeStep, or Finish if no frame ran, because clock
    // readings made while the game boots are still being added to it.
    if (!headerWritten_) {
        WriteLine(RecordingHeaderLine(header_));
        headerWritten_ = true;
    }
    for (; framesWritten_ < frames_.size(); ++framesWritten_)
        WriteLine(RecordedFrameLine(frames_[framesWritten_]));
}

void PlayRecorder::BeforeStep(double dt) {
    // The frame before is over: its line (with the clock readings made in it) is final.
    WriteFinishedFrames();
    next_.dt = dt;
    // Pushed before the step runs, so clock readings made during the step land in this frame. Its
    // line is written at the next BeforeStep: frame 1 goes out as frame 2 begins.
    frames_.push_back(std::move(next_));
    next_ = RecordedFrame();
}

void PlayRecorder::AfterStep() {
    if (!saveRequested_) return;
    saveRequested_ = false;
    std::string error;
    std::filesystem::path file = TimestampedRecordingPath(dataFolder_);
    if (SaveSoFar(file, error))
        engine::Log::Info(fmt::format("Recording of the play so far ({} frames) saved to {}",
                                      frames_.size(), file.string()));
    else
        engine::Log::Error(
            fmt::format("Cannot save the recording of the play to {}: {}", file.string(), error));
}

// Writes the whole play again from memory to a separate file, leaving the --record-input stream
// untouched. The end line carries the frame count but no summary or exit preferences, since the
// play is still going.
bool PlayRecorder::SaveSoFar(const std::filesystem::path& file, std::string& error) const {
    std::ofstream out(file, std::ios::out | std::ios::trunc);
    if (!out) {
        error = "the file cannot be written";
        return false;
    }
    out << RecordingHeaderLine(header_) << '\n';
    for (const RecordedFrame& f : frames_) out << RecordedFrameLine(f) << '\n';
    RecordingEnd end;
    end.frames = static_cast<long>(frames_.size());
    out << RecordingEndLine(end) << '\n';
    // Flushing pushes buffered text out now, so a failed write shows in the check below.
    out.flush();
    if (!out) {
        error = "writing failed";
        return false;
    }
    return true;
}

void PlayRecorder::Finish(const nlohmann::ordered_json& summary, const PreferenceMap& prefsAtExit) {
    if (runtime_ && engine::Runtime::TryCurrent() == runtime_)
        runtime_->GetInput().SetFeedObserver({});
    // Cleared so that the destructor leaves the input alone.
    runtime_ = nullptr;
    if (!stream_.is_open()) return;
    // The last frame has no BeforeStep after it, so its line is written here, ahead of the end
    // line.
    WriteFinishedFrames();
    RecordingEnd end;
    end.frames = static_cast<long>(frames_.size());
    end.complete = true;
    end.summary = summary;
    end.prefs = prefsAtExit;
    WriteLine(RecordingEndLine(end));
    // Closing flushes the rest, and the stream keeps earlier errors, so one check afterwards
    // covers every write.
    stream_.close();
    if (stream_.fail())
        engine::Log::Error("--record-input: writing " + file_.string() + " failed");
    else
        engine::Log::Info(
            fmt::format("Recording of {} frames written to {}", frames_.size(), file_.string()));
}

std::filesystem::path TimestampedRecordingPath(const std::filesystem::path& folder) {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path path = folder / fmt::format("recording-{}.jsonl", stamp);
    std::error_code ec;
    // A second save within the same second gets the suffix -2, the next -3. If the check itself
    // fails, exists returns false and the loop ends with the current name.
    for (int n = 2; std::filesystem::exists(path, ec); ++n)
        path = folder / fmt::format("recording-{}-{}.jsonl", stamp, n);
    return path;
}

}  // namespace app
