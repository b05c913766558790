#pragma once
// The real director in-process: a headless scene host on a fixed clock, the bot's pool inline,
// settings and credentials in a folder of the test's own, an assets folder with nothing but the
// UI pictures a test asks for, and a recording audio output. Frames are stepped by hand; pointer
// events go into the director's HUD as the window's would.
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "director/ArenaGame.h"
#include "engine/app/SceneHost.h"
#include "engine/core/CredentialStore.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/ThreadPool.h"
#include "engine/gfx/PngFile.h"
#include "engine/net/HttpHost.h"
#include "engine/ui/PointerEvent.h"
#include "home/Home.h"
#include "hud/Hud.h"
#include "render/Ambience.h"
#include "render/Bodies.h"
#include "render/UnitLibrary.h"
#include "tests/support/FakeAudio.h"
#include "tests/support/FlipGuard.h"
#include "tests/support/HudInside.h"
#include "tests/support/HudTestAccess.h"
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
        // UI pictures ("emote-nice") painted into the assets folder: plain squares of one colour.
        std::vector<std::string> UiPictures{};
        // Text files written into the assets folder: a path under it, without the extension
        // ".json", and the text.
        std::vector<std::pair<std::string, std::string>> Files{};
    };

    explicit DirectorRun(Options o)
        : options(std::move(o)), folder("quildor-director"),
          home(options.Home.empty() ? folder.Path() / "home" : options.Home), settings(home / "config"),
          credentials(home / "state"), clock(options.Step) {
        std::filesystem::create_directories(folder.Path() / "assets");
        if (options.ServerText) folder.Write("assets/server.txt", *options.ServerText);
        for (const std::string& name : options.UiPictures) {
            std::filesystem::create_directories(folder.Path() / "assets" / "Ui");
            const std::vector<std::uint8_t> pixels(32 * 32 * 4, 200);
            auto written =
                Engine::PngFile::Write(folder.Path() / "assets" / "Ui" / (name + ".png"), 32, 32, pixels);
            if (!written) throw std::runtime_error(written.Error());
        }
        for (const auto& [name, text] : options.Files) folder.Write("assets/" + name + ".json", text);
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
    Arena::Hud& Hud() { return *game->Overlay(); }
    Arena::Home& Home() { return *game->HomeScreens(); }
    // A pointer event at a point of the HUD's panel, as the window's mouse gives it.
    void Pointer(Engine::Ui::PointerEventType type, Engine::Vec2 panel) { Hud().Inject(type, panel); }
    // A press and release at a panel point.
    void Tap(Engine::Vec2 panel) {
        Pointer(Engine::Ui::PointerEventType::Down, panel);
        Pointer(Engine::Ui::PointerEventType::Up, panel);
    }
    // The centre of a HUD element's box on the panel, by name.
    Engine::Vec2 Centre(std::string_view name) {
        Engine::Ui::Element* e = Hud().UiPanel().Root().Find(name);
        if (!e) throw std::runtime_error("no element named " + std::string(name));
        const Engine::Rect r = e->PanelBox();
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    // What the HUD shows in its toast, hint, status line and menu.
    std::string Toast() { return HudInside::Frame(Hud()).toast->Text(); }
    std::string HintText() { return HudInside::Frame(Hud()).hint->Text(); }
    std::string Status() { return HudInside::Frame(Hud()).status->Text(); }
    bool MenuShown() { return !HudInside::Frame(Hud()).menu->Hidden(); }
    std::string MenuStatus() { return HudInside::Frame(Hud()).menuStatus->Text(); }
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
    // The statics the match set-up fills and the art the HUD lends its kit, as they were before
    // the run.
    HudArtGuard hudArt;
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
