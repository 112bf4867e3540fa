// Playing a recording back.
#include "app/replay.h"

#include <stdlib.h>

#include <nlohmann/json.hpp>
#include <ostream>
#include <system_error>

#include <fmt/format.h>

#include "app/game_setup.h"
#include "app/recording.h"
#include "app/summary.h"
#include "platform/app/asset_paths.h"
#include "platform/prefs/sqlite_preference_store.h"
#include "platform/random/random.h"
#include "platform/runtime/runtime.h"

namespace app {

namespace {

// The analytics user identifier's key (kept by analytics::KivTools): a random UUID, drawn when a
// player has none.
constexpr const char* kAnalyticsUserIdentifierKey = "KIV_ANALYTICS_USER_IDENTIFIER";

// The recorded wall-clock readings, handed out in order: first those made before the first
// frame, then each frame's own. A replay that reads the clock where the recorded run did not
// has left the recorded play.
class ClockTape {
public:
    // Keeps a reference, not a copy, so the recording must outlive the tape. In RunReplay both
    // live until the function returns.
    explicit ClockTape(const Recording& recording) : recording_(recording) {}
    // Moves the tape to one frame's readings; RunReplay calls it before that frame's input and
    // step. The leftover check has to come first: once frame_ changes, Left() counts the new
    // frame's list and readings the last segment never used would go unnoticed.
    void BeginFrame(std::size_t frame) {
        if (Left() > 0) diverged_ = true;
        frame_ = static_cast<long>(frame);
        next_ = 0;
    }
    // Past the end of the current list it repeats the last reading handed out and marks the tape
    // as diverged, so the game still gets a time and the run goes on to its end. With readings
    // {100, 200}, three calls return 100, 200 and 200, and the third sets the mark. The repeated
    // value carries over into a frame with an empty list; before any reading at all it is 0.
    std::int64_t Read() {
        const std::vector<std::int64_t>& readings = Current();
        if (next_ < readings.size()) return last_ = readings[next_++];
        diverged_ = true;
        return last_;
    }
    // Also counts readings still unused in the current segment, since no BeginFrame follows the
    // last frame to notice them.
    bool Diverged() const { return diverged_ || Left() > 0; }

private:
    // A frame_ of -1 means that no frame has begun, which selects the header's readings.
    const std::vector<std::int64_t>& Current() const {
        return frame_ < 0 ? recording_.header.clock
                          : recording_.frames[static_cast<std::size_t>(frame_)].clock;
    }
    // Cannot wrap below zero: Read advances next_ only while it is under the list's size, and
    // BeginFrame sets it back to 0 when the list changes.
    std::size_t Left() const { return Current().size() - next_; }

    const Recording& recording_;
    long frame_ = -1;
    std::size_t next_ = 0;
    std::int64_t last_ = 0;
    bool diverged_ = false;
};

// An empty folder for the replay's data: --data-dir (made when missing; refused when it holds
// anything), else a new throw-away folder. Empty path, with `error` set, when there is none.
std::filesystem::path ReplayFolder(const Options& options, bool& throwAway, std::string& error) {
    std::error_code ec;
    throwAway = options.dataDir.empty();
    if (throwAway) {
        std::string pattern =
            (std::filesystem::temp_directory_path(ec) / "crowdrunner-replay-XXXXXX").string();
        // mkdtemp makes the folder and writes its unique name over the X characters in place, so
        // afterwards pattern holds the real path.
        if (!mkdtemp(pattern.data())) {
            error = "no temporary folder could be made for the replay";
            return {};
        }
        return pattern;
    }
    std::filesystem::path folder = options.dataDir;
    // Has to run before create_directories, which accepts a folder that already exists whatever it
    // holds.
    if (std::filesystem::exists(folder, ec) && !std::filesystem::is_empty(folder, ec)) {
        error = "--data-dir '" + options.dataDir +
                "' is not empty: a replay writes the recorded preferences into its data folder, "
                "so it needs an empty or new one";
        return {};
    }
    std::filesystem::create_directories(folder, ec);
    // Tests the error code and not the return value, because create_directories returns false
    // without an error when the folder is already there.
    if (ec) {
        error = "--data-dir '" + options.dataDir + "' cannot be made: " + ec.message();
        return {};
    }
    return folder;
}

bool WritePreferences(const std::filesystem::path& file, const PreferenceMap& prefs) {
    engine::SqlitePreferenceStore::OpenResult opened = engine::SqlitePreferenceStore::Open(file);
    // A store that opened but reports a problem with its file is refused as well.
    if (!opened.store || opened.problem != engine::PreferenceFileProblem::None) return false;
    for (const auto& [key, value] : prefs) {
        // The value's held type picks the setter, so an int goes back as an int and a float as a
        // float. PreferenceDifference later compares types as well as values.
        if (const int* i = std::get_if<int>(&value))
            opened.store->SetInt(key, *i);
        else if (const float* f = std::get_if<float>(&value))
            opened.store->SetFloat(key, *f);
        else
            opened.store->SetString(key, std::get<std::string>(value));
    }
    return true;
}

std::string ValueText(const std::optional<engine::PreferenceValue>& v) {
    if (!v) return "absent";
    // Wraps the value in a one-entry map so that PreferencesJson, which takes a whole map, can
    // turn it into text.
    PreferenceMap one{{"v", *v}};
    return PreferencesJson(one)["v"].dump();
}

// The first difference between the recorded and the replayed preferences at exit.
std::string PreferenceDifference(const PreferenceMap& recorded, const PreferenceMap& replayed) {
    // Bit 1 marks a key found in the recording and bit 2 one found in the replay, so 3 means both.
    // The map is sorted, so the difference reported is the one whose key comes first in string
    // order.
    std::map<std::string, int> keys;
    for (const auto& [k, v] : recorded) keys[k] |= 1;
    for (const auto& [k, v] : replayed) keys[k] |= 2;
    for (const auto& [key, where] : keys) {
        auto a = recorded.find(key);
        auto b = replayed.find(key);
        std::optional<engine::PreferenceValue> va, vb;
        if (a != recorded.end()) va = a->second;
        if (b != replayed.end()) vb = b->second;
        // Skipped when both sides have the identifier, whatever the values. When one side lacks
        // it, the comparison below reports it.
        if (key == kAnalyticsUserIdentifierKey && where == 3) continue;
        // An absent value differs from a present one, and two values of different types differ
        // too: int 1 is not equal to float 1.0.
        if (va != vb)
            return fmt::format(
                "the stored preference \"{}\" is {} in the recording and {} in the "
                "replay",
                key, ValueText(va), ValueText(vb));
    }
    return {};
}

std::string SummaryDifference(const nlohmann::ordered_json& recorded,
                              const nlohmann::ordered_json& replayed) {
    // Walks the recorded fields in their stored order and returns at the first that differs. A
    // field found just in the replayed summary is not looked at.
    for (auto it = recorded.begin(); it != recorded.end(); ++it) {
        // A field the replay lacks becomes JSON null, and shows as null in the message.
        const nlohmann::ordered_json other =
            replayed.contains(it.key()) ? replayed[it.key()] : nlohmann::ordered_json();
        if (other != it.value())
            return fmt::format("the summary's \"{}\" is {} in the recording and {} in the replay",
                               it.key(), it.value().dump(), other.dump());
    }
    return {};
}

}  // namespace

int RunReplay(const Options& options, std::ostream& summaryOut, std::ostream& errorOut) {
    const std::string prefix = "crowdrunner: --replay " + options.replay + ": ";
    ReadRecordingResult read = ReadRecording(options.replay);
    if (!read.error.empty()) {
        errorOut << prefix << "refused: the file " << read.error << std::endl;
        return 1;
    }
    const Recording& recording = read.recording;
    const std::string mismatch =
        RecordingMismatch(recording.header, CurrentBuildIdentity(engine::FindAssetsRoot()));
    if (!mismatch.empty()) {
        errorOut << prefix << "refused: " << mismatch << std::endl;
        return 1;
    }

    bool throwAway = false;
    std::string error;
    const std::filesystem::path folder = ReplayFolder(options, throwAway, error);
    if (folder.empty()) {
        errorOut << prefix << error << std::endl;
        return 1;
    }
    // Removes the throw-away folder on each return below. It is declared before the tape and the
    // game setup, so it is destroyed after them, once the game has let go of the folder. An empty
    // path stands for a --data-dir folder, which is kept.
    struct RemoveOnExit {
        std::filesystem::path folder;
        ~RemoveOnExit() {
            std::error_code ignored;
            if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
        }
    } removeOnExit{throwAway ? folder : std::filesystem::path()};

    if (!WriteStartFiles(folder, recording.header.files)) {
        errorOut << prefix << "the recorded data folder files cannot be written into "
                 << folder.string() << std::endl;
        return 1;
    }
    if (!WritePreferences(folder / engine::kPreferenceFileName, recording.header.prefs)) {
        errorOut << prefix << "the recorded preferences cannot be written into " << folder.string()
                 << std::endl;
        return 1;
    }
    // An entry without a value was unset in the recorded run and is unset here. This happens
    // before GameSetup::Start, so the game starts under the recorded variables.
    for (const auto& [name, value] : recording.header.environment) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }

    // Starts from fresh options and copies in just the recorded ones, so others given beside
    // --replay do not reach the game.
    Options o;
    o.headless = true;
    o.dataDir = folder.string();
    o.scene = recording.header.scene;
    o.screenWidth = recording.header.screenWidth;
    o.screenHeight = recording.header.screenHeight;
    // Declared outside the block below because the clock callback holds a reference to it; the
    // setup is destroyed first.
    ClockTape tape(recording);
    {
        std::unique_ptr<GameSetup> setup =
            GameSetup::Start(o, GamePurpose::Replay, [&tape] { return tape.Read(); });
        if (!setup) return 1;
        engine::Runtime& runtime = setup->Runtime();
        // Seeded after Start and before Boot, so random numbers drawn during Start do not shift
        // the sequence that Boot and the frames see.
        engine::Random::InitState(recording.header.seed);
        if (!setup->Boot(o)) return 1;

        long frames = 0;
        for (std::size_t i = 0; i < recording.frames.size(); ++i) {
            const RecordedFrame& frame = recording.frames[i];
            tape.BeginFrame(i);
            // Fed before the step, so that the step runs with this frame's input.
            for (const engine::InputEvent& e : frame.events) runtime.GetInput().Feed(e);
            runtime.Step(frame.dt);
            ++frames;
            if (setup->StopOnFailedScene()) return 1;
        }
        RunSummary summary = CollectSummary(runtime, frames);
        runtime.Shutdown();
        AddAnalyticsSummary(summary);
        const std::string line = SummaryJson(summary);
        summaryOut << line << std::endl;

        std::string difference;
        // The summary and the preferences are each compared only if the recording holds them. The
        // first difference found is the one reported: summary, then preferences, then clock.
        if (recording.end.summary)
            difference =
                SummaryDifference(*recording.end.summary, nlohmann::ordered_json::parse(line));
        // Read after Shutdown, as RunWindow does for the recorder, so preferences changed while
        // quitting count on both sides.
        if (difference.empty() && recording.end.prefs)
            difference =
                PreferenceDifference(*recording.end.prefs, SnapshotPreferences(runtime.Prefs()));
        if (difference.empty() && tape.Diverged())
            difference = "the replay read the wall clock where the recorded run did not";
        if (!difference.empty()) {
            errorOut << prefix << "the replay did not end as the recorded run did: " << difference
                     << std::endl;
            // The summary line has already been printed by now, so exit code 3 still comes with a
            // full summary.
            return 3;
        }
    }
    return 0;
}

}  // namespace app
