// PlayRecorder: keeps the recording of a play (see recording.h) while the window or headless
// front end runs it. Every run keeps one in memory, so that the debug menu can save the play
// so far into the data folder; with --record-input it also goes to a file as it grows, and
// the file is completed when the run ends.
//
// Use: Begin before the game starts (it reads the stored preferences the play starts from),
// GameSetup::Start with WallClock(), Attach to the runtime, BeforeStep(dt) right before each
// runtime.Step(dt), AfterStep() right after it, and Finish with the summary at the end.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iosfwd>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/recording.h"
#include "platform/core/event.h"

namespace engine {
class Runtime;
}

namespace app {

class PlayRecorder {
public:
    // Null, after an error line naming the file, when --record-input cannot be written.
    static std::unique_ptr<PlayRecorder> Begin(const Options& options, std::ostream& errorOut);
    ~PlayRecorder();
    PlayRecorder(const PlayRecorder&) = delete;
    PlayRecorder& operator=(const PlayRecorder&) = delete;

    // The system clock, each reading kept with the frame that made it.
    std::function<std::int64_t()> WallClock();
    // Starts recording the runtime's input, and answers the debug menu's save button.
    void Attach(engine::Runtime& runtime);
    // The input fed since the last frame goes with the frame about to run for `dt` seconds.
    void BeforeStep(double dt);
    // Saves the play so far when the debug menu asked for it during the frame.
    void AfterStep();
    // Writes the recording so far, marked as not complete, to `file`.
    bool SaveSoFar(const std::filesystem::path& file, std::string& error) const;
    // Ends the --record-input file with the summary line and the preferences at exit.
    void Finish(const nlohmann::ordered_json& summary, const PreferenceMap& prefsAtExit);

    const RecordingHeader& Header() const { return header_; }
    const std::vector<RecordedFrame>& Frames() const { return frames_; }

private:
    PlayRecorder() = default;
    void WriteLine(const std::string& line);
    void WriteFinishedFrames();

    RecordingHeader header_;
    std::vector<RecordedFrame> frames_;
    // Input fed since the last frame began; it goes with the next one.
    RecordedFrame next_;
    engine::Runtime* runtime_ = nullptr;
    engine::EventId saveSubscription_ = 0;
    bool saveRequested_ = false;
    std::filesystem::path file_;
    std::ofstream stream_;
    bool headerWritten_ = false;
    std::size_t framesWritten_ = 0;
    std::filesystem::path dataFolder_;
};

// The name a debug-menu save gets in the data folder: recording-YYYYMMDD-HHMMSS.jsonl (local
// time), with -2, -3, ... when that name is taken.
std::filesystem::path TimestampedRecordingPath(const std::filesystem::path& folder);

}  // namespace app
