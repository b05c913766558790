#pragma once
// The game director, one class over several files:
//   ArenaGame.h            the class whole: constants, the platform it is given, the state of
//                          each area in a struct of its own
//   ArenaGameArgs.cpp      the command line (ReadArgs)
//   ArenaGameServer.cpp    the choice of the battle server (DefaultServer, PublicBuild, Allowed)
//   ArenaGameStart.cpp     start-up, the services it owns, the HUD's sound cues (OnCue)
//   ArenaGameModes.cpp     home, practice, the match set-up, the deck, card art, the ladder
//   ArenaGameSlots.cpp     what the home screens' and the HUD's buttons ask of the director
//   ArenaGameFrame.cpp     the frame in order, the ceremonies, the countdown, the result, the camera
//   ArenaGameStep.cpp      offline stepping with the bot's task, the reactions to events
//   ArenaGameHud.cpp       the HUD feed: hand and energy, clock, tower labels, statistics
//   ArenaGameLessons.cpp   the one-time lessons
//   ArenaGameInput.cpp     card input: gestures, the pointer's cell, snapping, plays
//   ArenaGamePreview.cpp   the placement preview and the demonstrated autoplay play
//   ArenaGameOnline.cpp    online play: connecting, the server's lines, pacing, the online tick
//   ArenaGameTools.cpp     developer tools: frame statistics, match and home screenshots
//   ArenaGameDragTest.cpp  the scripted drag of a card through the HUD
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "director/FramePacer.h"
#include "engine/app/SceneHost.h"
#include "engine/core/Clock.h"
#include "engine/core/Task.h"
#include "engine/gfx/Color.h"
#include "engine/gfx/FolderAssetLoader.h"
#include "engine/gfx/ObjectHandle.h"
#include "engine/gfx/Vec2.h"
#include "engine/gfx/Vec2i.h"
#include "engine/gfx/Vec3.h"
#include "home/Home.h"
#include "hud/Hud.h"
#include "sim/Bot.h"
#include "sim/Match.h"
#include "sim/PlayInput.h"
#include "sim/SimEvent.h"
#include "sim/TimedInput.h"

namespace Quildor::Engine {
class AudioOutput;
class CredentialStore;
class HttpHost;
class SettingsStore;
class SpriteRenderer;
class ThreadPool;
class UrlOpener;
} // namespace Quildor::Engine

namespace Quildor::Art {
struct UnitRegistry;
}

namespace Quildor::Sim::Net {
class LockstepClient;
}

namespace Quildor::Testing {
struct ArenaGameTestAccess;
}

namespace Quildor::Arena {

class Ambience;
class ArtKit;
class Board;
class Bodies;
class Fx;
class MetaApi;
class NetClient;
class Sound;

using Engine::Vec2;
using Engine::Vec2i;
using Engine::Vec3;

// The game director: the one object of the game's own in the scene. It starts the game, reads
// the command line, owns every other part, runs the frame with the fixed simulation step, drives
// practice matches against the bot, and turns the player's pointer into plays. The scene host
// calls Start once and Frame once per frame, and hands it all the time it reads; the HUD and the
// home screens call it through their handler slots.
class ArenaGame final : public Engine::SceneHost::Behaviour, public Hud::IHandler, public Home::IHandler {
public:
    static constexpr float TickSeconds = 0.05f;
    static constexpr float HitStop = 0.1f;
    static constexpr float SlowMoTime = 1;
    static constexpr float SlowMoFloor = 0.25f;
    static constexpr float PushTime = 0.7f;
    static constexpr float PushZoom = 0.88f;
    static constexpr float PushDrift = 0.3f;
    static constexpr float EndDelayAfterFall = 1.8f;
    // Half the height of a tower label's line, in the HUD's panel units.
    static constexpr float TowerLabelHalfHeight = 20;
    static constexpr float EndDelayQuiet = 0.8f;
    static constexpr float ShakeTiles = 0.26f;
    // The longest scaled frame a match takes in, and the most ticks one frame steps offline.
    static constexpr float MaxFrameTime = 0.25f;
    static constexpr int MaxStepsPerFrame = 8;
    static constexpr float CountdownTime = 3.2f;

    // The default deck.
    static constexpr std::array<std::string_view, 8> PlayerDeck{
        "oni", "kappa", "yosuzume", "bakeneko", "kasa-obake", "taiko-tower", "hanabi", "kaze"};
    // The practice bot's name at each level.
    static constexpr std::array<std::string_view, 3> LevelNames{"Bot · Easy", "Bot · Medium", "Bot · Hard"};

    // What the director is given by the program that runs it; everything must outlive it.
    struct Platform {
        Engine::ThreadPool& Pool; // the practice bot thinks here
        Engine::SettingsStore& Settings;
        Engine::CredentialStore& Credentials;
        Engine::AudioOutput& Audio;
        Engine::HttpHost& Http;
        Engine::UrlOpener& Opener;
        // The folder of the application's resources.
        std::filesystem::path Assets;
        // The command line, the program's own path first.
        std::vector<std::string> Args;
        // The platform's millisecond tick counter (seeds of new matches).
        std::function<std::uint32_t()> TickCount;
        // For the tools that picture both sides: the seat the player takes in a practice match
        // (the game itself always plays seat 0).
        int PracticeSeat = 0;
    };

    // What the command line asks for.
    struct Args {
        std::optional<std::string> snapshotPath;
        std::vector<int> homeShots;
        std::uint32_t seed = 0;
        std::optional<std::string> argUrl;
        std::optional<float> timeScale;
        std::vector<float> shotTimes;
        bool showStats = false;
        int netDropAt = -1;
        bool dragTest = false;
        bool autoplay = false;
    };

    explicit ArenaGame(Platform platform);
    ~ArenaGame() override;
    ArenaGame(const ArenaGame&) = delete;
    ArenaGame& operator=(const ArenaGame&) = delete;

    void Start(Engine::SceneHost& host) override;
    void Frame(Engine::SceneHost& host) override;

    // The command line: seed starts at tickCount, then each option that an argument names exactly
    // takes the next argument as its value (which is itself looked at as an option too). Values
    // that are missing or do not parse leave their option as it was.
    static Args ReadArgs(std::span<const std::string_view> args, std::uint32_t tickCount);

    // The default battle server: the trimmed text resource "server" when there is one, else the
    // loopback address; remembered for the program's life from the first call.
    static std::string DefaultServer(Engine::IAssetLoader& resources);
    // Forgets the remembered default, so that a test can give another resource.
    static void ForgetDefaultServer();
    // A device model that names an emulator.
    static bool IsEmulator(std::string_view model);
    // A build whose default server is secure plays only there.
    static bool PublicBuild(Engine::IAssetLoader& resources);
    // Whether a battle server address may be used: any in a developer build; in a public one only
    // "wss" on the default server's host at "/play".
    static bool Allowed(Engine::IAssetLoader& resources, std::string_view url);

    // The practice ladder in the settings store, clamped to 0 .. 2, saved after each write.
    static int PracticeLevel(const Engine::SettingsStore& settings);
    static void SetPracticeLevel(Engine::SettingsStore& settings, int level);
    // After a practice match against the level bot: a win climbs, a second loss in a row drops.
    static void PracticeResult(Engine::SettingsStore& settings, bool won, bool lost);

    // Leaves any match for the home screens.
    void GoHome();
    void NewPractice(std::uint32_t s);
    // Builds the match scene for the match and resets every per-match field.
    void SetUp();
    // The player's deck as card indices: the profile's when it is a usable deck of eight.
    std::vector<int> MyDeck() const;
    // The still picture of a card for faces without painted frames, or null.
    Engine::SpritePtr CardArt(int card) const;

    // The HUD's sound cues.
    void OnCue(std::string_view cue);

    // Card input from the HUD, with screen points (pixels, origin bottom-left).
    void CardDown(int slot, Vec2 screen) override;
    void CardMove(int slot, Vec2 screen, bool overHand) override;
    void CardUp(int slot, Vec2 screen, bool overHand) override;
    void CardCancel(int slot) override;
    void ArenaTap(Vec2 screen) override;

    // The HUD's buttons: the end screen's, the clock, the menu's and the emote wheel's (Online
    // and Emote below).
    void PlayAgain() override;
    void ToggleStats() override;
    void Cancel() override;
    // The home screens' and the HUD menu's practice button.
    void Practice() override;
    // The home screens' battle button, server field and hero picture.
    void Battle() override;
    void ServerChanged(const std::string& url) override;
    void HeroTapped() override;

    // The board cell under a screen point, always on the board.
    Vec2i ScreenToCell(Vec2 screen) const;
    // The nearest cell within three where the card may go, lower rows then lower columns first
    // on equal distance; the cell itself when it may go there or no cell near does.
    Vec2i Snap(int card, Vec2i cell) const;
    // The match accepts the local seat's play there, or refuses it only for lack of energy.
    bool Placeable(int card, Vec2i cell) const;
    bool TryPlay(int card, Vec2i cell);
    bool Submit(const Sim::PlayInput& p);

    bool Teach(std::string_view key, std::string_view text, float seconds = 4.5f, bool now = false);

    // Online play at a battle server's address; the lockstep client lives until online play ends.
    void StartOnline(const std::string& url);
    // Drops the connection, if any, and any reconnect due.
    void CloseNet();
    // The HUD menu's connect with a typed address, and the emote wheel.
    void Online(const std::string& url) override;
    void Emote(const std::string& id) override;
    static std::string ChestTitle(std::string_view kind);

    // The match clock as the top bar shows it at a tick: the time left in minutes and seconds,
    // the phase's label, and whether the last ten seconds of a match going on have come.
    struct ClockView {
        int Seconds = 0;
        std::string Time, Label;
        bool Urgent = false;
    };
    static ClockView ClockAt(int tick, Sim::TimePhase phase, bool ended);

    // Takes one screenshot of this frame and logs it; the home screens' shot of a tab.
    void Capture();
    void CaptureHome(int tab);

    // The state of each area, for tests and tools to read.
    struct BotAnswer {
        std::optional<Sim::PlayInput> Play;
        float ThinkMs = 0;
    };
    struct Lesson {
        std::string Key, Text;
        float Seconds = 4.5f;
    };

    struct Modes {
        int local = 0;
        std::shared_ptr<Sim::Match> match;
        // Shared with a think in progress, which keeps its bot however the match changes.
        std::shared_ptr<Sim::Bot> bot;
        std::unique_ptr<Sim::Bot> autoBot;
        std::uint32_t seed = 0;
        bool online = false;
        std::string serverUrl;
        Engine::ObjectHandle world;
        std::unique_ptr<Board> board;
        std::unique_ptr<Fx> fx;
        std::unique_ptr<Ambience> ambience;
        std::unique_ptr<Bodies> bodies;
        std::string opponentName = "Bot";
        // The level the practice bot plays at, and whether its result counts for the ladder.
        int level = 0;
        bool ladder = false;
    };
    struct Timing {
        float acc = 0;
        float matchTime = 0;
        float hitStop = 0;
        float slowT = -1;
        float pushT = -1;
        float trauma = 0;
        float traumaOnRelease = 0;
        Vec3 pushAt{};
        int lastFallId = 0;
        int lastFallTick = -1;
        float endAt = -1;
        std::string endTitle, endScore, endWhy;
        Engine::Color endColor{1, 1, 1, 1};
        int endCrowns = 0;
        bool endWon = false;
        bool endExtraWaiting = false;
        std::string endExtra, endChest;
        std::optional<std::string> endStampNote;
        int endStamps = -1;
        int lastSecond = -1;
        float countdown = -1;
        int countdownShown = -1;
        float startedAt = -1;
        bool resultShown = false;
    };
    struct Stepping {
        std::vector<Sim::PlayInput> inputs;
        std::vector<Sim::PlayInput> pending;
        std::vector<Sim::TimedInput> log;
        Engine::Task<BotAnswer> botTask;
        float botMs = 0;
        float botMax = 0;
    };
    struct Lessons {
        std::vector<Lesson> queue;
        bool playedThisMatch = false;
        float dragHintAt = -1;
        bool dragHintShowing = false;
    };
    struct Input {
        int dragSlot = -1;
        int selected = -1;
        bool dragMoved = false;
        bool dragInArena = false;
        Vec2 dragStart{};
        std::optional<Sim::PlayInput> demoPlay;
        float demoT = 0;
        int playSeq = 0;
        std::map<int, float> sentCards;
        int flightCard = -1;
        Vec2i flightCell{};
        float flightAt = 0;
    };
    struct Net {
        bool joinSent = false;
        bool netDropped = false;
        std::unique_ptr<NetClient> net;
        std::unique_ptr<Sim::Net::LockstepClient> lockstep;
        float reconnectAt = -1;
        float pingAt = 0;
        float rttMs = -1;
        float netTarget = 2;
        float netCalm = 0;
        bool netDry = false;
        // A reconnect attempt is under way that has not resumed the match yet.
        bool retrying = false;
        int stepsThisFrame = 0;
    };
    struct Tools {
        int shotIndex = 0;
        int snapshotCount = 0;
        float endSnapshotAt = -1;
        float quitAt = -1;
        // A screenshot could not be written: the run ends with a failure.
        bool shotFailed = false;
        int homeShotIndex = 0;
        float homeShotAt = -1;
        // The drag test's script: its step (-1 finished), card, target cell and the drag's ends
        // in panel units.
        int dragTestStep = 0;
        int dragTestCard = -1;
        Vec2i dragTestCell{4, 9};
        Vec2 dragTestFrom{}, dragTestTo{};
        bool showStats = false;
        float fpsT = 0, fpsFrames = 0, fps = 0, worstWindow = 0, worstMs = 0;
    };
    struct Placement {
        std::vector<Engine::SpriteRenderer*> ghosts;
        std::vector<Engine::SpriteRenderer*> ghostRings;
        Engine::SpriteRenderer* ghostRing = nullptr;
        float ghostShownAt = -1;
        std::optional<Engine::Rect> ghostArea;
    };

    const Args& CommandLine() const { return args; }
    bool ToolMode() const { return toolMode; }
    const Modes& Mode() const { return modes; }
    const Timing& Times() const { return timing; }
    const Stepping& Steps() const { return stepping; }
    const Lessons& Teaching() const { return lessons; }
    const Input& Gestures() const { return input; }
    const Placement& Previewing() const { return preview; }
    const Net& Connection() const { return link; }
    const Tools& Tooling() const { return tools; }
    const FramePacer* Pacer() const { return pacer.get(); }
    ArtKit* Kit() const { return kit.get(); }
    Arena::Hud* Overlay() const { return hud.get(); }
    Arena::Home* HomeScreens() const { return home.get(); }
    Arena::Sound* Sounds() const { return sound.get(); }
    MetaApi* Meta() const { return meta.get(); }

private:
    friend struct Testing::ArenaGameTestAccess;

    // The host's clocks as the services read them.
    class HostClock final : public Engine::Clock {
    public:
        HostClock(const ArenaGame& game, bool real) : game(game), real(real) {}
        double Now() const override;

    private:
        const ArenaGame& game;
        bool real;
    };

    // Start-up.
    void BuildServices();
    void SaveSettings();
    float Unscaled() const;

    // Modes.
    void DropBotTask();
    void DropMatchScene();
    void DressSides();
    void LoadMatchArt();

    // The frame.
    void RunMatchFrame();
    float Ceremony(float raw);
    void Countdown(float dt);
    void ShowResult();
    void FitCamera(float dt);
    void AddTrauma(float shake);

    // Stepping.
    void StepOffline(float dt);
    void StepMatch();
    void StartThink();
    void OnEvent(const Sim::SimEvent& e);

    // Lessons.
    void TickLessons();
    void ShowLesson(const Lesson& lesson);

    // The HUD feed.
    void UpdateHud(float alpha);
    std::string StatsText() const;
    // Leaves online play: no connection, no lockstep client.
    void LeaveOnline();

    // Online play.
    void PollNet();
    // Reacts to one read line's verb; false when the pump stops for this frame.
    bool React(const std::string& verb);
    void RewardTexts();
    bool ShownMatchIsOnline() const;
    void FollowServer(float dt);
    void StepOnline();

    // Tools.
    void Measure(float dt);
    void Snapshots();
    void HomeShots();
    void DragTest();

    // Input and preview.
    void Preview(int card, std::optional<Vec2i> cell, bool pinned = false);
    void HidePreview();
    void CancelDrag();
    bool UnderGhost(Vec3 world) const;
    Engine::SpriteRenderer& NewGhost(std::string name);
    static float EaseOutBack(float k);
    void Demo(float dt);
    void UpdateFlight();
    int HandCard(int slot) const;

    Platform platform;
    Engine::SceneHost* host = nullptr;
    HostClock unscaledClock{*this, false};
    HostClock realClock{*this, true};

    // Made at start-up and kept for the program's life, in the order they are made.
    Args args;
    bool toolMode = false;
    bool homeMode = true;
    std::unique_ptr<FramePacer> pacer;
    std::unique_ptr<Engine::FolderAssetLoader> resources;
    std::shared_ptr<const Art::UnitRegistry> registry;
    std::unique_ptr<ArtKit> kit;
    std::unique_ptr<Arena::Sound> sound;
    std::unique_ptr<MetaApi> meta;
    // The HUD and the home screens inside it go before the client and the kit they use.
    std::unique_ptr<Arena::Hud> hud;
    std::unique_ptr<Arena::Home> home;

    Modes modes;
    Timing timing;
    Stepping stepping;
    Lessons lessons;
    Input input;
    Placement preview;
    Net link;
    Tools tools;
};

} // namespace Quildor::Arena
