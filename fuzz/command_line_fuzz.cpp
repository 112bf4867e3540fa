// Fuzz target: the game's command line and its input scripts. The input is split at NUL bytes
// into arguments. Whatever is given, the parser answers with options or a clear error; options
// it accepts hold only values the game can use (a real screen size, finite times and positions
// in range, input in time order).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/input_script.h"
#include "platform/log/log.h"

namespace {

void CheckScript(const std::vector<app::ScriptedInput>& events) {
    for (std::size_t i = 0; i < events.size(); ++i) {
        const app::ScriptedInput& e = events[i];
        if (!std::isfinite(e.time) || e.time < 0) std::abort();
        if (i > 0 && events[i - 1].time > e.time) std::abort();
        if (e.position) {
            for (float c : {e.position->x, e.position->y})
                if (!std::isfinite(c) || std::fabs(c) > app::kMaxPositionPixels) std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetTerminalEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t nul = text.find('\0', start);
        if (nul == std::string::npos) nul = text.size();
        args.push_back(text.substr(start, nul - start));
        start = nul + 1;
    }

    app::ParseResult r = app::ParseCommandLine(args);
    if (r.error.empty()) {
        const app::Options& o = r.options;
        if (o.screenWidth < 1 || o.screenWidth > 16384 || o.screenHeight < 1 ||
            o.screenHeight > 16384)
            std::abort();
        if (o.seconds && (!std::isfinite(*o.seconds) || *o.seconds < 0)) std::abort();
        CheckScript(o.input);
    }

    app::InputScriptResult script = app::ParseInputScript(text);
    if (script.error.empty())
        CheckScript(script.events);
    else if (!script.events.empty())
        std::abort();
    return 0;
}
