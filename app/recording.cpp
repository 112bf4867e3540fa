// Writing, reading and checking recordings.
#include "app/recording.h"

#include <fmt/format.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

#include "platform/app/application.h"
#include "platform/files/data_folder_lock.h"
#include "platform/input/key_code.h"
#include "platform/log/log.h"
#include "platform/prefs/sqlite_preference_store.h"
#include "platform/runtime/runtime.h"

namespace app {

namespace {

using Json = nlohmann::ordered_json;
using engine::InputEvent;

// Start value and multiplier of 64-bit FNV-1a. Hashes stored in recordings are compared with fresh
// ones, so changing either constant makes each earlier recording mismatch.
constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ULL;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;

// Takes the running hash `h` and returns it advanced by `n` bytes, so a file can be hashed in
// pieces: the result depends on the bytes, not on where the pieces are cut. With `n` of 0 it
// returns `h` unchanged.
std::uint64_t Fnv(std::uint64_t h, const char* bytes, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        // The cast keeps the hash the same whether char is signed or not. Without it a signed 0xE9
        // would be sign-extended and flip the upper bits of `h` as well.
        h ^= static_cast<unsigned char>(bytes[i]);
        h *= kFnvPrime;
    }
    return h;
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes at a time into 24 bits and writes them as four 6-bit digits, filling a short
// last group with '='. For example "Ma" gives n = 0x4D6100, the digits 19, 22 and 4, and so
// "TWE=".
std::string ToBase64(const std::string& bytes) {
    std::string out;
    // Rounds up to whole groups: 2 bytes reserve 4 characters, 4 bytes reserve 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kBase64[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kBase64[n & 63] : '=';
    }
    return out;
}

// Strict inverse of ToBase64: line breaks, other characters and missing padding give nullopt, not
// a partial result. An empty text is valid and gives an empty string, so callers must test the
// optional and not the length.
std::optional<std::string> FromBase64(const std::string& text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < text.size(); i += 4) {
        std::uint32_t n = 0;
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            char c = text[i + k];
            // strchr also finds the terminating zero of kBase64, so a zero byte in the text would
            // count as digit 64. The c == 0 test below rejects it.
            const char* at = c == '=' ? nullptr : std::strchr(kBase64, c);
            // Padding is accepted just in the third and fourth place of the last group. Once one
            // '=' is seen, a digit after it is refused: "TWE=" passes, "TW=E" does not.
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                ++pad;
            } else if (!at || c == 0 || pad > 0) {
                return std::nullopt;
            }
            n = (n << 6) | (at ? static_cast<std::uint32_t>(at - kBase64) : 0);
        }
        // Each '=' stands for one byte that was not there. "TWE=" has pad 1 and yields two bytes,
        // "TQ==" has pad 2 and yields one.
        out += static_cast<char>((n >> 16) & 255);
        if (pad < 2) out += static_cast<char>((n >> 8) & 255);
        if (pad < 1) out += static_cast<char>(n & 255);
    }
    return out;
}

// A path inside the data folder: relative, without "..", not empty.
bool IsInsidePath(const std::string& path) {
    // The test is on the path's text and does not touch the disk. It looks at whole components, so
    // "a/../b" is refused even though it would end up inside the folder, while a name such as
    // "a..b" is accepted.
    std::filesystem::path p(path);
    if (path.empty() || p.is_absolute()) return false;
    for (const auto& part : p)
        if (part == ".." || part == ".") return false;
    return true;
}

// The item names and their order of values must match what ParseEvent accepts; a new input kind
// needs a branch in both. Keys are written by name, so that a recording does not depend on the
// numeric values of the key codes.
Json EventJson(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::Kind::PointerMove:
            return Json::array({"move", e.position.x, e.position.y});
        case InputEvent::Kind::PointerDown:
            return Json::array({"down", e.position.x, e.position.y});
        case InputEvent::Kind::PointerUp: return Json::array({"up", e.position.x, e.position.y});
        case InputEvent::Kind::KeyDown: return Json::array({"key", engine::KeyCodeName(e.key)});
        case InputEvent::Kind::KeyUp: return Json::array({"keyup", engine::KeyCodeName(e.key)});
        case InputEvent::Kind::Text: return Json::array({"text", e.text});
        case InputEvent::Kind::ScreenSize: return Json::array({"screen", e.width, e.height});
    }
    // Reached just for a kind value outside the enumerators above. ParseEvent refuses an empty
    // array, so such an item makes the recording unreadable instead of being dropped unnoticed.
    return Json::array();
}

// Checks the range before the value is narrowed, as converting a double beyond the range of float
// is undefined. 1e39 is refused here, since the largest float is about 3.4e38.
bool IsFloatValue(const Json& j) {
    if (!j.is_number()) return false;
    double v = j.get<double>();
    return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max();
}

// A number written with a fraction or exponent, such as 3.0, is not an integer to the JSON library
// and is refused, as is 2147483648, one above the largest 32-bit int.
bool IsIntValue(const Json& j) {
    return j.is_number_integer() && j.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
           j.get<std::int64_t>() <= std::numeric_limits<int>::max();
}

// Turns one item of a frame's "in" list back into an event. On failure it returns nullopt and puts
// the reason in `why`, which ReadRecording prefixes with the line number. Sizes are compared
// exactly, so an item with extra values is refused too.
std::optional<InputEvent> ParseEvent(const Json& j, std::string& why) {
    if (!j.is_array() || j.empty() || !j[0].is_string()) {
        why = "an input item is not [KIND, ...]";
        return std::nullopt;
    }
    const std::string kind = j[0].get<std::string>();
    InputEvent e;
    if (kind == "move" || kind == "down" || kind == "up") {
        if (j.size() != 3 || !IsFloatValue(j[1]) || !IsFloatValue(j[2])) {
            why = "a \"" + kind + "\" item needs a position X, Y";
            return std::nullopt;
        }
        e.kind = kind == "move"   ? InputEvent::Kind::PointerMove
                 : kind == "down" ? InputEvent::Kind::PointerDown
                                  : InputEvent::Kind::PointerUp;
        e.position = {j[1].get<float>(), j[2].get<float>()};
    } else if (kind == "key" || kind == "keyup") {
        std::optional<engine::KeyCode> key;
        // An item of the wrong shape and an unknown key name both leave `key` empty, so the one
        // test below reports them alike.
        if (j.size() == 2 && j[1].is_string()) key = engine::ParseKeyCode(j[1].get<std::string>());
        if (!key) {
            why = "a \"" + kind + "\" item needs a known key name";
            return std::nullopt;
        }
        e.kind = kind == "key" ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        e.key = *key;
    } else if (kind == "text") {
        if (j.size() != 2 || !j[1].is_string()) {
            why = "a \"text\" item needs a text";
            return std::nullopt;
        }
        e.kind = InputEvent::Kind::Text;
        e.text = j[1].get<std::string>();
    } else if (kind == "screen") {
        if (j.size() != 3 || !IsIntValue(j[1]) || !IsIntValue(j[2])) {
            why = "a \"screen\" item needs a width and a height";
            return std::nullopt;
        }
        e.kind = InputEvent::Kind::ScreenSize;
        e.width = j[1].get<int>();
        e.height = j[2].get<int>();
    } else {
        why = "unknown input item \"" + kind + "\"";
        return std::nullopt;
    }
    return e;
}

// Appends to `out` and may leave some values there when a later one is not an integer. Both
// callers throw away the header or frame they were filling when this returns false.
bool ParseClock(const Json& j, std::vector<std::int64_t>& out) {
    if (!j.is_array()) return false;
    for (const Json& v : j) {
        if (!v.is_number_integer()) return false;
        out.push_back(v.get<std::int64_t>());
    }
    return true;
}

// Reads what PreferencesJson writes. Each value is an object with exactly one member, whose name
// gives the type; that is how the int 3 and the float 3 stay different after a round trip.
std::optional<PreferenceMap> ParsePreferences(const Json& j, std::string& why) {
    if (!j.is_object()) {
        why = "the preferences are not an object";
        return std::nullopt;
    }
    PreferenceMap prefs;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const Json& v = it.value();
        if (!v.is_object() || v.size() != 1) {
            why = "preference \"" + it.key() + "\" is not {\"int\"|\"float\"|\"string\": VALUE}";
            return std::nullopt;
        }
        // An int out of range matches no later branch either, so {"int":3000000000} is an error
        // and is not cut down to fit. A null float is read as NaN, because JSON has no way to
        // write NaN.
        if (v.contains("int") && IsIntValue(v["int"]))
            prefs[it.key()] = v["int"].get<int>();
        else if (v.contains("float") && v["float"].is_null())
            prefs[it.key()] = std::numeric_limits<float>::quiet_NaN();
        else if (v.contains("float") && v["float"].is_number())
            prefs[it.key()] = v["float"].get<float>();
        else if (v.contains("string") && v["string"].is_string())
            prefs[it.key()] = v["string"].get<std::string>();
        else {
            why = "preference \"" + it.key() + "\" holds no int, float or string";
            return std::nullopt;
        }
    }
    return prefs;
}

// Reads the first line in stages: the kind, the format, then the members. The format is settled
// before the members are looked at, so a recording in another format gets a message about its
// format and not one about a missing member.
std::optional<RecordingHeader> ParseHeader(const Json& j, std::string& why) {
    if (!j.is_object() || j.value("recording", std::string()) != kRecordingKind) {
        why = "it is not a crowdrunner recording (the first line names no \"recording\": \"" +
              std::string(kRecordingKind) + "\")";
        return std::nullopt;
    }
    if (!j.contains("format") || !j["format"].is_number_integer() ||
        j["format"].get<long>() != kRecordingFormat) {
        why = fmt::format("its format {} is not the one this game reads ({})",
                          j.contains("format") ? j["format"].dump() : "(none)", kRecordingFormat);
        return std::nullopt;
    }
    RecordingHeader h;
    // at() throws on a missing member and get() on a wrong type, so the block reads members
    // without a test for each. The handler turns these exceptions into one general message; the
    // direct returns inside keep the more exact reason already in `why`.
    try {
        const Json& build = j.at("build");
        h.version = build.at("version").get<std::string>();
        h.executable = build.at("executable").get<std::string>();
        for (auto it = j.at("data").begin(); it != j.at("data").end(); ++it)
            h.data[it.key()] = it.value().get<std::string>();
        const Json& start = j.at("start");
        if (!start.at("scene").is_null()) h.scene = start.at("scene").get<std::string>();
        h.screenWidth = start.at("screen").at(0).get<int>();
        h.screenHeight = start.at("screen").at(1).get<int>();
        h.seed = start.at("seed").get<int>();
        // A null variable becomes an empty optional, distinct from a variable that has a text.
        const Json& env = start.at("environment");
        for (auto it = env.begin(); it != env.end(); ++it)
            h.environment[it.key()] =
                it.value().is_null() ? std::nullopt : std::optional(it.value().get<std::string>());
        // Joins the failures of at() and get(), so a bad clock gives the same message as the other
        // start members.
        if (!ParseClock(start.at("clock"), h.clock)) throw std::runtime_error("clock");
        // "files" may be missing, and then the play starts without extra files. Paths come from
        // the recording and are later joined to a folder, so one that leaves the folder refuses
        // the whole recording.
        if (start.contains("files")) {
            for (auto it = start["files"].begin(); it != start["files"].end(); ++it) {
                std::optional<std::string> bytes = FromBase64(it.value().get<std::string>());
                if (!bytes || !IsInsidePath(it.key())) {
                    why = "its start file \"" + it.key() +
                          "\" is not a path in the data folder with base64 contents";
                    return std::nullopt;
                }
                h.files[it.key()] = std::move(*bytes);
            }
        }
        std::optional<PreferenceMap> prefs = ParsePreferences(start.at("prefs"), why);
        if (!prefs) return std::nullopt;
        h.prefs = std::move(*prefs);
    } catch (const std::exception&) {
        why = "its first line lacks a build, data or start member of the right type";
        return std::nullopt;
    }
    // The members above are checked just for their type, so the size is checked here: both sides
    // must be at least 1.
    if (h.screenWidth < 1 || h.screenHeight < 1) {
        why = "its screen size is not positive";
        return std::nullopt;
    }
    return h;
}

}  // namespace

// Wraps each value in a one-member object that names its type, for example {"int":2}. NaN is
// written as null, which ParsePreferences turns back into NaN. Used for the preferences at the
// start and at the end alike.
Json PreferencesJson(const PreferenceMap& prefs) {
    Json j = Json::object();
    for (const auto& [key, value] : prefs) {
        if (const int* i = std::get_if<int>(&value))
            j[key] = {{"int", *i}};
        else if (const float* f = std::get_if<float>(&value))
            j[key] = {{"float", std::isnan(*f) ? Json() : Json(*f)}};
        else
            j[key] = {{"string", std::get<std::string>(value)}};
    }
    return j;
}

// Returns the line without a line break; the caller adds it. dump() without an indent stays on one
// line and escapes line breaks inside strings, which the line-by-line reader depends on.
std::string RecordingHeaderLine(const RecordingHeader& h) {
    Json j;
    j["recording"] = kRecordingKind;
    j["format"] = kRecordingFormat;
    j["build"] = {{"version", h.version}, {"executable", h.executable}};
    j["data"] = Json::object();
    for (const auto& [path, hash] : h.data) j["data"][path] = hash;
    Json start;
    start["scene"] = h.scene ? Json(*h.scene) : Json();
    // The JSON library makes a list of plain numbers an array, while a list of pairs that begin
    // with a string, as for "build" above, becomes an object.
    start["screen"] = {h.screenWidth, h.screenHeight};
    start["seed"] = h.seed;
    start["prefs"] = PreferencesJson(h.prefs);
    start["environment"] = Json::object();
    for (const auto& [name, value] : h.environment)
        start["environment"][name] = value ? Json(*value) : Json();
    // This holds the clock readings in the header at the time of the call, so the line has to be
    // made after the last reading that belongs to the start.
    start["clock"] = h.clock;
    start["files"] = Json::object();
    // File contents can be arbitrary bytes, and a JSON string must be valid UTF-8, hence base64.
    for (const auto& [path, bytes] : h.files) start["files"][path] = ToBase64(bytes);
    j["start"] = std::move(start);
    return j.dump();
}

// The time step is written with enough digits to read back as the same double, so a replay steps
// by exactly the recorded time. Leaving out empty lists keeps a frame without input down to its
// "dt".
std::string RecordedFrameLine(const RecordedFrame& f) {
    Json j;
    j["dt"] = f.dt;
    if (!f.events.empty()) {
        Json in = Json::array();
        for (const InputEvent& e : f.events) in.push_back(EventJson(e));
        j["in"] = std::move(in);
    }
    if (!f.clock.empty()) j["clock"] = f.clock;
    return j.dump();
}

// `frames` must equal the number of frame lines written before this one, or ReadRecording refuses
// the file. The summary and preferences are left out when not set.
std::string RecordingEndLine(const RecordingEnd& e) {
    Json end;
    end["frames"] = e.frames;
    end["complete"] = e.complete;
    if (e.summary) end["summary"] = *e.summary;
    if (e.prefs) end["prefs"] = PreferencesJson(*e.prefs);
    Json j;
    j["end"] = std::move(end);
    return j.dump();
}

// Reads one line at a time: the header first, then frames, then one end line with nothing after
// it. It stops at the first problem. `recording` may then be partly filled, so callers must look
// at `error` before using it.
ReadRecordingResult ReadRecording(const std::filesystem::path& file) {
    ReadRecordingResult r;
    std::ifstream in(file);
    if (!in) {
        r.error = "cannot be read";
        return r;
    }
    std::string line, why;
    long number = 0;
    bool ended = false;
    auto fail = [&](const std::string& problem) {
        r.error = fmt::format("line {}: {}", number, problem);
        return r;
    };
    while (std::getline(in, line)) {
        ++number;
        // With exceptions turned off, bad JSON gives a discarded value. A blank line and a line
        // cut off in the middle both end up here.
        Json j = Json::parse(line, nullptr, false);
        if (j.is_discarded()) return fail("not a JSON value (the file is damaged)");
        if (number == 1) {
            std::optional<RecordingHeader> header = ParseHeader(j, why);
            if (!header) return fail(why);
            r.recording.header = std::move(*header);
            continue;
        }
        if (ended) return fail("more lines follow the end line");
        // A line with an "end" member is taken as the end line before the frame checks, which
        // would refuse it for having no "dt".
        if (j.is_object() && j.contains("end")) {
            const Json& end = j["end"];
            if (!end.is_object() || !end.contains("frames") || !end["frames"].is_number_integer() ||
                !end.contains("complete") || !end["complete"].is_boolean())
                return fail("the end line needs frames and complete");
            RecordingEnd& e = r.recording.end;
            e.frames = end["frames"].get<long>();
            e.complete = end["complete"].get<bool>();
            if (end.contains("summary")) e.summary = end["summary"];
            if (end.contains("prefs")) {
                e.prefs = ParsePreferences(end["prefs"], why);
                if (!e.prefs) return fail(why);
            }
            // Finds frame lines lost or added in the middle, which leave each remaining line
            // valid: an end line that says 1200 after 1199 frames is refused.
            if (e.frames != static_cast<long>(r.recording.frames.size()))
                return fail(fmt::format("the end line counts {} frames, the file holds {}",
                                        e.frames, r.recording.frames.size()));
            ended = true;
            continue;
        }
        RecordedFrame f;
        // A step of 0 is allowed; a negative or missing one is not. The order matters: the value
        // is read as a number just after its type has been tested.
        if (!j.is_object() || !j.contains("dt") || !j["dt"].is_number() ||
            !std::isfinite(j["dt"].get<double>()) || j["dt"].get<double>() < 0)
            return fail("a frame line needs a time step \"dt\" of 0 seconds or more");
        f.dt = j["dt"].get<double>();
        if (j.contains("in")) {
            if (!j["in"].is_array()) return fail("\"in\" is not a list of input items");
            for (const Json& item : j["in"]) {
                std::optional<InputEvent> e = ParseEvent(item, why);
                if (!e) return fail(why);
                f.events.push_back(std::move(*e));
            }
        }
        if (j.contains("clock") && !ParseClock(j["clock"], f.clock))
            return fail("\"clock\" is not a list of whole seconds");
        r.recording.frames.push_back(std::move(f));
    }
    if (number == 0) {
        r.error = "is empty";
        return r;
    }
    // Covers a file cut exactly between two lines, where each line parses. The frames read so far
    // stay in the result beside the error.
    if (!ended)
        r.error = fmt::format(
            "is cut short: it ends after {} frames without its end line (the recording run did "
            "not finish writing it)",
            r.recording.frames.size());
    return r;
}

// An empty file still has a hash, the start value itself, which keeps it apart from a file that
// cannot be opened.
std::string HashFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::uint64_t h = kFnvOffset;
    char buffer[1 << 16];
    while (in) {
        in.read(buffer, sizeof buffer);
        // The last read usually comes up short and sets the end state, but gcount() still tells
        // how many bytes it got. A file of 70000 bytes is hashed as 65536 and then 4464.
        h = Fnv(h, buffer, static_cast<std::size_t>(in.gcount()));
    }
    return fmt::format("fnv1a64:{:016x}", h);
}

// Hashes the contents of the running program and of the assets, so the cost grows with their total
// size. If `assetsRoot` cannot be opened, the loop does not run and `data` stays empty.
BuildIdentity CurrentBuildIdentity(const std::filesystem::path& assetsRoot) {
    BuildIdentity id;
    id.version = engine::Application().Version();
    // On Linux this link leads to the executable of the running process, whatever path or name it
    // was started by.
    id.executable = HashFile("/proc/self/exe");
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(
             assetsRoot, std::filesystem::directory_options::follow_directory_symlink, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        // Keys are relative with forward slashes, so the same assets match when they are installed
        // in another folder.
        id.data[std::filesystem::relative(it->path(), assetsRoot, ec).generic_string()] =
            HashFile(it->path());
    }
    return id;
}

// Goes from the broadest difference to the narrowest, so that a different version is not reported
// as some changed file. The maps are sorted by path, so the same two inputs name the same file
// each time.
std::string RecordingMismatch(const RecordingHeader& h, const BuildIdentity& current) {
    if (h.version != current.version)
        return fmt::format("it was recorded by version {} of the game, this is version {}",
                           h.version, current.version);
    if (h.executable != current.executable)
        return fmt::format(
            "it was recorded by another build of the game (executable {}, this one is {})",
            h.executable, current.executable);
    for (const auto& [path, hash] : h.data) {
        auto it = current.data.find(path);
        if (it == current.data.end())
            return fmt::format("the game data differ: assets/{} of the recording is missing here",
                               path);
        if (it->second != hash)
            return fmt::format("the game data differ: assets/{} has changed since the recording",
                               path);
    }
    // The loop above walks the recorded files and cannot see extra ones. With a and b recorded and
    // a, b and c present, it finds nothing and this one reports c.
    for (const auto& [path, hash] : current.data)
        if (!h.data.count(path))
            return fmt::format("the game data differ: assets/{} is new since the recording", path);
    return {};
}

// Gives all eligible files or, past a limit, none: a half-filled folder would start a replay from
// a state that no play had.
std::map<std::string, std::string> ReadStartFiles(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    std::size_t total = 0;
    std::error_code ec;
    const std::string prefs = engine::kPreferenceFileName;
    auto tooMuch = [&] {
        engine::Log::Warning(fmt::format(
            "The recording leaves out the files of the data folder {} (over {} entries or {} "
            "MiB): "
            "a replay starts without them",
            folder.string(), kMaxStartFiles, kMaxStartFileBytes >> 20));
        return std::map<std::string, std::string>();
    };
    std::size_t entries = 0;
    for (auto it = std::filesystem::recursive_directory_iterator(
             folder, std::filesystem::directory_options::skip_permission_denied, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // The game keeps its files at most one folder down; an odd data folder (a big tree,
        // a system folder) is not walked through.
        if (++entries > kMaxStartFiles) return tooMuch();
        // Direct children have depth 0, and the entries of a subfolder depth 1. Stopping here
        // keeps the walk from entering folders inside a subfolder, and it has to come before the
        // `continue` below.
        if (it.depth() >= 1) it.disable_recursion_pending();
        if (it->is_symlink(ec) || !it->is_regular_file(ec)) continue;
        const std::string name = it->path().filename().string();
        // The preferences travel in the header's own member. Matching the start of the name also
        // leaves out the companion files SQLite puts beside a database, whose names add a suffix
        // such as -wal or -journal.
        if (name.rfind(prefs, 0) == 0 || name == engine::DataFolderLock::kLockFileName ||
            name.rfind("recording-", 0) == 0)
            continue;
        // Files that report no size are left out: empty ones carry nothing, and files of
        // system folders that report none may never end.
        const std::uintmax_t size = it->file_size(ec);
        if (ec || size == 0) {
            ec.clear();
            continue;
        }
        // Tests the reported size first, to avoid reading a big file for nothing. The loop below
        // tests again with the bytes really read, since a file can grow meanwhile. A total of
        // exactly 16 MiB is still accepted.
        if (total + size > kMaxStartFileBytes) return tooMuch();
        // A read error leaves the file out rather than stopping the game.
        std::ifstream in(it->path(), std::ios::binary);
        std::string bytes;
        char buffer[1 << 14];
        // A short last read fails but still delivers bytes, so gcount() lets the body run for it.
        // A file of 20000 bytes comes as 16384 and then 3616, and the break below ends the loop.
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
            bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
            if (total + bytes.size() > kMaxStartFileBytes) return tooMuch();
            if (!in) break;
        }
        if (in.bad()) continue;
        total += bytes.size();
        files[std::filesystem::relative(it->path(), folder, ec).generic_string()] =
            std::move(bytes);
    }
    return files;
}

// Stops at the first failure and leaves the files already written in place. Existing files of the
// same name are overwritten, others in the folder are kept.
bool WriteStartFiles(const std::filesystem::path& folder,
                     const std::map<std::string, std::string>& files) {
    for (const auto& [path, bytes] : files) {
        if (!IsInsidePath(path)) return false;
        std::filesystem::path target = folder / path;
        std::error_code ec;
        // Its error is not looked at here: if the folder could not be made, opening the file fails
        // and the stream test below returns false.
        std::filesystem::create_directories(target.parent_path(), ec);
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out) return false;
    }
    return true;
}

// Finds the concrete store by its type. The in-memory one hands over its values, the SQLite one is
// first copied into a temporary in-memory store. A store of another type gives an empty map, so a
// new kind needs a branch here.
PreferenceMap SnapshotPreferences(const engine::PreferenceStore& store) {
    if (const auto* memory = dynamic_cast<const engine::MemoryPreferenceStore*>(&store))
        return memory->Values();
    engine::MemoryPreferenceStore copy;
    if (const auto* file = dynamic_cast<const engine::SqlitePreferenceStore*>(&store))
        file->CopyTo(copy);
    return copy.Values();
}

PreferenceMap ReadPreferenceFile(const std::filesystem::path& file) {
    std::error_code ec;
    // Open is not reached for a path that is missing or is a folder.
    if (!std::filesystem::is_regular_file(file, ec)) return {};
    engine::SqlitePreferenceStore::OpenResult opened = engine::SqlitePreferenceStore::Open(file);
    return opened.store ? SnapshotPreferences(*opened.store) : PreferenceMap();
}

}  // namespace app
