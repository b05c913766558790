#pragma once
// The real director in-process: a headless scene host on a fixed clock, the bot's pool inline,
// settings and credentials in a folder of the test's own, an empty assets folder, and a recording
// audio output. Frames are stepped by hand.
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "director/ArenaGame.h"
#include "engine/app/SceneHost.h"
#include "engine/core/CredentialStore.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/ThreadPool.h"
#include "engine/net/HttpHost.h"
#include "render/Ambience.h"
#include "render/Bodies.h"
#include "render/UnitLibrary.h"
#include "tests/support/FakeAudio.h"
#include "tests/support/FlipGuard.h"
#include "tests/support/LooksGuard.h"
#include "tests/support/RecordingUrlOpener.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ValueGuard.h"

namespace Quildor::Testing {

class DirectorRun {
public:
    struct Options {
        // The command line after the program's path.
        std::vector<std::string> Args{};
        // Seconds per frame of the fixed clock.
        double Step = 1.0 / 60;
        // Where settings and credentials live; empty: a folder of this run's own.
        std::filesystem::path Home{};
        // The text resource "server", when there is one.
        std::optional<std::string> ServerText{};
        std::uint32_t TickCount = 1000;
        int Width = 540, Height = 960;
        // A hidden window that draws every frame (screenshots), instead of nothing drawn.
        bool Windowed = false;
        // Workers of the bot's pool; 0 thinks inline.
        int PoolThreads = 0;
    };

    explicit DirectorRun(Options o)
        : options(std::move(o)), folder("quildor-director"),
          home(options.Home.empty() ? folder.Path() / "home" : options.Home), settings(home / "config"),
          credentials(home / "state"), clock(options.Step) {
        std::filesystem::create_directories(folder.Path() / "assets");
        if (options.ServerText) folder.Write("assets/server.txt", *options.ServerText);
        Arena::ArenaGame::ForgetDefaultServer();
        auto opened = Engine::SceneHost::Open(
            {.Window = {.Width = options.Width, .Height = options.Height, .Hidden = true},
             .Headless = !options.Windowed,
             .Clock = &clock});
        if (!opened) throw std::runtime_error(opened.Error());
        host = std::move(opened).Value();
        std::vector<std::string> argv{"quildor"};
        argv.insert(argv.end(), options.Args.begin(), options.Args.end());
        game = std::make_unique<Arena::ArenaGame>(Arena::ArenaGame::Platform{
            .Pool = pool,
            .Settings = settings,
            .Credentials = credentials,
            .Audio = audio,
            .Http = http,
            .Opener = opener,
            .Assets = folder.Path() / "assets",
            .Args = std::move(argv),
            .TickCount = [t = options.TickCount] { return t; },
        });
        host->Begin(*game);
    }
    ~DirectorRun() {
        game.reset();
        host.reset();
        Art::UnitLibrary::Reset();
        Arena::ArenaGame::ForgetDefaultServer();
        Arena::Bodies::SetEnemyCaptain({});
    }
    DirectorRun(const DirectorRun&) = delete;
    DirectorRun& operator=(const DirectorRun&) = delete;

    // One frame; false once the game has quit.
    bool Frame() { return host->Step(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Frames until the predicate holds (true) or `limit` frames have run (false).
    template <typename Done>
    bool FramesUntil(Done done, int limit = 100000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            if (!Frame()) return done();
        }
        return done();
    }
    // Frames until the countdown is over and the first tick has stepped.
    void PastCountdown() {
        FramesUntil([&] { return game->Times().countdown <= 0 && Match().Tick > 0; });
    }

    Arena::ArenaGame& Game() { return *game; }
    Engine::SceneHost& Host() { return *host; }
    const Sim::Match& Match() const { return *game->Mode().match; }
    Engine::SettingsStore& Settings() { return settings; }
    Engine::CredentialStore& Credentials() { return credentials; }
    // Frames while the network does its part in real time: each frame then a millisecond's wait,
    // until the predicate holds or ten seconds have passed.
    template <typename Done>
    bool FramesWhileWaiting(Done done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until || !Frame()) return done();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    const std::filesystem::path& HomeFolder() const { return home; }
    FakeAudio& Audio() { return audio; }
    Engine::FixedFrameClock& Clock() { return clock; }
    const std::filesystem::path& Folder() const { return folder.Path(); }

private:
    Options options;
    // The statics the match set-up fills, as they were before the run.
    FlipGuard flip{false};
    LooksGuard looks;
    ValueGuard<std::array<Engine::Color, 2>> glow{Arena::Ambience::HalfGlow};
    ValueGuard<std::string> ownCaptain{Arena::Bodies::OwnCaptain};
    ValueGuard<std::string> ownHall{Arena::Bodies::OwnHall};
    ValueGuard<std::string> enemyHall{Arena::Bodies::EnemyHall};
    TempFolder folder;
    std::filesystem::path home;
    Engine::SettingsStore settings;
    Engine::CredentialStore credentials;
    FakeAudio audio;
    Engine::HttpHost http;
    RecordingUrlOpener opener;
    Engine::ThreadPool pool{options.PoolThreads, "bot"};
    Engine::FixedFrameClock clock;
    std::unique_ptr<Engine::SceneHost> host;
    std::unique_ptr<Arena::ArenaGame> game;
};

} // namespace Quildor::Testing
