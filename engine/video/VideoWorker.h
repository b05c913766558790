#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/NamedThread.h"

namespace Quildor::Engine {

// The decoding thread of one video player and the mailbox it shares with the main thread: the
// worker decodes the current clip in a loop, converting each picture to RGBA at the target's
// size, and keeps at most QueueLength of them waiting; the main thread takes the one that is due.
// Starting a clip or dropping the current one empties the mailbox under the lock, and the worker
// only posts while the clip it decodes is still the current one, so nothing of an earlier clip is
// ever seen after a later one starts. The thread lives exactly as long as the object.
class VideoWorker {
public:
    static constexpr size_t QueueLength = 3;

    struct Frame {
        std::int64_t Index = 0; // within the clip, from 0 again on each loop
        double Time = 0;        // seconds since the clip started, growing across loops
        std::vector<std::uint8_t> Pixels;
    };

    VideoWorker();
    ~VideoWorker();
    VideoWorker(const VideoWorker&) = delete;
    VideoWorker& operator=(const VideoWorker&) = delete;

    // Drops what is in flight and starts decoding the file at the given size, looping.
    void Start(std::filesystem::path file, int width, int height);
    // Drops what is in flight (waiting pictures, spare buffers, an error) and lets the worker rest.
    void Drop();

    // Main thread: the current clip's failure, once.
    std::optional<std::string> TakeError();
    // Pictures decoded and waiting.
    size_t Queued() const;
    // The latest waiting picture due at the clock, if any; the earlier due ones are skipped.
    std::optional<Frame> TakeDue(double clock);
    // A buffer back for reuse (the pixels a new picture replaced).
    void GiveBack(std::vector<std::uint8_t> buffer);

private:
    struct Job {
        std::uint64_t Generation = 0;
        std::filesystem::path File;
        int Width = 0, Height = 0;
    };
    void Run();
    void Decode(const Job& job);
    bool Current(const Job& job) const; // under the lock
    void DropLocked();
    std::vector<std::uint8_t> TakeSpare(const Job& job);
    void Fail(const Job& job, std::string message);

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::uint64_t generation = 0;
    bool shutdown = false;
    std::optional<Job> pending;
    std::deque<Frame> frames;
    std::vector<std::vector<std::uint8_t>> spare;
    std::optional<std::string> error;
    NamedThread thread; // last: it starts once everything it uses is made
};

} // namespace Quildor::Engine
