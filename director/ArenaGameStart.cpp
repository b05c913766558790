// Start-up, the services the director owns, and the HUD's sound cues.
#include <exception>
#include <filesystem>
#include <string>
#include <utility>

#include "director/ArenaGame.h"
#include "engine/audio/ClipLoader.h"
#include "engine/core/AssetName.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/gfx/GlRenderer.h"
#include "engine/net/Uri.h"
#include "meta/MetaApi.h"
#include "net/LockstepClient.h"
#include "net/NetClient.h"
#include "render/Ambience.h"
#include "render/ArtKit.h"
#include "render/Board.h"
#include "render/Bodies.h"
#include "render/Fx.h"
#include "render/UnitArtFolder.h"
#include "render/UnitLibrary.h"
#include "render/UnitRegistry.h"
#include "sound/Sound.h"

namespace Quildor::Arena {

double ArenaGame::HostClock::Now() const {
    if (!game.host) return 0;
    return real ? game.host->RealTime() : game.host->UnscaledTime();
}

ArenaGame::ArenaGame(Platform p) : platform(std::move(p)) {}

ArenaGame::~ArenaGame() {
    // A think still running keeps what it works on; the match scene goes with the scene.
    stepping.botTask = {};
    if (Engine::SceneObject* w = modes.world.Get()) w->Destroy();
    // The host stops handing the panel its input and drawing it before the HUD goes.
    if (host && hud) host->SetPanel(nullptr);
}

float ArenaGame::Unscaled() const {
    return static_cast<float>(host->UnscaledTime());
}

void ArenaGame::SaveSettings() {
    // The store logs a failure itself; the game goes on with the value in memory.
    (void)platform.Settings.Save();
}

void ArenaGame::Start(Engine::SceneHost& h) {
    host = &h;
    FramePacer::ScaleResolutionForWeakPhones();
    pacer = std::make_unique<FramePacer>(host->RefreshRate(), [this](int rate) {
        host->SetVSync(false);
        host->SetTargetFrameRate(rate);
    });
    // The screen stays awake: SDL keeps the screen saver off while the window is open.

    std::vector<std::string_view> argv(platform.Args.begin(), platform.Args.end());
    args = ReadArgs(argv, platform.TickCount ? platform.TickCount() : 0);
    if (args.timeScale) host->SetTimeScale(*args.timeScale);

    BuildServices();
    host->MainCamera().Background = {0.1f, 0.07f, 0.1f, 1};

    hud = std::make_unique<Hud>(
        *this, [this](int card) { return CardArt(card); }, *kit);
    hud->Cue.Subscribe([this](std::string_view cue) { OnCue(cue); });
    hud->ChosenCaptain = [this] { return Home::ChosenCaptain(platform.Settings); };
    // The whole window is safe on the desktop.
    hud->SetScreen(host->ScreenWidth(), host->ScreenHeight());
    host->SetPanel(&hud->UiPanel(), [this](Engine::GlRenderer& renderer) { hud->Draw(renderer); });

    if (args.argUrl && !Allowed(*resources, *args.argUrl)) {
        Engine::Log("Quildor: this build only plays on " + DefaultServer(*resources) + "; ignoring -online " +
                    *args.argUrl);
        args.argUrl.reset();
    }
    const bool publicBuild = PublicBuild(*resources);
    if (publicBuild && platform.Settings.HasKey("server")) {
        platform.Settings.Delete("server");
        SaveSettings();
    }

    meta = std::make_unique<MetaApi>(platform.Http, platform.Settings, platform.Credentials,
                                     MetaApi::Options{.Clock = &realClock, .DeviceModel = {}});
    // Each candidate in turn until the meta client takes one: an "-online" address it cannot read
    // is dropped like a refused one, a stored address it cannot read gives way to the default.
    for (;;) {
        std::string url;
        if (args.argUrl)
            url = *args.argUrl;
        else if (publicBuild)
            url = DefaultServer(*resources);
        else
            url = platform.Settings.GetString("server", DefaultServer(*resources));
        try {
            meta->SetServer(url);
            modes.serverUrl = url;
            break;
        } catch (const Engine::UriFormatError&) {
            if (args.argUrl) {
                Engine::Log("Quildor: that is not a server address; ignoring -online " + url);
                args.argUrl.reset();
                continue;
            }
            const std::string fallback = DefaultServer(*resources);
            if (url != fallback) {
                Engine::Log("Quildor: the stored server " + url + " is not a server address; using " +
                            fallback);
                try {
                    meta->SetServer(fallback);
                } catch (const Engine::UriFormatError&) {
                    Engine::Log("Quildor: the default server " + fallback + " is not a server address");
                }
            } else {
                Engine::Log("Quildor: the default server " + fallback + " is not a server address");
            }
            modes.serverUrl = fallback;
            break;
        }
    }

    hud->SetServer(modes.serverUrl);

    home = std::make_unique<Home>(
        hud->SafeRoot(), *meta, *this, [this](int card) { return CardArt(card); }, *kit,
        Home::Context{.Settings = platform.Settings,
                      .Opener = platform.Opener,
                      .Clock = realClock,
                      .Assets = platform.Assets,
                      .PublicBuild = publicBuild});
    home->Sfx = [this](int id, float volume) { sound->Play(id, volume); };

    toolMode = args.argUrl || args.autoplay || args.dragTest || args.snapshotPath;
    homeMode = !toolMode || !args.homeShots.empty();
    hud->SetHomeMode(homeMode);
    tools.showStats = args.showStats;

    if (args.argUrl && args.homeShots.empty()) {
        // Online whatever the sign-in's outcome: the battle server does not need an account.
        meta->SignIn([this, url = *args.argUrl](bool) { StartOnline(url); });
    } else if (!toolMode || !args.homeShots.empty()) {
        GoHome();
    } else {
        NewPractice(args.seed);
    }
}

void ArenaGame::BuildServices() {
    resources = std::make_unique<Engine::FolderAssetLoader>(platform.Assets, &Engine::GlRenderer::Supports);
    auto unitArt = std::make_shared<Art::UnitArtFolder>(platform.Assets);
    if (std::optional<Art::UnitRegistry> loaded = unitArt->LoadRegistry())
        registry = std::make_shared<const Art::UnitRegistry>(std::move(*loaded));
    Art::UnitLibrary::SetSource(unitArt);
    Art::UnitLibrary::Use(registry);
    kit = std::make_unique<ArtKit>(*resources);
    // Recorded clips come from the same folder as every other resource.
    auto load = [folder = platform.Assets](std::string_view name) -> Engine::ClipPtr {
        if (!Engine::IsSafeAssetName(name)) return nullptr;
        for (const char* extension : {".wav", ".ogg", ".flac"}) {
            std::error_code ec;
            const std::filesystem::path file = folder / (std::string(name) + extension);
            if (std::filesystem::is_regular_file(file, ec)) return Engine::DecodeClipFile(file);
        }
        return nullptr;
    };
    sound = std::make_unique<Arena::Sound>(SoundHost{.Audio = &platform.Audio,
                                                     .FrameCount = [this] { return host->FrameCount(); },
                                                     .UnscaledTime = &unscaledClock,
                                                     .Random = {},
                                                     .Load = std::move(load)});
}

void ArenaGame::OnCue(std::string_view cue) {
    if (cue == "drum") {
        sound->Play(Sound::Taiko, 0.75f);
    } else if (cue == "slam") {
        sound->Play(Sound::Taiko, 0.95f);
        sound->Play(Sound::Boom, 0.45f);
    } else if (cue == "lantern") {
        sound->Play(Sound::Sparkle, 0.7f);
    } else if (cue == "emote") {
        sound->Play(Sound::Sparkle, 0.55f);
    } else if (cue == "cheer") {
        sound->Shout(0.9f);
    }
}

} // namespace Quildor::Arena
