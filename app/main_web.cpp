// crowdrunner in the browser: the page's URL parameters are the command line (app/web/pre.js
// turns them into arguments), the persistent data folder lives in the browser's IndexedDB, and
// the game runs in the page's canvas. main() starts the game and returns; the browser's
// animation frames run it from there.
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/window_front_end.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    args.push_back("--data-dir");
    args.push_back("/persistent/crowdrunner");
    app::ParseResult parsed = app::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::cerr << "crowdrunner: " << parsed.error << std::endl;
        return 2;
    }
    return app::RunWindow(parsed.options, std::cout, std::cerr);
}
