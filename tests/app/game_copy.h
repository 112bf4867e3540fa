// A copy of the game laid out as an installed one (bin/crowdrunner beside
// share/crowdrunner/ with the shipped assets), whose assets a test may break, and a throw-away
// data folder for its runs.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/game_run.h"
#include "support/files.h"

namespace crtest {

class GameCopy {
public:
    GameCopy() : dir_("game-copy") {
        namespace fs = std::filesystem;
        fs::create_directories(dir_.Path() / "bin");
        fs::copy_file(CROWDRUNNER_BINARY, Binary());
        fs::create_directories(Assets());
        fs::copy(fs::path(CROWDRUNNER_SOURCE_DIR) / "assets", Assets(),
                 fs::copy_options::recursive);
        fs::create_directories(DataDir());
    }

    std::filesystem::path Binary() const { return dir_.Path() / "bin" / "crowdrunner"; }
    std::filesystem::path Assets() const { return dir_.Path() / "share" / "crowdrunner"; }
    std::filesystem::path DataDir() const { return dir_.Path() / "data"; }

    std::string Read(const std::string& relative) const {
        std::ifstream in(Assets() / relative);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Write(const std::string& relative, const std::string& text) const {
        std::ofstream(Assets() / relative, std::ios::binary | std::ios::trunc) << text;
    }
    // Replaces the first `what` in the asset file by `with`; false when it is not there.
    bool Replace(const std::string& relative, const std::string& what,
                 const std::string& with) const {
        std::string text = Read(relative);
        auto at = text.find(what);
        if (at == std::string::npos) return false;
        text.replace(at, what.size(), with);
        Write(relative, text);
        return true;
    }

    RunResult Run(const std::string& args) const {
        return RunGameAt(Binary(), args, dir_.Path() / "stderr.txt");
    }

private:
    testing_support::TempDir dir_;
};

}  // namespace crtest
