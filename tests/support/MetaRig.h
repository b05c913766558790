#pragma once
#include <chrono>
#include <memory>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/CredentialStore.h"
#include "engine/core/SettingsStore.h"
#include "engine/net/HttpHost.h"
#include "meta/MetaApi.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/MetaService.h"
#include "tests/support/TempFolder.h"

namespace Quildor::Testing {

// A meta-game client over real HTTP for the screens that use it: online, against the loopback
// server's meta-game routes (scripted through Service()); offline, at a closed port, so every
// request fails as with the service down. Its settings and credentials live in a temporary
// folder, and its clock (also the screens' clock) moves only when the test moves it.
class MetaRig {
public:
    enum class Mode { Online, Offline };
    // Without `withServer` the client is never given the battle server's address: it has no base.
    explicit MetaRig(Mode mode = Mode::Online, bool withServer = true);
    ~MetaRig();
    MetaRig(const MetaRig&) = delete;
    MetaRig& operator=(const MetaRig&) = delete;

    Arena::MetaApi& Api() { return *api; }
    MetaService& Service() { return service; }
    Engine::ManualClock& Clock() { return clock; }
    Engine::SettingsStore& Settings() { return *settings; }
    Engine::CredentialStore& Credentials() { return *credentials; }
    Engine::HttpHost& Http() { return http; }
    bool Online() const { return server != nullptr; }
    // The battle server's address the client was given.
    const std::string& PlayUrl() const { return playUrl; }

    // Polls the HTTP host until nothing is in flight, also what the callbacks start; false when
    // that took longer than the limit.
    bool Pump(std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Polls once without waiting: the replies that have arrived are taken.
    void Poll() { http.Poll(); }
    // Signs in (a guest online; a failure offline), pumps, and forgets the requests it took.
    bool SignIn();

private:
    TempFolder folder{"quildor-home"};
    MetaService service;
    std::unique_ptr<LoopbackServer> server;
    Engine::HttpHost http;
    Engine::ManualClock clock{1000};
    std::unique_ptr<Engine::SettingsStore> settings;
    std::unique_ptr<Engine::CredentialStore> credentials;
    std::unique_ptr<Arena::MetaApi> api;
    std::string playUrl;
};

} // namespace Quildor::Testing
