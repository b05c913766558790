#pragma once
// The real director in a hidden window on a fixed clock, playing an autoplay practice match from
// either seat, for screenshots of a match in progress: settings and assets in folders of its own,
// the bot's pool inline, silent audio.
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "director/ArenaGame.h"
#include "engine/app/SceneHost.h"
#include "engine/core/CredentialStore.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/ThreadPool.h"
#include "engine/net/HttpHost.h"
#include "render/Ambience.h"
#include "render/Bodies.h"
#include "render/Looks.h"
#include "render/UnitLibrary.h"
#include "render/View.h"
#include "tests/support/FakeAudio.h"
#include "tests/support/HudTestAccess.h"
#include "tests/support/RecordingUrlOpener.h"
#include "tests/support/TempFolder.h"

namespace Quildor::Tools {

class PracticeStage {
public:
    struct Shot {
        int Seat = 0;            // the player's seat; seat 1 sees the arena mirrored
        float MatchSeconds = 30; // match time at the picture
        std::uint32_t Seed = 42;
        int Width = 540, Height = 960;
        // Nothing drawn (for measuring the director's own frame).
        bool Headless = false;
        // Workers of the bot's pool; 0 thinks inline, inside the frame that starts the think.
        int PoolThreads = 0;
        // The fixed clock's frame and the game's time scale until the picture.
        double FrameSeconds = 1.0 / 15;
        std::string TimeScale = "4";
    };

    explicit PracticeStage(const Shot& shot)
        : folder("quildor-practiceshot"), settings(folder.Path() / "config"),
          credentials(folder.Path() / "state"), pool(shot.PoolThreads, "bot"), clock(shot.FrameSeconds) {
        std::filesystem::create_directories(folder.Path() / "assets");
        // A player who has had every lesson: no hint stands over the arena.
        for (const char* lesson :
             {"goal", "drag", "captain", "flyer", "pocket", "double", "overtime", "energy"})
            settings.SetInt(std::string("lesson.") + lesson, 1);
        kept = Keep();
        auto opened =
            Engine::SceneHost::Open({.Window = {.Width = shot.Width, .Height = shot.Height, .Hidden = true},
                                     .Headless = shot.Headless,
                                     .Clock = &clock});
        if (!opened) throw std::runtime_error(opened.Error());
        host = std::move(opened).Value();
        game = std::make_unique<Arena::ArenaGame>(Arena::ArenaGame::Platform{
            .Pool = pool,
            .Settings = settings,
            .Credentials = credentials,
            .Audio = audio,
            .Http = http,
            .Opener = opener,
            .Assets = folder.Path() / "assets",
            .Args = {"quildor", "-autoplay", "-seed", std::to_string(shot.Seed), "-timescale",
                     shot.TimeScale},
            .TickCount = [] { return 0u; },
            .PracticeSeat = shot.Seat,
        });
        timed.game = game.get();
        host->Begin(timed);
        // Each think a worker runs is waited for before the next frame, so the match is the same
        // whichever pool thinks.
        for (int i = 0; i < 100000 && game->Times().matchTime < shot.MatchSeconds; ++i) {
            host->Step();
            game->Steps().botTask.Wait();
        }
    }
    ~PracticeStage() {
        game.reset();
        host.reset();
        Art::UnitLibrary::Reset();
        Arena::ArenaGame::ForgetDefaultServer();
        Restore(kept);
    }
    PracticeStage(const PracticeStage&) = delete;
    PracticeStage& operator=(const PracticeStage&) = delete;

    // One more frame, saved as a PNG.
    Engine::Result<> Save(const std::filesystem::path& path) {
        std::optional<Engine::Result<>> outcome;
        host->RequestScreenshot(path, [&](Engine::Result<> r) { outcome.emplace(std::move(r)); });
        host->Step();
        if (!outcome) return Engine::Failure{"the frame was not drawn"};
        return std::move(*outcome);
    }

    // The screen pixel (origin bottom-left) over a displayed tile position on the ground.
    Engine::Vec2 Pixel(float x, float y) const {
        return host->MainCamera().WorldToScreen(Arena::View::World(Engine::Vec2{x, y}));
    }
    const Arena::ArenaGame& Game() const { return *game; }
    // CPU seconds this thread has spent in the director's frames so far (its own work, none of the
    // drawing).
    double DirectorCpuSeconds() const { return timed.cpu; }
    Engine::SceneHost& Host() { return *host; }
    Engine::FixedFrameClock& Clock() { return clock; }

private:
    // The director behind a stopwatch of the thread's CPU time.
    struct TimedGame final : Engine::SceneHost::Behaviour {
        Arena::ArenaGame* game = nullptr;
        double cpu = 0;
        void Start(Engine::SceneHost& host) override { game->Start(host); }
        void Frame(Engine::SceneHost& host) override {
            const double before = ThreadCpu();
            game->Frame(host);
            cpu += ThreadCpu() - before;
        }
        static double ThreadCpu() {
            timespec t{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
            return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
        }
    };

    // The presentation's statics a match set-up fills, as they were before the stage.
    struct Statics {
        bool flip;
        Arena::Looks::Side own, enemy;
        std::array<Engine::Color, 2> glow;
        std::string ownCaptain, ownHall, enemyHall;
    };
    static Statics Keep() {
        return {Arena::View::Flip,         Arena::Looks::Own,         Arena::Looks::Enemy,
                Arena::Ambience::HalfGlow, Arena::Bodies::OwnCaptain, Arena::Bodies::OwnHall,
                Arena::Bodies::EnemyHall};
    }
    static void Restore(const Statics& s) {
        Arena::View::Flip = s.flip;
        Arena::Looks::Own = s.own;
        Arena::Looks::Enemy = s.enemy;
        Arena::Ambience::HalfGlow = s.glow;
        Arena::Bodies::OwnCaptain = s.ownCaptain;
        Arena::Bodies::OwnHall = s.ownHall;
        Arena::Bodies::EnemyHall = s.enemyHall;
        Arena::Bodies::SetEnemyCaptain({});
    }

    Testing::TempFolder folder;
    Engine::SettingsStore settings;
    Engine::CredentialStore credentials;
    Testing::FakeAudio audio;
    Engine::HttpHost http;
    Testing::RecordingUrlOpener opener;
    Engine::ThreadPool pool;
    Engine::FixedFrameClock clock;
    Statics kept{};
    // The art the HUD lends its kit, as it was before the stage.
    Testing::HudArtGuard hudArt;
    std::unique_ptr<Engine::SceneHost> host;
    std::unique_ptr<Arena::ArenaGame> game;
    TimedGame timed;
};

} // namespace Quildor::Tools
