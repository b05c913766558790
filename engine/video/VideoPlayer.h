#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/gfx/Texture.h"

namespace Quildor::Engine {

class VideoWorker;

// Plays a looping mp4 clip of the asset folder into a texture, without sound. The clip is decoded
// on the player's one worker thread and converted there to RGBA at the target texture's size; a
// few pictures at most wait for the main thread. The owner calls Update once per frame with the
// frame time: while playing, the picture due at the player's clock becomes the target's pixels
// (the pixels are exchanged, not copied; pictures that are already late are skipped), and the
// notices run, on the calling thread, from inside Update and nowhere else.
//
// The target is an ordinary texture updated in place, so a sprite or a UI background that shows
// it shows each new picture at its next draw. Stop, and every new source, drops everything of the
// current clip: its waiting pictures, spare buffers and pending notices; nothing of it arrives
// later. The worker thread starts with the first Prepare and ends with the player.
//
// Main thread only. A notice may call any member (Stop and restart the player, say); it must not
// destroy the player.
class VideoPlayer {
public:
    // Clips are files of this folder (the application's asset folder unless given).
    explicit VideoPlayer(std::filesystem::path folder = {});
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // The clip is ready: its first picture is decoded. Playback starts with Play (here or later).
    std::function<void()> OnPrepared;
    // A new picture became the target's pixels (only while FrameReadyNotices is on).
    std::function<void(std::int64_t frame)> OnFrameReady;
    // The clip cannot be played: a refused or missing file, unreadable data. The player stops.
    std::function<void(const std::string& message)> OnError;
    bool FrameReadyNotices = false;

    // The texture the pictures go into, at its size. A different target stops the player.
    void SetTarget(TexturePtr target);
    const TexturePtr& Target() const { return target; }

    // A file name in the folder ("home-loop-kitsune.mp4"). It must pass the asset-name check; a
    // refused name gives the error notice like a missing file. Stops the player.
    void SetSource(std::string fileName);
    const std::string& Source() const { return source; }

    // Starts decoding the source from its first picture (nothing while preparing or prepared).
    void Prepare();
    // Plays (preparing first when stopped); resumes after Pause.
    void Play();
    // Holds the current picture and the clock; decoding runs on until the few waiting pictures
    // are ready.
    void Pause();
    // Back to the start: drops everything in flight, keeps the source and the target's pixels.
    void Stop();

    // Advances the clock by dt seconds while playing, shows the due picture and runs the notices.
    void Update(double dt);

    bool IsPrepared() const { return state == State::Prepared; }
    bool IsPlaying() const { return playing && state != State::Failed; }
    // The index within the clip of the picture in the target (0 again on each loop), -1 before
    // the first since the last start.
    std::int64_t Frame() const { return frame; }
    // Seconds played since the start, growing across loops.
    double Time() const { return clock; }
    // Pictures decoded and waiting (for tests and diagnostics).
    size_t QueuedFrames() const;

private:
    enum class State { Stopped, Preparing, Prepared, Failed };
    void Fail(std::string message);

    std::filesystem::path folder;
    TexturePtr target;
    std::string source;
    std::unique_ptr<VideoWorker> worker;
    State state = State::Stopped;
    bool playing = false;
    double clock = 0;
    std::int64_t frame = -1;
    std::string pendingError;     // found on the main thread, told from the next Update
    std::uint64_t generation = 0; // moves on with every stop and start, so a notice's caller sees
                                  // that the notice restarted the player
};

} // namespace Quildor::Engine
