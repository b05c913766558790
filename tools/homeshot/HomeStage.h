#pragma once
// The home screens at chosen moments, for screenshots: each shot builds the screens as the game
// would (online against the loopback service or offline at a closed port, with the home fixture
// art or with none), drives them to its moment, and draws the panel over a black frame.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/Affine2.h"
#include "engine/gfx/GlRenderer.h"
#include "tests/support/HomeRig.h"
#include "tests/support/HomeTestAccess.h"
#include "tools/homeshot/HomeItemMoments.h"

namespace Quildor::Tools {

class HomeStage {
public:
    static constexpr int W = 1080, H = 1920;

    // Item: the moment of HomeItemMoments that the shot's name (without "-art") names. Reached: a
    // moment another file drives the screens to (Shot::Reach).
    enum class Moment { Battle, Menu, Update, Toast, Stall, Item, Reached };
    struct Shot {
        std::string Name;
        Moment What = Moment::Battle;
        bool Online = true;
        bool Art = false;
        // The fixture art painted (all of it when empty and Art is set).
        std::vector<std::string> ArtNames = {};
        std::function<void(Testing::HomeRig&)> Reach = {};
    };
    // The Cards tab, the wallet overlay and the Battle tab's captains and hero
    // (tools/homeshot/HomeTabShots.h).
    static std::vector<Shot> TabShots();

    // Every shot, each without and with the fixture art.
    static std::vector<Shot> Shots() {
        std::vector<Shot> out;
        for (bool art : {false, true}) {
            const std::string suffix = art ? "-art" : "";
            out.push_back({"battle-offline" + suffix, Moment::Battle, false, art});
            out.push_back({"battle-online" + suffix, Moment::Battle, true, art});
            out.push_back({"menu" + suffix, Moment::Menu, true, art});
            out.push_back({"update" + suffix, Moment::Update, true, art});
            out.push_back({"toast" + suffix, Moment::Toast, true, art});
            out.push_back({"stall" + suffix, Moment::Stall, true, art});
            for (const auto& m : HomeItemMoments::All())
                out.push_back({m.Name + suffix, Moment::Item, true, art});
        }
        for (Shot& shot : TabShots()) out.push_back(std::move(shot));
        return out;
    }

    explicit HomeStage(const Shot& shot) : rig(Options(shot)) {
        using Access = Testing::HomeTestAccess;
        Arena::Home& home = rig.Home();
        rig.Frames(0.5f);
        switch (shot.What) {
            case Moment::Battle:
                break;
            case Moment::Menu:
                rig.Tap(*rig.Find("menu-button"));
                if (auto* more = rig.Find("server-settings")) rig.Tap(*more);
                break;
            case Moment::Update:
                home.ShowUpdate(2);
                break;
            case Moment::Toast:
                home.Toast("Signed in to the new server");
                rig.Frames(1);
                break;
            case Moment::Stall: {
                // Two tags on the shelf and sparkles rising from one spot, 3 s into the stall.
                Engine::Ui::Element& stall = Access::BuildStall(home, "Chests", {{{540, 700, 200, 0}}});
                Access::LabelPtr top, bottom;
                Access::Tag(home, stall, 314, 855, 240, -4, top, bottom);
                top->SetText("Tap to unlock");
                bottom->SetText("5 min");
                Access::Tag(home, stall, 766, 855, 240, 4, top, bottom);
                top->SetText("Open!");
                bottom->SetHidden(true);
                rig.Frames(3);
                break;
            }
            case Moment::Item:
                HomeItemMoments::Drive(rig, Key(shot));
                break;
            case Moment::Reached:
                shot.Reach(rig);
                break;
        }
        rig.Frame();
    }

    Testing::HomeRig& Rig() { return rig; }

    // Clears the frame to black and draws the screens over it.
    void Draw(Engine::GlRenderer& renderer) {
        renderer.Begin(Engine::Affine2::Identity(), W, H, Engine::Color::Black());
        renderer.End();
        rig.Panel().Draw(renderer);
    }

    // The colour drawn at a point of the panel (units of the 1080 by 1920 page, y down).
    static std::array<int, 3> Pixel(const Engine::GlRenderer& renderer, Engine::Vec2 panel) {
        const auto px =
            renderer.ReadPixels(static_cast<int>(panel.x), H - 1 - static_cast<int>(panel.y), 1, 1);
        return {px[0], px[1], px[2]};
    }

private:
    static Testing::HomeRig::Options Options(const Shot& shot) {
        Testing::HomeRig::Options o;
        o.Mode = shot.Online ? Testing::MetaRig::Mode::Online : Testing::MetaRig::Mode::Offline;
        o.Art = shot.Art;
        o.PublicBuild = shot.What == Moment::Item && HomeItemMoments::Find(Key(shot)).PublicBuild;
        o.ArtNames = shot.ArtNames;
        return o;
    }
    static std::string Key(const Shot& shot) {
        return shot.Art ? shot.Name.substr(0, shot.Name.size() - 4) : shot.Name;
    }

    Testing::HomeRig rig;
};

} // namespace Quildor::Tools

#include "tools/homeshot/HomeTabShots.h"
