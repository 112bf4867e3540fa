// Parsing and checking of the crowdrunner flags.
#include "app/command_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <utility>

#include "analytics/collector_settings.h"
#include "platform/files/data_folder_lock.h"

namespace app {

// Turns the argument list into Options or a single error text. ParseCommandLine walks the
// arguments once, and each branch checks its own value with the helpers here, stopping at the
// first problem. Only after the whole walk does it check which flags may go together, so their
// order on the line does not matter. The help text is written by hand and repeats defaults and
// limits as plain words, so it has to be changed along with the flags it describes.
std::string UsageText() {
    return R"(usage: crowdrunner [options]

  --headless          no window; fixed 1/60 s time step, as fast as the machine allows
  --realtime          pace headless frames to the wall clock
  --seconds S         quit after S seconds of game time (the normal quit path runs)
  --input "T:ACTION ..."
                      scripted input at game times T (seconds): down, down@X,Y, up, up@X,Y,
                      move@X,Y, key:NAME (X,Y in pixels from the bottom-left corner; a plain
                      down presses at the pointer, the screen centre at start)
  --screen WxH        screen size in pixels (default 1080x1920)
  --scene NAME        start in this scene instead of build index 0
  --data-dir DIR      the persistent data folder (preferences, analytics files); one running
                      game holds it, a second game on the same folder is refused
  --collector HOST[:PORT]
                      the analytics collector (HTTPS); without one the event files stay on disk
  --ca-file PATH      trust the collector certificates in this file, PEM (certificates are
                      always verified); a missing or unreadable file is refused at start
  --screenshot PATH   (window) write the last frame as a PNG when the run ends; the window
                      then runs on the fixed 1/60 s step as fast as it can draw
  --render-scale S    (window) draw the 3D scene at S times the screen's size (0.25 to 1) and
                      scale it up under the 2D layer, which keeps the full size; default: the
                      device quality tier's choice (1 on a high-end device)
  --report-levels     play every level scene of the build (only NAME with --scene) from a
                      fresh state, never the stored progress, each with the --input script
                      (default: pointer held from 0.5 s) until the level ends or --seconds
                      (default 120) pass; one JSON line per level: scene, buildIndex,
                      outcome (LevelCompleted, GameOver or Timeout), start, picked, lost,
                      collected, seconds
  --check-scenes      load every scene and template file of the game, print each problem with
                      its file and place, exit 1 when there is one
  --balance           play every level scene of the build (only NAME with --scene) from a
                      fresh state with random press patterns and with single holds, and print
                      one JSON line per level: scene, plays, winRate, meanLost, bestSingleHold
                      (start, outcome, lost), fewestReleases. Random plays: first press at
                      U(0.2, 3) s after the load, then holds of U(0.02, 4) s and releases of
                      U(0.02, 1.5) s; single holds: one press at 0, 0.25, ..., 10 s, held.
                      Each play lasts until the level ends or --seconds (default 120) pass
  --plays N           random plays per level for --balance (default 100)
  --seed S            seed of the random plays of --balance (default 1); each play draws from
                      (S, level, play number) alone
  --workers N         worker processes for --balance (default: one per core); the lines do
                      not depend on it
  --record-input FILE write what the game reads each frame (the frame time, pointer and key
                      events), with the build, the scene and the stored data at start, to FILE
  --replay FILE       play a recording back headless: the same frames, the same summary line;
                      a recording of another build or other level data is refused
  --help              this text

A headless run prints one JSON line at exit: scene, buildIndex, state, level, levelId, frames,
sceneLoads (scene loads after the first one), analyticsPending (event files left in the folder),
analyticsDelivered (analytics requests delivered during the run) and haptics (requests to the
haptics package), and the crowd: crowd (members at exit), picked (members added by pickups),
lost (members removed after car hits) and collected (members counted at the finish).
)";
}

namespace {

// These limits are inclusive, and the error messages of their flags print them from here.
constexpr int kMaxScreenSide = 16384;
constexpr int kMaxPlays = 1000000;
constexpr int kMaxWorkers = 1024;

// The whole text as a whole number written in digits only.
std::optional<long> WholeNumber(std::string_view text) {
    long value = 0;
    // Nine digits at most keep the value at or below 999999999, which fits even a 32-bit long.
    if (text.empty() || text.size() > 9) return std::nullopt;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // std::from_chars stops quietly at the first character it cannot use, so for 12x it reports
    // success with the end at the x. Comparing the end with the end of the text refuses such
    // input.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Why `path` cannot serve as the CA file: missing, not a file, unreadable, or holding no PEM
// certificate. Nothing when it can. Every request of the run would fail on such a file, each
// with the same TLS error, so it is refused before the game starts.
std::optional<std::string> CaFileProblem(const std::string& path) {
    // With an error code std::filesystem::status reports a missing path through its result instead
    // of throwing, so the checks below can word the answer.
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) return "'" + path + "': no such file";
    if (!std::filesystem::is_regular_file(status)) return "'" + path + "' is not a file";
    std::ifstream in(path, std::ios::binary);
    if (!in) return "'" + path + "' cannot be read";
    // A PEM certificate starts with this line; a bundle holds many. Read in pieces that
    // overlap by the marker's length so that a marker across two pieces is found.
    constexpr std::string_view kMarker = "-----BEGIN CERTIFICATE-----";
    std::string window;
    char piece[4096];
    // The last read usually comes up short and sets the fail state although it delivered bytes.
    // Testing gcount as well lets that final piece be searched; the read after it delivers nothing
    // and ends the loop.
    while (in.read(piece, sizeof piece) || in.gcount() > 0) {
        window.append(piece, static_cast<std::size_t>(in.gcount()));
        if (window.find(kMarker) != std::string::npos) return std::nullopt;
        // Keeps the last 26 characters, one fewer than the 27 of the marker: enough to complete a
        // marker cut by the piece boundary. The search has to come before this cut. With fewer
        // than 26 characters in the window, min makes the erased count 0. The window therefore
        // never grows past 26 + 4096 characters, however large the file is.
        window.erase(0, window.size() - std::min(window.size(), kMarker.size() - 1));
    }
    // The loop ends the same way at the end of the file and on a read error; only bad() tells them
    // apart, so that a broken read is not reported as a file without certificates.
    if (in.bad()) return "'" + path + "' cannot be read";
    return "'" + path + "' holds no PEM certificate (\"" + std::string(kMarker) + "\")";
}

// "WxH" (or "WXH") with each side a whole number of pixels written in digits only, from 1 to
// kMaxScreenSide; nothing for any other text.
std::optional<std::pair<int, int>> ParseScreenSize(std::string_view text) {
    auto side = [](std::string_view digits) -> std::optional<int> {
        // Five digits are enough for 16384 and keep the number well inside the range of int.
        if (digits.empty() || digits.size() > 5) return std::nullopt;
        // std::from_chars accepts a leading minus sign, so the characters are checked before the
        // conversion.
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        int value = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
        if (value < 1 || value > kMaxScreenSide) return std::nullopt;
        return value;
    };
    // The text is split at the first x: 1080x1920 gives 1080 and 1920. A second x lands in the
    // height and fails the digit check there, and a missing side is an empty text, which is
    // refused too.
    std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    auto w = side(text.substr(0, x));
    auto h = side(text.substr(x + 1));
    if (!w || !h) return std::nullopt;
    return std::pair{*w, *h};
}

}  // namespace

// An empty error in the result means success; otherwise the options hold whatever was read before
// the problem and should not be used. The program's own name must not be in args, as it would be
// refused as an unknown option.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    // Returns a copy of the result with the error set, so that a branch can report and leave in
    // one statement.
    auto fail = [&](std::string why) {
        r.error = std::move(why);
        return r;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i on to the value, so the loop does not read it again as an option. The next
        // argument is taken as it stands, even if it begins with dashes: in --scene --headless the
        // scene name is --headless. It returns false only when no argument is left.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--realtime") {
            o.realtime = true;
        } else if (a == "--help" || a == "-h") {
            // Only sets a flag and parsing goes on, so a mistake elsewhere on the line is still
            // reported as an error.
            o.help = true;
        } else if (a == "--report-levels") {
            o.reportLevels = true;
        } else if (a == "--balance") {
            o.balance = true;
        } else if (a == "--balance-worker") {
            o.balanceWorker = true;
        } else if (a == "--plays" || a == "--workers") {
            if (!value(v)) return fail(a + " needs a value");
            const int most = a == "--plays" ? kMaxPlays : kMaxWorkers;
            std::optional<long> n = WholeNumber(v);
            // The empty result is tested first, because the comparisons after it read the number.
            if (!n || *n < 1 || *n > most)
                return fail(a + ": '" + v + "' is not a whole number from 1 to " +
                            std::to_string(most));
            if (a == "--plays")
                o.balancePlays = static_cast<int>(*n);
            else
                o.workers = static_cast<int>(*n);
        } else if (a == "--seed") {
            if (!value(v)) return fail("--seed needs a value");
            std::uint64_t seed = 0;
            // Reading into an unsigned 64-bit number refuses a minus sign, and a value that is too
            // large comes back as an error instead of wrapping round: 18446744073709551615 is
            // accepted, one more is not.
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
            if (v.empty() || ec != std::errc() || end != v.data() + v.size())
                return fail("--seed: '" + v + "' is not a whole number from 0 to " +
                            std::to_string(UINT64_MAX));
            o.balanceSeed = seed;
        } else if (a == "--record-input") {
            if (!value(v) || v.empty()) return fail("--record-input needs a file");
            o.recordInput = v;
        } else if (a == "--replay") {
            if (!value(v) || v.empty()) return fail("--replay needs a file");
            o.replay = v;
        } else if (a == "--check-scenes") {
            o.checkScenes = true;
        } else if (a == "--seconds") {
            if (!value(v)) return fail("--seconds needs a value");
            std::size_t used = 0;
            double s = 0;
            try {
                s = std::stod(v, &used);
            } catch (...) {
                used = 0;
            }
            // std::stod stops at the first character that does not fit, so 12abc gives 12 with
            // used at 2 against a length of 5 and is refused. It also reads inf and nan as
            // numbers, which isfinite turns down.
            if (used != v.size() || !std::isfinite(s) || s < 0)
                return fail("--seconds: '" + v + "' is not a number of seconds (0 or more)");
            o.seconds = s;
        } else if (a == "--input") {
            if (!value(v)) return fail("--input needs a value");
            InputScriptResult script = ParseInputScript(v);
            if (!script.error.empty()) return fail("--input: " + script.error);
            // A repeated --input adds its events to the earlier ones, unlike --scene, where the
            // last one given wins.
            o.input.insert(o.input.end(), script.events.begin(), script.events.end());
            // Several scripts make one, in time order; at equal times the earlier flag's
            // events come first.
            std::stable_sort(
                o.input.begin(), o.input.end(),
                [](const ScriptedInput& a, const ScriptedInput& b) { return a.time < b.time; });
        } else if (a == "--screen") {
            if (!value(v)) return fail("--screen needs a value");
            auto size = ParseScreenSize(v);
            if (!size)
                return fail("--screen: '" + v + "' is not a size WxH in pixels (each from 1 to " +
                            std::to_string(kMaxScreenSide) + ", digits only)");
            o.screenWidth = size->first;
            o.screenHeight = size->second;
        } else if (a == "--scene") {
            if (!value(v) || v.empty()) return fail("--scene needs a scene name");
            o.scene = v;
        } else if (a == "--data-dir") {
            if (!value(v) || v.empty()) return fail("--data-dir needs a folder");
            if (auto problem = engine::NotAFolderProblem(v)) return fail("--data-dir: " + *problem);
            o.dataDir = v;
        } else if (a == "--collector") {
            if (!value(v) || v.empty()) return fail("--collector needs HOST[:PORT]");
            if (!analytics::CollectorSettings::IsValidHost(v))
                return fail("--collector: '" + v + "' is not HOST[:PORT] (no scheme, no path)");
            o.collector = v;
        } else if (a == "--screenshot") {
            if (!value(v) || v.empty()) return fail("--screenshot needs a file");
            o.screenshot = v;
        } else if (a == "--render-scale") {
            if (!value(v)) return fail("--render-scale needs a value");
            std::size_t used = 0;
            double scale = 0;
            try {
                scale = std::stod(v, &used);
            } catch (...) {
                used = 0;
            }
            // The range is written as a negated test so that NaN is refused: each comparison with
            // NaN is false, and a test for below 0.25 or above 1 would let it through.
            if (used != v.size() || !(scale >= 0.25 && scale <= 1.0))
                return fail("--render-scale: '" + v + "' is not a scale from 0.25 to 1");
            o.renderScale = static_cast<float>(scale);
        } else if (a == "--ca-file") {
            if (!value(v) || v.empty()) return fail("--ca-file needs a file");
            // The file is examined as soon as the flag is read, so the message can name the exact
            // problem.
            if (auto problem = CaFileProblem(v)) return fail("--ca-file: " + *problem);
            o.caFile = v;
        } else {
            return fail("unknown option '" + a + "'");
        }
    }
    // From here on the checks compare options with each other, which is possible only once every
    // argument has been read.
    if (o.headless && !o.screenshot.empty())
        return fail("--screenshot pictures the window: it cannot go with --headless");
    // Counts how many of the separate runs were asked for. None is fine and means an ordinary
    // game; a new kind of run has to be added to this sum to be kept apart from the others.
    int runs = (o.reportLevels ? 1 : 0) + (o.checkScenes ? 1 : 0) + (o.balance ? 1 : 0) +
               (o.replay.empty() ? 0 : 1);
    if (runs > 1)
        return fail(
            "--report-levels, --check-scenes, --balance and --replay are separate runs: give one "
            "of them");
    // The smallest --workers value accepted above is 1, so a count above 0 shows that the flag was
    // given.
    if (!o.balance && (o.balancePlays || o.balanceSeed || o.workers > 0))
        return fail("--plays, --seed and --workers go with --balance");
    // Searches the arguments themselves and not the options, so a flag is refused even when its
    // value equals the default, as with --screen 1080x1920. A new flag that would change what a
    // recording plays back belongs in this list.
    if (!o.replay.empty())
        for (const char* flag : {"--input", "--scene", "--screen", "--seconds", "--screenshot",
                                 "--collector", "--realtime"})
            if (std::find(args.begin(), args.end(), flag) != args.end())
                return fail(std::string("--replay plays the recorded frames with the recorded "
                                        "scene and screen: it cannot go with ") +
                            flag);
    if (!o.replay.empty() && !o.recordInput.empty())
        return fail("--replay plays a recording: it cannot go with --record-input");
    // The count of runs above has already refused two of these together, so at most one is set
    // here and the message names the right one.
    if (!o.recordInput.empty() && (o.reportLevels || o.checkScenes || o.balance))
        return fail("--record-input records a play of the game: it cannot go with " +
                    std::string(o.reportLevels  ? "--report-levels"
                                : o.checkScenes ? "--check-scenes"
                                                : "--balance"));
    return r;
}

}  // namespace app
