/*
 * Checks that a video player leaves no thread behind, whatever state it is destroyed in. For each
 * of six moments it counts the process's threads, drives a fresh player to that moment inside an
 * inner scope and counts again while the player lives. The end of the scope destroys the player,
 * and the count then has to fall back to where it began.
 */
#include <thread>

#include "engine/video/VideoPlayer.h"
#include "tests/engine/video/VideoFixture.h"

namespace Quildor::Engine {
namespace {

// Linux lists one directory per thread of the process here, the calling thread included, so the
// tests compare two counts and never rely on one alone.
int Threads() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

using VideoThreadsTest = VideoFixture;

TEST_F(VideoThreadsTest, NoThreadOutlivesThePlayer) {
    Write("clip.mp4", {.Frames = 6});
    // ThreadSanitizer's runtime starts a helper thread of its own with the process's first thread:
    // let it exist before the first count.
    std::thread([] {}).join();
    enum class Moment { NeverPrepared, Preparing, QueueFull, Paused, Stopped, Failed };
    for (Moment moment : {Moment::NeverPrepared, Moment::Preparing, Moment::QueueFull, Moment::Paused,
                          Moment::Stopped, Moment::Failed}) {
        SCOPED_TRACE(static_cast<int>(moment));
        const int before = Threads();
        {
            VideoPlayer p(folder);
            p.SetTarget(std::make_shared<Texture>(64, 32));
            p.SetSource(moment == Moment::Failed ? "missing.mp4" : "clip.mp4");
            // Steps the player by 0.01 before each look at the condition, for the moments that
            // need Update calls from this thread.
            auto pump = [&](auto condition) {
                return WaitUntil([&] {
                    p.Update(0.01);
                    return condition();
                });
            };
            switch (moment) {
                case Moment::NeverPrepared:
                    break;
                case Moment::Preparing:
                    p.Prepare();
                    break;
                case Moment::QueueFull:
                    p.Prepare();
                    // Waits without Update, so nothing here takes frames out of the queue. The
                    // clip has 6 frames, so the player dies with half of it still unqueued.
                    ASSERT_TRUE(WaitUntil([&] { return p.QueuedFrames() == 3; }));
                    break;
                case Moment::Paused:
                    p.Play();
                    ASSERT_TRUE(pump([&] { return p.Frame() >= 1; }));
                    p.Pause();
                    break;
                case Moment::Stopped:
                    p.Play();
                    ASSERT_TRUE(pump([&] { return p.Frame() >= 0; }));
                    p.Stop();
                    break;
                case Moment::Failed: {
                    bool failed = false;
                    p.OnError = [&](const std::string&) { failed = true; };
                    p.Prepare();
                    ASSERT_TRUE(pump([&] { return failed; }));
                    break;
                }
            }
            // One worker once a clip was asked for, and FFmpeg decodes on it alone.
            EXPECT_EQ(Threads(), before + (moment == Moment::NeverPrepared ? 0 : 1));
        }
        // Polled, since the kernel may list a thread for a moment after it was joined.
        EXPECT_TRUE(WaitUntil([&] { return Threads() == before; }))
            << Threads() << " threads, " << before << " before";
    }
}

} // namespace
} // namespace Quildor::Engine
