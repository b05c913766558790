#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/FolderAssetLoader.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "home/Home.h"
#include "render/ArtKit.h"
#include "tests/support/HomeRecorders.h"
#include "tests/support/HudTestAccess.h"
#include "tests/support/LooksGuard.h"
#include "tests/support/MetaRig.h"
#include "tests/support/RecordingUrlOpener.h"
#include "tests/support/TempFolder.h"

namespace Quildor::Testing {

// The home screens as their owner sets them up, for tests, tools and benchmarks: a 1080 by 1920
// panel (not drawn; a stage draws it when pictures are wanted), the meta-game client of a MetaRig
// (online or offline), the art kit over an assets folder with the home fixture art or with none,
// and a recording handler, URL opener and sound hook. Frames advance the client's clock, take
// the replies that arrived, tick the screens and lay the panel out, as the game's frame does.
class HomeRig {
public:
    struct Options {
        MetaRig::Mode Mode = MetaRig::Mode::Online;
        // Paint the home fixture art into the assets folder: all of it, or only the names given.
        bool Art = false;
        std::vector<std::string> ArtNames;
        bool PublicBuild = false;
        // Give the client the battle server's address (without it the client has no base).
        bool Server = true;
        // Sign in before the screens are shown (a failure offline).
        bool SignIn = true;
        // Show the screens once built.
        bool Show = true;
    };

    HomeRig() : HomeRig(Options{}) {}
    explicit HomeRig(const Options& options);
    ~HomeRig();
    HomeRig(const HomeRig&) = delete;
    HomeRig& operator=(const HomeRig&) = delete;

    Arena::Home& Home() { return *home; }
    Engine::Ui::Panel& Panel() { return panel; }
    MetaRig& Meta() { return *meta; }
    Arena::ArtKit& Kit() { return *kit; }
    RecordingHomeHandler& Handler() { return handler; }
    RecordingUrlOpener& Opener() { return opener; }
    RecordingSfx& Sfx() { return sfx; }
    const std::filesystem::path& Assets() const { return assets.Path(); }

    // One frame of dt seconds: the clock moves, replies that arrived are taken, the screens tick
    // and the panel updates (scheduled calls, layout).
    void Frame(float dt = 1.0f / 60);
    // Frames of dt until `seconds` have passed.
    void Frames(float seconds, float dt = 1.0f / 60);
    // Waits for every request in flight to be answered and taken, then lays the panel out.
    void Pump();
    // Destroys the screens early, as their owner would at the end; the rest of the rig stays.
    void DestroyHome() { home.reset(); }
    // Lays the panel out without moving time.
    void Layout() { panel.Update(0); }

    // A press and release at the middle of the element's box on the panel, as a finger would;
    // false when the element is not shown or something else lies on top of that point.
    bool Tap(Engine::Ui::Element& e);
    // A press and release at a panel point.
    void TapAt(Engine::Vec2 point);
    // A press alone, at a panel point.
    void PressAt(Engine::Vec2 point);

    // The first displayed element of that name (depth first), or null.
    Engine::Ui::Element* Find(std::string_view name);
    // The first displayed label whose text is exactly `text`, or null.
    Engine::Ui::Label* Label(std::string_view text);
    // The texts of every displayed label under e, depth first.
    std::vector<std::string> Texts(Engine::Ui::Element& e);

private:
    LooksGuard looks;
    HudArtGuard hudArt;
    std::unique_ptr<MetaRig> meta;
    TempFolder assets{"quildor-home-art"};
    std::unique_ptr<Engine::FolderAssetLoader> loader;
    std::unique_ptr<Arena::ArtKit> kit;
    Engine::Ui::Panel panel;
    RecordingHomeHandler handler;
    RecordingUrlOpener opener;
    RecordingSfx sfx;
    std::unique_ptr<Arena::Home> home;
};

} // namespace Quildor::Testing
