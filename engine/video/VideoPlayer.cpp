/*
 * Moves between Stopped, Preparing, Prepared and Failed, with Update as the one place that
 * advances the clock and runs the notices. Decoding is left to the VideoWorker, which Update polls
 * for an error, then for a first waiting picture, then for the one due at the clock. Failures
 * found here and failures of the worker meet in Fail and are told once, from Update.
 */
#include "engine/video/VideoPlayer.h"

#include <cmath>

#include "engine/core/AssetName.h"
#include "engine/video/VideoWorker.h"

namespace Quildor::Engine {
namespace {

// A refused name may come from a profile or a server: shown shortened, with control and
// non-ASCII bytes masked, so that it cannot forge a log line when the owner logs the message.
std::string Shown(const std::string& name) {
    std::string shown;
    for (char c : name.substr(0, 80)) shown += (c >= 0x20 && c < 0x7F) ? c : '?';
    return shown;
}

} // namespace

VideoPlayer::VideoPlayer(std::filesystem::path folder)
    : folder(folder.empty() ? AssetRoot() : std::move(folder)) {}

VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::SetTarget(TexturePtr texture) {
    if (texture == target) return;
    Stop();
    target = std::move(texture);
}

void VideoPlayer::SetSource(std::string fileName) {
    Stop();
    source = std::move(fileName);
}

void VideoPlayer::Stop() {
    if (worker) worker->Drop();
    state = State::Stopped;
    playing = false;
    clock = 0;
    frame = -1;
    pendingError.clear();
    ++generation;
}

void VideoPlayer::Prepare() {
    if (state == State::Preparing || state == State::Prepared) return;
    // Play sets playing before it comes here and Stop clears it, so the wish is carried over the
    // reset.
    const bool play = playing;
    Stop();
    playing = play;
    if (source.empty()) return Fail("no clip to play");
    if (!IsSafeAssetName(source)) return Fail("cannot open \"" + Shown(source) + "\": the name is refused");
    if (!target) return Fail("no texture to play " + source + " into");
    if (!worker) worker = std::make_unique<VideoWorker>();
    worker->Start(folder / source, target->Width(), target->Height());
    state = State::Preparing;
}

void VideoPlayer::Play() {
    if (state == State::Failed) return;
    playing = true;
    if (state == State::Stopped) Prepare();
}

void VideoPlayer::Pause() {
    playing = false;
}

void VideoPlayer::Fail(std::string message) {
    if (worker) worker->Drop();
    state = State::Failed;
    pendingError = std::move(message);
}

size_t VideoPlayer::QueuedFrames() const {
    return worker ? worker->Queued() : 0;
}

void VideoPlayer::Update(double dt) {
    // NaN fails every comparison, so the negated test catches it together with zero and negative
    // steps.
    if (!(dt > 0) || !std::isfinite(dt)) dt = 0;
    if (worker && (state == State::Preparing || state == State::Prepared))
        if (auto error = worker->TakeError()) Fail(std::move(*error));
    if (state == State::Failed) {
        // Already told. The state stays Failed, so Play does nothing until a Stop or a direct
        // Prepare.
        if (pendingError.empty()) return;
        // Taken out before the call, because the notice may restart the player and so rewrite
        // pendingError.
        std::string message = std::move(pendingError);
        pendingError.clear();
        if (OnError) OnError(message);
        return;
    }
    if (state == State::Stopped) return;
    if (state == State::Preparing) {
        // The clock does not advance in the update that finds the first picture, so playback
        // starts at 0.
        if (worker->Queued() == 0) return;
        state = State::Prepared;
        const std::uint64_t started = generation;
        if (OnPrepared) OnPrepared();
        if (started != generation) return; // the notice stopped or restarted the player
    } else if (playing) {
        clock += dt;
    }
    if (!playing) return;
    std::optional<VideoWorker::Frame> due = worker->TakeDue(clock);
    if (!due || !target->SwapPixels(due->Pixels)) return;
    worker->GiveBack(std::move(due->Pixels)); // now the pixels the new picture replaced
    frame = due->Index;
    if (FrameReadyNotices && OnFrameReady) OnFrameReady(frame);
}

} // namespace Quildor::Engine
