// Parsing and checking of the crowdrunner flags.
#include "app/command_line.h"

#include <cmath>

#include <cstdio>
#include "analytics/collector_settings.h"

namespace app {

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
  --data-dir DIR      the persistent data folder (preferences, analytics files)
  --collector HOST[:PORT]
                      the analytics collector (HTTPS); without one the event files stay on disk
  --ca-file PATH      trust the collector certificates in this file (certificates are always
                      verified)
  --report-levels     play every level scene of the build (only NAME with --scene) from a
                      fresh state, never the stored progress, each with the --input script
                      (default: pointer held from 0.5 s) until the level ends or --seconds
                      (default 120) pass; one JSON line per level: scene, buildIndex,
                      outcome (LevelCompleted, GameOver or Timeout), start, picked, lost,
                      collected, seconds
  --check-scenes      load every scene and template file of the game, print each problem with
                      its file and place, exit 1 when there is one
  --help              this text

A headless run prints one JSON line at exit: scene, buildIndex, state, level, levelId, frames,
sceneLoads (scene loads after the first one), analyticsPending (event files left in the folder),
analyticsDelivered (analytics requests delivered during the run) and haptics (requests to the
haptics package), and the crowd: crowd (members at exit), picked (members added by pickups),
lost (members removed after car hits) and collected (members counted at the finish).
)";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    auto fail = [&](std::string why) {
        r.error = std::move(why);
        return r;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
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
            o.help = true;
        } else if (a == "--report-levels") {
            o.reportLevels = true;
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
            if (used != v.size() || !std::isfinite(s) || s < 0)
                return fail("--seconds: '" + v + "' is not a number of seconds (0 or more)");
            o.seconds = s;
        } else if (a == "--input") {
            if (!value(v)) return fail("--input needs a value");
            InputScriptResult script = ParseInputScript(v);
            if (!script.error.empty()) return fail("--input: " + script.error);
            o.input.insert(o.input.end(), script.events.begin(), script.events.end());
        } else if (a == "--screen") {
            if (!value(v)) return fail("--screen needs a value");
            int w = 0, h = 0;
            char x = 0, extra = 0;
            if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 ||
                (x != 'x' && x != 'X') || w <= 0 || h <= 0 || w > 16384 || h > 16384)
                return fail("--screen: '" + v + "' is not a size WxH in pixels");
            o.screenWidth = w;
            o.screenHeight = h;
        } else if (a == "--scene") {
            if (!value(v) || v.empty()) return fail("--scene needs a scene name");
            o.scene = v;
        } else if (a == "--data-dir") {
            if (!value(v) || v.empty()) return fail("--data-dir needs a folder");
            o.dataDir = v;
        } else if (a == "--collector") {
            if (!value(v) || v.empty()) return fail("--collector needs HOST[:PORT]");
            if (!analytics::CollectorSettings::IsValidHost(v))
                return fail("--collector: '" + v + "' is not HOST[:PORT] (no scheme, no path)");
            o.collector = v;
        } else if (a == "--ca-file") {
            if (!value(v) || v.empty()) return fail("--ca-file needs a file");
            o.caFile = v;
        } else {
            return fail("unknown option '" + a + "'");
        }
    }
    if (o.reportLevels && o.checkScenes)
        return fail("--report-levels and --check-scenes are separate runs: give one of them");
    return r;
}

}  // namespace app
