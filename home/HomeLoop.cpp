// The captain's looping video behind the Battle tab: made on first use, restarted for each new
// captain, its first picture taking over from the still key art.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/video/VideoPlayer.h"
#include "home/Home.h"
#include "home/LivingPicture.h"

namespace Quildor::Arena {

using namespace Engine::Ui;

void Home::StartLoop(bool changed) {
    if (loop.player && !changed) return;
    if (!loop.player) {
        // A captain chosen earlier whose key art is gone is not shown.
        captain = ChosenCaptain(context.Settings);
        const std::vector<std::string> list = Available();
        if (std::find(list.begin(), list.end(), captain) == list.end()) captain = "kitsune";
        loop.player = std::make_unique<Engine::VideoPlayer>(context.Assets);
        loop.texture = std::make_shared<Engine::Texture>(1080, 1920);
        loop.player->SetTarget(loop.texture);
        loop.player->OnPrepared = [this] {
            if (Visible()) loop.player->Play();
        };
        loop.player->OnFrameReady = [this](std::int64_t) { LoopFrame(); };
        // The still art stays.
        loop.player->OnError = [](const std::string& message) {
            Engine::Log("Quildor home loop: " + message);
        };
    }
    loop.player->Stop();
    loop.heroLoop = nullptr;
    loop.player->SetSource("home-loop-" + captain + ".mp4");
    loop.player->FrameReadyNotices = true;
    loop.player->Prepare();
}

void Home::LoopFrame() {
    if (loop.heroLoop) return;
    loop.heroLoop = loop.texture;
    loop.player->FrameReadyNotices = false;
    if (Visible() && tab == 0) {
        Style& s = screen->Style();
        s.BackgroundImage = Image::Of(loop.heroLoop);
        s.BackgroundScale = ImageScale::Cover;
        s.ImageTint = Engine::Color::White();
    }
}

void Home::AnimateHero(float dt) {
    if (loop.player) loop.player->Update(dt);
    // The hero lives while its tab shows it: a redraw of another tab took it off the screen.
    if (loop.hero && !loop.hero->Attached()) loop.hero = nullptr;
    if (loop.hero) loop.hero->Tick(dt);
}

} // namespace Quildor::Arena
