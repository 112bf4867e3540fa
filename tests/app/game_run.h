// Runs the crowdrunner executable with arguments and collects its exit code, its output and
// the JSON summary line it prints at exit.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

namespace crtest {

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
    nlohmann::json summary;
};

// Runs the game executable at `binary` (a copy of the game, say). Standard error goes to
// `errFile` and is read back into `err`.
inline RunResult RunGameAt(const std::filesystem::path& binary, const std::string& args,
                           const std::filesystem::path& errFile) {
    std::string cmd = binary.string() + " " + args + " 2>" + errFile.string();
    RunResult r;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), buf.size(), pipe)) r.out += buf.data();
    int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream ef(errFile);
    r.err.assign(std::istreambuf_iterator<char>(ef), {});
    auto lastLine = r.out.rfind('{');
    if (lastLine != std::string::npos)
        r.summary = nlohmann::json::parse(r.out.substr(lastLine), nullptr, false);
    return r;
}

// Standard error goes to `errFile` and is read back into `err`.
inline RunResult RunGame(const std::string& args, const std::filesystem::path& errFile) {
    return RunGameAt(CROWDRUNNER_BINARY, args, errFile);
}

}  // namespace crtest
