// The captain clip of the end screen: the still, then a looping video whose frames carry their
// opacity beside their colour, unpacked into a picture of half the width that replaces the still.
#include <string>

#include "engine/core/Log.h"
#include "engine/gfx/TextureCopy.h"
#include "engine/video/VideoPlayer.h"
#include "hud/Hud.h"
#include "render/ArtKit.h"

namespace Quildor::Arena {

void Hud::PlayCaptain(std::string_view clipName) {
    std::string captain = ChosenCaptain ? ChosenCaptain() : std::string();
    if (captain.empty()) captain = "kitsune";
    SpritePtr still = art->Ui("hud-captain-" + captain);
    if (!still && captain != "kitsune") {
        // The clip follows the still: a captain without pictures of its own plays the default's.
        still = art->Ui("hud-captain-kitsune");
        captain = "kitsune";
    }
    endScreen.captainPic->Style().BackgroundImage = Ui::Image::Of(still);
    clip.endClipFailed = clip.endClipReady = clip.endClipShown = false;
    clip.endClipFrame = -1;
    if (clipName.empty()) return;

    if (!clip.alphaPack) {
        MaterialPtr m = art->Loader().LoadMaterial("QuildorAlphaPack");
        // Without the unpacking the still stays; the next clip tries again.
        if (!m || !m->IsSupported()) return;
        clip.alphaPack = std::move(m);
    }
    if (!clip.endPlayer) {
        clip.endPacked = std::make_shared<Engine::Texture>(2 * ClipW, ClipH);
        clip.endOut = std::make_shared<Engine::Texture>(ClipW, ClipH);
        clip.endPlayer = std::make_unique<Engine::VideoPlayer>();
        Engine::VideoPlayer& player = *clip.endPlayer;
        player.SetTarget(clip.endPacked);
        player.OnPrepared = [this] {
            if (endScreen.endShown) clip.endPlayer->Play();
        };
        player.OnFrameReady = [this](std::int64_t) {
            clip.endClipReady = true;
            clip.endPlayer->FrameReadyNotices = false;
        };
        player.OnError = [this](const std::string& message) {
            clip.endClipFailed = true;
            Engine::Log("Quildor end clip: " + message);
        };
    }
    Engine::VideoPlayer& player = *clip.endPlayer;
    player.Stop();
    // The player opens only names that pass the asset-name check; another acts as a missing file.
    player.SetSource("end-" + std::string(clipName) + "-" + captain + ".mp4");
    player.FrameReadyNotices = true;
    player.Prepare();
}

void Hud::TickClipPlayer(float dt) {
    if (clip.endPlayer) clip.endPlayer->Update(dt);
}

void Hud::TickCaptainClip() {
    if (!clip.endPlayer || !clip.endClipReady || clip.endClipFailed || !clip.alphaPack) return;
    const std::int64_t frameIndex = clip.endPlayer->Frame();
    if (frameIndex == clip.endClipFrame) return;
    clip.endClipFrame = frameIndex;
    Engine::CopyTexture(*clip.endPacked, *clip.endOut, *clip.alphaPack);
    if (!clip.endClipShown) {
        clip.endClipShown = true;
        endScreen.captainPic->Style().BackgroundImage = Ui::Image::Of(clip.endOut);
    }
}

void Hud::StopCaptain() {
    clip.endClipReady = clip.endClipShown = false;
    if (clip.endPlayer) clip.endPlayer->Stop();
    endScreen.captainPic->Style().BackgroundImage = {};
    if (clip.endPacked) clip.endPacked->ReleasePixels();
    if (clip.endOut) clip.endOut->ReleasePixels();
}

} // namespace Quildor::Arena
