#pragma once
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/CredentialStore.h"
#include "engine/core/SettingsStore.h"
#include "engine/net/HttpHost.h"
#include "meta/MetaApi.h"
#include "tests/support/ClosedPort.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/MetaService.h"
#include "tests/support/TempFolder.h"

namespace Quildor::Arena {

using Quildor::Testing::ClosedPort;

// A meta-game client talking over real HTTP to the loopback server's meta-game routes, with its
// stores in a temporary folder, a clock the test moves, and every log line kept.
class MetaApiFixture : public ::testing::Test {
private:
    // First, so that they outlive everything that logs or writes the stores.
    Testing::LogCapture log;
    Testing::TempFolder temp{"quildor-meta"};

protected:
    void SetUp() override {
        server = std::make_unique<Quildor::Testing::LoopbackServer>();
        server->SetHttpHandler(service.Handler());
        Restart();
        api->SetServer(PlayUrl());
    }

    void TearDown() override {
        api.reset();
        server.reset();
    }

    // A new client on the same stores, as after restarting the game; it has no server yet.
    void Restart() {
        api.reset();
        settings = std::make_unique<Engine::SettingsStore>(root / "config");
        credentials = std::make_unique<Engine::CredentialStore>(root / "state");
        MetaApi::Options options;
        options.Timeout = std::chrono::milliseconds(3000);
        options.Clock = &clock;
        options.DeviceModel = "Test Rig";
        api = std::make_unique<MetaApi>(http, *settings, *credentials, options);
        changedToken =
            api->SubscribeChanged([this](const ProfileView& p) { events.push_back("changed " + p.id); });
    }

    // Runs the HTTP host until every request (and those their callbacks start) has finished.
    void Settle() { ASSERT_TRUE(http.RunUntilIdle(std::chrono::seconds(10))); }

    std::string Port() const { return std::to_string(server->Port()); }
    std::string PlayUrl() const { return "ws://127.0.0.1:" + Port() + "/play"; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + Port(); }

    // Signs in as the service's standing guest and forgets the requests that took.
    void SignInAsGuest() {
        bool ok = false;
        api->SignIn([&](bool result) { ok = result; });
        Settle();
        ASSERT_TRUE(ok);
        service.ClearRequests();
        events.clear();
    }

    // Stores an account for the current base, as an earlier run would have.
    void StoreAccount(const std::string& id, const std::string& secret) {
        const std::string prefix = "acct:" + BaseUrl() + ":";
        settings->SetString(prefix + "id", id);
        ASSERT_TRUE(settings->Save());
        ASSERT_TRUE(credentials->Store(prefix + "secret", secret));
        Restart();
        api->SetServer(PlayUrl());
    }

    static std::string ReadFile(const std::filesystem::path& file) {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::vector<std::string> LogLines() const { return log.Lines(); }

    static Quildor::Testing::HttpReply Reply(int status, std::string body, int delayMs = 0) {
        return Quildor::Testing::HttpReply{status, std::move(body), "application/json", delayMs};
    }

    Quildor::Testing::MetaService service;
    std::unique_ptr<Quildor::Testing::LoopbackServer> server;
    Engine::HttpHost http;
    const std::filesystem::path root = temp.Path();
    std::unique_ptr<Engine::SettingsStore> settings;
    std::unique_ptr<Engine::CredentialStore> credentials;
    Engine::ManualClock clock{1000};
    std::unique_ptr<MetaApi> api;
    int changedToken = 0;
    // What happened, in order: "changed <profile id>" from the Changed event, and whatever the
    // tests' callbacks add.
    std::vector<std::string> events;
};

} // namespace Quildor::Arena
