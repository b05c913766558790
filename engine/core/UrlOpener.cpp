#include "engine/core/UrlOpener.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

extern char** environ;

namespace Quildor::Engine {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

} // namespace

bool IsOpenableUrl(std::string_view url) {
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return false;
    }
    std::string_view rest;
    if (StartsWithNoCase(url, "https://")) {
        rest = url.substr(8);
    } else if (StartsWithNoCase(url, "http://")) {
        rest = url.substr(7);
    } else {
        return false;
    }
    // A host must follow: not an empty authority, not a path.
    return !rest.empty() && rest.front() != '/' && rest.front() != '\\' && rest.front() != '?' &&
           rest.front() != '#';
}

SystemUrlOpener::SystemUrlOpener(std::string program) : program(std::move(program)) {}

bool SystemUrlOpener::Open(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        Log("Quildor browser: refused to open an address that is not http or https");
        return false;
    }
    std::string argument(url);
    std::vector<char*> argv = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    const int error = ::posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        Log("Quildor browser: cannot start " + program + ": " + std::strerror(error));
        return false;
    }
    // The opener usually returns as soon as the browser is up, but nothing promises that: wait for
    // it away from the frame loop, so that it leaves no zombie behind.
    std::thread([child, name = program] {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            Log("Quildor browser: " + name + " could not open the address");
        }
    }).detach();
    return true;
}

} // namespace Quildor::Engine
