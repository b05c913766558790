#pragma once
#include <filesystem>
#include <fstream>
#include <pthread.h>
#include <string>
#include <string_view>

namespace Quildor::Testing {

// The name of the calling thread.
inline std::string ThisThreadName() {
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

// How many threads of this process carry the name right now.
inline int ThreadsNamed(std::string_view name) {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string seen;
        if (std::getline(comm, seen) && seen == name) ++count;
    }
    return count;
}

} // namespace Quildor::Testing
