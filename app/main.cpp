// crowdrunner: the game executable.
#include <iostream>
#include <string>
#include <vector>

#include "app/balance.h"
#include "app/balance_worker.h"
#include "app/command_line.h"
#include "app/headless.h"
#include "app/level_report.h"
#include "app/replay.h"
#include "app/scene_check.h"
#include "app/window_front_end.h"
#include "platform/app/asset_paths.h"
#include "platform/log/log.h"

// Parses the command line and hands the run to one front end, whose result becomes the exit code.
// The mode flags are tested in a fixed order and the first match wins, with the window as the
// default when neither a mode nor --headless is set. A bad command line exits with 2, and missing
// assets with 1.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::cerr << "crowdrunner: " << parsed.error << "\n(see crowdrunner --help)\n";
        return 2;
    }
    // Answered before the asset check, so the usage text prints even where the assets are missing.
    if (parsed.options.help) {
        std::cout << app::UsageText();
        return 0;
    }
    // Every run needs the assets; without them each scene would only say that its own file
    // is missing.
    if (auto problem = engine::MissingAssetsProblem(engine::ExecutableFolder())) {
        std::cerr << "crowdrunner: " << *problem << "\n";
        return 1;
    }
    if (parsed.options.checkScenes)
        return app::RunSceneCheck(engine::FindAssetsRoot(), std::cout, std::cerr);
    // Workers talk over standard input and output, so nothing else may be printed to standard
    // output before this point.
    if (parsed.options.balanceWorker) return app::RunBalanceWorker(std::cin, std::cout);
    if (parsed.options.balance) return app::RunBalance(parsed.options, std::cout, std::cerr);
    if (!parsed.options.replay.empty()) return app::RunReplay(parsed.options, std::cout, std::cerr);
    if (parsed.options.reportLevels) return app::RunLevelReport(parsed.options, std::cout);
    if (!parsed.options.headless) return app::RunWindow(parsed.options, std::cout, std::cerr);
    return app::RunHeadless(parsed.options, std::cout);
}
