// The choice of the battle server.
#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "director/ArenaGame.h"
#include "engine/gfx/IAssetLoader.h"
#include "engine/net/Uri.h"

namespace Quildor::Arena {
namespace {

// Decides which battle server the game uses and which addresses it accepts. DefaultServer reads
// the bundled "server" text once and keeps the answer for the whole process; PublicBuild and
// Allowed both derive their rules from that cached address, so it must be settled by the right
// loader first.
constexpr std::string_view LoopbackServer = "ws://127.0.0.1:5080/play";

std::optional<std::string>& BuiltServer() {
    static std::optional<std::string> built;
    return built;
}

// The cast to unsigned char is required: isspace is undefined for negative char values.
std::string Trim(std::string_view s) {
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!s.empty() && blank(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && blank(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return std::string(s);
}

// Letter case is ignored, and hosts of different length never match because both ranges carry
// their end.
bool SameHost(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

std::string ArenaGame::DefaultServer(Engine::IAssetLoader& resources) {
    std::optional<std::string>& built = BuiltServer();
    if (built) return *built;
    std::string server(LoopbackServer);
    // A missing or blank text leaves the loopback address in place.
    if (const std::optional<std::string> text = resources.LoadText("server")) {
        std::string trimmed = Trim(*text);
        if (!trimmed.empty()) server = std::move(trimmed);
    }
    // An emulator reaches its host machine under an alias of its own; this build runs on the
    // machine itself, where the device model is never an emulator's.
    built = server;
    return server;
}

// The next DefaultServer call reads the resource again.
void ArenaGame::ForgetDefaultServer() {
    BuiltServer().reset();
}

bool ArenaGame::IsEmulator(std::string_view model) {
    for (std::string_view mark : {"sdk_gphone", "Emulator", "Android SDK built for"})
        if (model.find(mark) != std::string_view::npos) return true;
    return false;
}

bool ArenaGame::PublicBuild(Engine::IAssetLoader& resources) {
    return DefaultServer(resources).starts_with("wss://");
}

// Outside a public build any address passes, even one that does not parse. A public build demands
// wss, the default server's host and exactly the path "/play".
bool ArenaGame::Allowed(Engine::IAssetLoader& resources, std::string_view url) {
    if (!PublicBuild(resources)) return true;
    const std::optional<Engine::Uri> uri = Engine::Uri::TryParse(url);
    const std::optional<Engine::Uri> home = Engine::Uri::TryParse(DefaultServer(resources));
    if (!uri || !home) return false;
    return uri->Scheme == "wss" && SameHost(uri->Host, home->Host) && uri->Path == "/play";
}

} // namespace Quildor::Arena
