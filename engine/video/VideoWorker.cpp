/*
 * Decodes one clip at a time on its own thread and passes pictures to the main thread through a
 * queue under one mutex. Each job carries the generation it was started under; a start, a drop and
 * the shutdown all raise the counter, and the worker leaves a job whose number no longer matches.
 * The one condition variable wakes it for a new job, for room in the queue and for the end.
 */
#include "engine/video/VideoWorker.h"

#include "engine/video/VideoDecoder.h"

namespace Quildor::Engine {
namespace {

// Spare buffers kept for the worker's next pictures; more would only hold memory.
constexpr size_t SpareBuffers = 2;

} // namespace

VideoWorker::VideoWorker() : thread("quildor-video", [this] { Run(); }) {}

VideoWorker::~VideoWorker() {
    {
        // Changed under the lock, so the worker cannot test its wait condition, miss the change
        // and then sleep through the notification.
        std::lock_guard lock(mutex);
        shutdown = true;
        ++generation;
    }
    wake.notify_all();
    thread.Join();
}

void VideoWorker::Start(std::filesystem::path file, int width, int height) {
    {
        std::lock_guard lock(mutex);
        DropLocked();
        // Built after DropLocked has raised the generation, so the job carries the new number. A
        // job still pending from an earlier Start is replaced.
        pending = Job{generation, std::move(file), width, height};
    }
    wake.notify_all();
}

void VideoWorker::Drop() {
    {
        std::lock_guard lock(mutex);
        DropLocked();
    }
    wake.notify_all();
}

void VideoWorker::DropLocked() {
    ++generation;
    pending.reset();
    frames.clear();
    std::vector<std::vector<std::uint8_t>>().swap(spare);
    error.reset();
}

std::optional<std::string> VideoWorker::TakeError() {
    std::lock_guard lock(mutex);
    std::optional<std::string> e = std::move(error);
    // A moved-from optional still holds a value; without the reset the same failure would be
    // reported again.
    error.reset();
    return e;
}

size_t VideoWorker::Queued() const {
    std::lock_guard lock(mutex);
    return frames.size();
}

// With pictures waiting at 0.00, 0.04 and 0.08 and the clock at 0.05, the first is taken, then
// replaced by the second, and its buffer becomes a spare; the third stays queued.
std::optional<VideoWorker::Frame> VideoWorker::TakeDue(double clock) {
    std::optional<Frame> due;
    {
        std::lock_guard lock(mutex);
        while (!frames.empty() && frames.front().Time <= clock) {
            if (due && spare.size() < SpareBuffers) spare.push_back(std::move(due->Pixels));
            due = std::move(frames.front());
            frames.pop_front();
        }
    }
    if (due) wake.notify_all();
    return due;
}

void VideoWorker::GiveBack(std::vector<std::uint8_t> buffer) {
    if (buffer.empty()) return;
    std::lock_guard lock(mutex);
    if (spare.size() < SpareBuffers) spare.push_back(std::move(buffer));
}

bool VideoWorker::Current(const Job& job) const {
    return !shutdown && generation == job.Generation;
}

void VideoWorker::Fail(const Job& job, std::string message) {
    std::lock_guard lock(mutex);
    // A late failure of a dropped clip must not be blamed on the one that followed it.
    if (Current(job)) error = std::move(message);
}

void VideoWorker::Run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return shutdown || pending.has_value(); });
            if (shutdown) return;
            job = std::move(*pending);
            pending.reset();
        }
        Decode(job);
    }
}

void VideoWorker::Decode(const Job& job) {
    auto opened = VideoDecoder::Open(job.File, job.Width, job.Height);
    if (!opened) return Fail(job, opened.Error());
    std::unique_ptr<VideoDecoder> decoder = std::move(opened).Value();
    const size_t bytes = static_cast<size_t>(job.Width) * static_cast<size_t>(job.Height) * 4;
    double loopStart = 0, last = 0;
    std::int64_t pictures = 0; // in this pass over the clip
    for (;;) {
        std::vector<std::uint8_t> pixels;
        {
            std::lock_guard lock(mutex);
            if (!Current(job)) return;
            while (!spare.empty() && pixels.empty()) {
                if (spare.back().size() == bytes) pixels = std::move(spare.back());
                spare.pop_back();
            }
        }
        VideoDecoder::Picture picture;
        Result<VideoDecoder::Step> step = decoder->Next(pixels, picture);
        if (!step) return Fail(job, step.Error());
        if (step.Value() == VideoDecoder::Step::End) {
            // Also keeps a clip without pictures from rewinding forever.
            if (pictures == 0) return Fail(job, job.File.filename().string() + " holds no picture");
            // A last picture at 1.96 with a frame duration of 0.04 starts the next pass at 2.00,
            // so times keep growing and the player's clock never has to wrap.
            loopStart = last + decoder->FrameDuration();
            pictures = 0;
            if (Result<> rewound = decoder->Rewind(); !rewound) return Fail(job, rewound.Error());
            continue;
        }
        Frame frame{picture.Index, loopStart + picture.Time, std::move(pixels)};
        last = frame.Time;
        ++pictures;
        std::unique_lock lock(mutex);
        // Decoding ran without the lock, so the job may be stale by now; the check after the wait
        // and the push share one lock, and nothing can be dropped between them.
        wake.wait(lock, [&] { return !Current(job) || frames.size() < QueueLength; });
        if (!Current(job)) return;
        frames.push_back(std::move(frame));
    }
}

} // namespace Quildor::Engine
