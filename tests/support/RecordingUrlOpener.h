#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/UrlOpener.h"

namespace Quildor::Testing {

// An opener for tests: keeps every address it accepts instead of starting a browser, and refuses
// what the system opener refuses.
class RecordingUrlOpener : public Engine::UrlOpener {
public:
    bool Open(std::string_view url) override {
        if (!Engine::IsOpenableUrl(url)) return false;
        Opened.emplace_back(url);
        return true;
    }

    std::vector<std::string> Opened;
};

} // namespace Quildor::Testing
