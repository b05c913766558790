#pragma once
// The battle HUD over the code-built board, for screenshots and pixel probes: a moment of a match
// (a hand with one card held, one too dear and one lifted, energy 6.4, lanterns lit on both sides,
// an urgent clock, tower labels, a toast and a hint), the title menu and the connecting menu; the
// battle shout's stamp at its hit, "Lantern lit!" swinging on its cloth, the emote wheel open
// with both sides' bubbles; the end screen of a three-lantern win at 4.5 s, with the captain's
// still or with a frame of a clip made on the spot. The board is framed into the arena's part of
// the screen as the director frames it.
#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/gfx/Camera.h"
#include "engine/gfx/GlRenderer.h"
#include "engine/gfx/Material.h"
#include "hud/Hud.h"
#include "render/View.h"
#include "sim/Arena.h"
#include "sim/Cards.h"
#include "tests/support/AssetRootGuard.h"
#include "tests/support/HudInside.h"
#include "tests/support/HudRig.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestClip.h"
#include "tools/boardshot/BoardStage.h"

namespace Quildor::Tools {

class HudStage {
public:
    enum class Moment { MidMatch, TitleMenu, ConnectingMenu, StampHit, ClothSwing, EmoteWheel, EndScreen };
    struct Options {
        int Width = 540, Height = 960;
        // The safe area in screen pixels (origin bottom left); none: the whole screen.
        std::optional<Engine::Rect> Safe = std::nullopt;
        bool Art = true; // the fixture art painted in place of authored art
        // Mid-match energy; the hand's last card costs 8.
        float Energy = 6.4f;
        // The end screen's captain plays a clip made for the stage (the unpacking material given).
        bool Clip = false;
        // Lanterns the end screen's win lights.
        int Crowns = 3;
    };
    using Rgba = std::array<int, 4>;

    static constexpr int Held = 0, Lifted = 2, Dear = 3;

    explicit HudStage(const Options& o)
        : options(o), board(o.Width, o.Height, {.Overlay = false}),
          rig({.Pictures = o.Art ? Testing::HudRig::Art::Fixtures : Testing::HudRig::Art::None,
               .Width = o.Width,
               .Height = o.Height,
               .FreeType = true}) {
        if (o.Safe) rig->SetScreen(o.Width, o.Height, *o.Safe);
        if (o.Clip) {
            clipFolder = std::make_unique<Testing::TempFolder>("quildor-hudshot");
            clipRoot = std::make_unique<Testing::AssetRootGuard>(clipFolder->Path());
            clipWritten =
                Testing::WriteTestClip(clipFolder->Path() / "end-cheer-kitsune.mp4",
                                       {.Width = 144, .Height = 90, .Frames = 8, .FramesPerSecond = 10});
            rig.loader.Materials["QuildorAlphaPack"] =
                std::make_shared<Engine::Material>(Engine::BlendKind::AlphaPack, "QuildorAlphaPack");
        }
        rig.Frames(3);
        camera = board.Camera();
        Fit();
    }
    HudStage(const HudStage&) = delete;
    HudStage& operator=(const HudStage&) = delete;

    Arena::Hud& Hud() { return *rig; }
    Testing::HudRig& Rig() { return rig; }
    const Engine::Camera& Camera() const { return camera; }

    void Show(Moment m) {
        switch (m) {
            case Moment::MidMatch:
                return MidMatch();
            case Moment::TitleMenu:
                rig->SetHomeMode(false);
                rig->SetServer("wss://play.quildor.example/play");
                rig->ShowMenu(true, "");
                return Settle(0.3f);
            case Moment::ConnectingMenu:
                rig->SetHomeMode(true);
                rig->ShowMenu(true, "Connecting to the battle server...");
                return Settle(0.3f);
            case Moment::StampHit:
                MidMatch();
                rig->Banner("Quildor!", {1, 0.82f, 0.3f, 1}, 1.4f);
                // Just past the hit: the ring bursting, the sparks on their way.
                return Settle(0.2f, 1.0f / 60);
            case Moment::ClothSwing:
                MidMatch();
                rig->Banner("Lantern lit!", {1, 0.82f, 0.3f, 1}, 1.6f);
                return Settle(0.45f, 1.0f / 60);
            case Moment::EmoteWheel:
                return EmoteWheel();
            case Moment::EndScreen:
                return EndScreen();
        }
    }

    // Whether the stage's clip could be made (its error otherwise).
    const Engine::Result<>& ClipWritten() const { return clipWritten; }

    // The board, then the HUD over it without clearing.
    void Draw(Engine::GlRenderer& renderer) {
        renderer.Render(board.Scene(), camera);
        rig->Draw(renderer);
    }

    // The drawn pixel at a panel point.
    Rgba At(Engine::GlRenderer& renderer, Engine::Vec2 panel) {
        const float scale = rig->UiPanel().Scale();
        const int x = static_cast<int>(panel.x * scale);
        const int y = options.Height - 1 - static_cast<int>(panel.y * scale);
        auto px = renderer.ReadPixels(x, y, 1, 1);
        return {px[0], px[1], px[2], px[3]};
    }

    // The screen point of a displayed tile on the ground.
    Engine::Vec2 Pixel(float x, float y) const {
        return camera.WorldToScreen(Arena::View::World(Engine::Vec2{x, y}));
    }

private:
    // The board into the arena's rectangle: its width or its depth, whichever fills it first.
    void Fit() {
        const Engine::Rect r = rig->ArenaScreenRect();
        const float w = static_cast<float>(options.Width), h = static_cast<float>(options.Height);
        const float depth = Arena::View::Depth * 32 + 2.4f;
        const float s = std::min(r.w / 18.6f, r.h / (depth + 0.4f));
        camera.HalfHeight = h / s * 0.5f;
        camera.Position = {9 - (r.x + r.w / 2 - w / 2) / s, (depth - 0.4f) / 2 - (r.y + r.h / 2 - h / 2) / s,
                           -10};
    }

    void MidMatch() {
        Arena::Hud& hud = *rig;
        hud.SetNames("You", "Bot");
        hud.SetCrowns(1, 2);
        hud.SetClock("0:42", "Double energy", true);
        const struct {
            float x, y;
            const char* hp;
            bool own;
        } towers[] = {
            {Sim::Arena::GuardX[0] / 1000.0f, 6.5f, "1840", true},
            {Sim::Arena::GuardX[1] / 1000.0f, 6.5f, "2210", true},
            {9, 3, "3400", true},
            {Sim::Arena::GuardX[0] / 1000.0f, 25.5f, "960", false},
            {Sim::Arena::GuardX[1] / 1000.0f, 25.5f, "2210", false},
            {9, 29, "3400", false},
        };
        for (int i = 0; i < 6; ++i) {
            const auto& t = towers[i];
            hud.TowerLabel(i, Pixel(t.x, t.y + 1.9f), t.hp, t.own, true);
        }
        hud.Toast("Not enough energy");
        hud.Hint("Drag a card onto your side of the arena");
        Settle(0.6f);
    }

    void EmoteWheel() {
        MidMatch();
        Arena::Hud& hud = *rig;
        std::vector<std::string> ids(std::begin(Testing::HudFixtureArt::EmoteIds),
                                     std::end(Testing::HudFixtureArt::EmoteIds));
        hud.SetEmotes(true, ids, [](std::string_view id) {
            return std::string(id == "emote-laugh" ? "Ha ha!" : id == "emote-angry" ? "Grr!" : "Oh!");
        });
        Settle(0.1f);
        hud.SetHallSpots(Pixel(9, 3), Pixel(9, 29));
        hud.Inject(Engine::Ui::PointerEventType::Down, rig.Centre("emoteButton"));
        hud.Inject(Engine::Ui::PointerEventType::Up, rig.Centre("emoteButton"));
        hud.ShowEmote(true, "emote-laugh");
        hud.ShowEmote(false, "emote-angry");
        Settle(0.6f);
    }

    void EndScreen() {
        MidMatch();
        Arena::Hud& hud = *rig;
        // As the director does at the end: the towers' labels go.
        for (int i = 0; i < 6; ++i) hud.TowerLabel(i, {}, "", true, false);
        hud.ShowEnd("Victory!", {1, 0.82f, 0.3f, 1}, "3 - 1", "Captain hall toppled", options.Crowns);
        hud.SetEndExtra("+30 Vadeve  \xC2\xB7  +50 coins", "silver", 2, "Season pass: 2 stamps");
        if (options.Clip && clipWritten) {
            // The decoder works on its own thread: wait for the first picture without moving time.
            for (int i = 0; i < 2000 && !Testing::HudInside::Clip(hud).endClipShown; ++i) {
                rig->Tick(0);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        Settle(4.5f);
    }

    // Frames of dt (a thirtieth of a second unless said), the hand fed each frame as the director
    // feeds it.
    void Settle(float seconds, float dt = 1.0f / 30) {
        const Sim::PlayerState p = Testing::HudRig::Player({"kitsune", "oni", "hanabi", "gashadokuro"},
                                                           "kappa", static_cast<int>(options.Energy * 1000));
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) {
            rig->Tick(dt);
            rig->SetHand(p, options.Energy, Lifted, Held);
        }
        rig->Layout();
    }

    Options options;
    std::unique_ptr<Testing::TempFolder> clipFolder;
    std::unique_ptr<Testing::AssetRootGuard> clipRoot;
    Engine::Result<> clipWritten;
    BoardStage board;
    Testing::HudRig rig;
    Engine::Camera camera;
};

} // namespace Quildor::Tools
