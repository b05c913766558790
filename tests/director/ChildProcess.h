#pragma once
// A program of ours (the game, the match server) run as a child process for a test: its own
// environment on top of the test's, standard output and error collected in a file, signals, and a
// bounded wait for its end.
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace Quildor::Testing {

class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& env, std::string outputFile)
        : output(std::move(outputFile)) {
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), args.begin(), args.end());
        std::map<std::string, std::string> all;
        for (char** e = environ; *e; ++e) {
            const std::string entry(*e);
            const auto eq = entry.find('=');
            if (eq != std::string::npos) all[entry.substr(0, eq)] = entry.substr(eq + 1);
        }
        for (const auto& [k, v] : env) all[k] = v;
        std::vector<std::string> envp;
        for (const auto& [k, v] : all) envp.push_back(k + "=" + v);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::vector<char*> a, e;
        for (auto& s : argv) a.push_back(s.data());
        a.push_back(nullptr);
        for (auto& s : envp) e.push_back(s.data());
        e.push_back(nullptr);
        const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, a.data(), e.data());
        posix_spawn_file_actions_destroy(&actions);
        if (failed != 0) throw std::runtime_error("cannot start " + program + ": " + std::strerror(failed));
    }
    ~ChildProcess() {
        if (!status) {
            kill(pid, SIGKILL);
            int s = 0;
            waitpid(pid, &s, 0);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    std::string Output() const {
        std::ifstream in(output);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool OutputHas(const std::string& part) const { return Output().find(part) != std::string::npos; }
    // The output's lines so far, the last one only once it is complete.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::istringstream in(Output());
        for (std::string line; std::getline(in, line);)
            if (!in.eof()) lines.push_back(line);
        return lines;
    }

    void Signal(int sig) const { kill(pid, sig); }

    // The exit code once the program has ended by itself within the limit; -1 for an end by a
    // signal; nothing when it still runs.
    std::optional<int> Wait(std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!status) {
            int s = 0;
            const pid_t done = waitpid(pid, &s, WNOHANG);
            if (done == pid) {
                status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
                break;
            }
            if (std::chrono::steady_clock::now() > until) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return status;
    }

private:
    std::string output;
    pid_t pid = 0;
    std::optional<int> status;
};

} // namespace Quildor::Testing
