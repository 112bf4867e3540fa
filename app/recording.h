// Recordings of a play: what the game read each frame, so that a replay makes the same frames.
// A recording is a text file of JSON lines:
//
//   {"recording":"crowdrunner-input","format":1,
//    "build":{"version":"0.1.0","executable":"fnv1a64:0123456789abcdef"},
//    "data":{"scenes/Level1.json":"fnv1a64:...", ...},
//    "start":{"scene":"Level1","screen":[1080,1920],"seed":1,
//             "prefs":{"level":{"int":2},"lang":{"string":"fr"},"best":{"float":3.5}},
//             "environment":{"LANG":"C.UTF-8","LANGUAGE":null,...},"clock":[1700000000],
//             "files":{"KivAnalytics/events_1.jsonl":"<base64>"}}}
//   {"dt":0.016666666666666666,"in":[["down",540,960],["up",540,960]]}
//   {"dt":0.016666666666666666}
//   ...
//   {"end":{"frames":1200,"complete":true,"summary":{...},"prefs":{...}}}
//
// The first line says which build made it (its version and a hash of its executable) and the
// data it ran on (a hash of every file of the assets folder, by path), where it started (the
// scene, or null for build index 0; the screen size; the random seed; every stored preference
// and the locale variables that choose the system language; the wall-clock readings made
// before the first frame; the other files of the data folder, such as analytics events not
// yet sent, in base64). Then one line per frame: the frame's time step "dt" (seconds of
// real time, as the runtime got it), the input fed before it ("in", in order; each item is
// ["move"|"down"|"up",X,Y], ["key"|"keyup",NAME], ["text",UTF8] or ["screen",W,H]) and the
// wall-clock readings made during it ("clock", Unix seconds). "in" and "clock" are left out
// when empty. The last line ends the recording: the number of frames, and for a run recorded
// to its end ("complete") the summary line and the stored preferences at exit, which a replay
// checks itself against. A recording saved from the debug menu in the middle of a play is not
// complete. A file without its end line was cut short and is refused.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/input_event.h"
#include "platform/prefs/memory_preference_store.h"

namespace engine {
class PreferenceStore;
}

namespace app {

using PreferenceMap = std::map<std::string, engine::PreferenceValue, std::less<>>;

inline constexpr const char* kRecordingKind = "crowdrunner-input";
inline constexpr int kRecordingFormat = 1;

// The locale variables that decide the system language, in the order they are looked at.
inline constexpr const char* kLocaleVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

struct RecordingHeader {
    std::string version;
    std::string executable;                   // hash of the executable file
    std::map<std::string, std::string> data;  // assets file path -> hash
    std::optional<std::string> scene;         // none: build index 0
    int screenWidth = 1080;
    int screenHeight = 1920;
    int seed = 1;
    PreferenceMap prefs;
    std::map<std::string, std::optional<std::string>> environment;
    std::vector<std::int64_t> clock;
    // The other files of the data folder at start (the analytics event files waiting to be
    // sent, say), by path in the folder: their bytes.
    std::map<std::string, std::string> files;
};

struct RecordedFrame {
    double dt = 0.0;
    std::vector<engine::InputEvent> events;
    std::vector<std::int64_t> clock;
};

struct RecordingEnd {
    long frames = 0;
    bool complete = false;
    std::optional<nlohmann::ordered_json> summary;
    std::optional<PreferenceMap> prefs;
};

struct Recording {
    RecordingHeader header;
    std::vector<RecordedFrame> frames;
    RecordingEnd end;
};

std::string RecordingHeaderLine(const RecordingHeader& header);
std::string RecordedFrameLine(const RecordedFrame& frame);
std::string RecordingEndLine(const RecordingEnd& end);

nlohmann::ordered_json PreferencesJson(const PreferenceMap& prefs);

struct ReadRecordingResult {
    Recording recording;
    std::string error;  // names the line and what is wrong with it; empty when read
};
ReadRecordingResult ReadRecording(const std::filesystem::path& file);

// The build and data this program runs on, as a recording names them.
struct BuildIdentity {
    std::string version;
    std::string executable;
    std::map<std::string, std::string> data;
};
// Hashes the running executable and every file under `assetsRoot`.
BuildIdentity CurrentBuildIdentity(const std::filesystem::path& assetsRoot);
// "fnv1a64:<16 hex digits>" of a file's bytes; empty when it cannot be read.
std::string HashFile(const std::filesystem::path& file);

// Empty when the recording was made by this build on this data; else one sentence that names
// the first thing that differs.
std::string RecordingMismatch(const RecordingHeader& header, const BuildIdentity& current);

// The files of the data folder `folder` that a replay starts with: all but the preference
// store, the folder's lock, saved recordings and empty files, in the folder and one level of
// subfolders; none when there are more than kMaxStartFiles entries or kMaxStartFileBytes in
// all (a warning says so). Files that cannot be read are left out.
inline constexpr std::size_t kMaxStartFiles = 4096;
inline constexpr std::size_t kMaxStartFileBytes = 16u << 20;
std::map<std::string, std::string> ReadStartFiles(const std::filesystem::path& folder);
// Writes them into `folder`; false when one cannot be written.
bool WriteStartFiles(const std::filesystem::path& folder,
                     const std::map<std::string, std::string>& files);

// Every stored value of `store` (the persistent store or the in-memory one).
PreferenceMap SnapshotPreferences(const engine::PreferenceStore& store);
// The values stored in the preference file `file`; none when there is no such file, or it
// cannot be read as one (the game then starts on fresh preferences too).
PreferenceMap ReadPreferenceFile(const std::filesystem::path& file);

}  // namespace app
