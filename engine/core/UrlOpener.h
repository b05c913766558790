#pragma once
#include <string>
#include <string_view>

namespace Quildor::Engine {

// Whether an address may be handed to the system browser: "http://" or "https://" (any case)
// followed by a host, with no blanks or control characters anywhere.
bool IsOpenableUrl(std::string_view url);

// Opens web addresses in the system browser.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False, with a log line, for an address that is not http or https or that could not be
    // handed on; nothing is started then.
    virtual bool Open(std::string_view url) = 0;
};

// Starts the desktop's opener program ("xdg-open") with the address as its one argument, through
// posix_spawnp (never a shell), and reaps it in the background so that no frame waits for it.
class SystemUrlOpener : public UrlOpener {
public:
    explicit SystemUrlOpener(std::string program = "xdg-open");
    bool Open(std::string_view url) override;

private:
    std::string program;
};

} // namespace Quildor::Engine
