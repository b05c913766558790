#pragma once
#include <cstdlib>
#include <optional>
#include <string>

namespace Quildor::Testing {

// Sets an environment variable (or, given nothing, removes it) for the life of the object and puts
// the previous value back afterwards.
class EnvVarGuard {
public:
    EnvVarGuard(std::string name, const std::optional<std::string>& value) : name(std::move(name)) {
        if (const char* old = std::getenv(this->name.c_str())) previous = old;
        Set(value);
    }
    ~EnvVarGuard() { Set(previous); }
    EnvVarGuard(const EnvVarGuard&) = delete;
    EnvVarGuard& operator=(const EnvVarGuard&) = delete;

private:
    void Set(const std::optional<std::string>& value) const {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }

    std::string name;
    std::optional<std::string> previous;
};

} // namespace Quildor::Testing
