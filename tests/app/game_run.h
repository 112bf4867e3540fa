// Runs the crowdrunner executable with arguments and collects its exit code, its output and
// the JSON summary line it prints at exit.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

extern char** environ;

namespace crtest {

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
    nlohmann::json summary;
};

// Runs a shell command line that starts the game. Standard error goes to `errFile` and is read
// back into `err`.
inline RunResult RunCommandLine(const std::string& commandLine,
                                const std::filesystem::path& errFile) {
    std::string cmd = commandLine + " 2>" + errFile.string();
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

// Runs the game executable at `binary` (a copy of the game, say).
inline RunResult RunGameAt(const std::filesystem::path& binary, const std::string& args,
                           const std::filesystem::path& errFile) {
    return RunCommandLine(binary.string() + " " + args, errFile);
}

// The game as a child process that runs until it ends or is killed (the destructor kills it).
// Its standard output and error go to files.
class GameProcess {
public:
    // `env`: NAME=VALUE entries added to the test's own environment.
    GameProcess(const std::vector<std::string>& args, const std::filesystem::path& out,
                const std::filesystem::path& err, const std::vector<std::string>& env = {}) {
        std::vector<std::string> all{CROWDRUNNER_BINARY};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        std::vector<std::string> envText(env);
        std::vector<char*> envp;
        for (char** e = environ; *e; ++e) envp.push_back(*e);
        for (std::string& e : envText) envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &files, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&files);
    }
    ~GameProcess() { Kill(); }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    pid_t Pid() const { return pid_; }

    // Ends the process the way a crash would: no quit path, no clean-up.
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};
// Standard error goes to `errFile` and is read back into `err`.
inline RunResult RunGame(const std::string& args, const std::filesystem::path& errFile) {
    return RunGameAt(CROWDRUNNER_BINARY, args, errFile);
}

}  // namespace crtest
