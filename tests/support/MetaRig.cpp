/*
 * Wires a meta-game client to a fresh settings store, credential store and manual clock, then
 * picks its peer: a loopback server answering from the rig's service, or a port with no listener.
 */
#include "tests/support/MetaRig.h"

#include "tests/support/ClosedPort.h"

namespace Quildor::Testing {

MetaRig::MetaRig(Mode mode, bool withServer) {
    settings = std::make_unique<Engine::SettingsStore>(folder.Path() / "config");
    credentials = std::make_unique<Engine::CredentialStore>(folder.Path() / "state");
    Arena::MetaApi::Options options;
    options.Timeout = std::chrono::milliseconds(3000);
    options.Clock = &clock;
    options.DeviceModel = "Test Rig";
    api = std::make_unique<Arena::MetaApi>(http, *settings, *credentials, options);
    if (mode == Mode::Online) {
        server = std::make_unique<LoopbackServer>();
        server->SetHttpHandler(service.Handler());
        playUrl = server->PlayUrl();
    } else {
        playUrl = "ws://127.0.0.1:" + std::to_string(ClosedPort()) + "/play";
    }
    // playUrl is filled in even when the client is not given it, so a test can still read the
    // address.
    if (withServer) api->SetServer(playUrl);
}

MetaRig::~MetaRig() {
    // The client first: requests still in flight are dropped with the host afterwards.
    api.reset();
}

bool MetaRig::Pump(std::chrono::milliseconds limit) {
    return http.RunUntilIdle(limit);
}

bool MetaRig::SignIn() {
    bool ok = false;
    // ok stays false unless the callback reports success while Pump runs.
    api->SignIn([&ok](bool result) { ok = result; });
    Pump();
    service.ClearRequests();
    return ok;
}

} // namespace Quildor::Testing
