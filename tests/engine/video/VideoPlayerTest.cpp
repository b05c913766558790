#include "engine/video/VideoPlayer.h"

#include "tests/engine/video/VideoFixture.h"

namespace Quildor::Engine {
namespace {

using Testing::ClipColour;
using Testing::TestClip;

constexpr int Fps = 10;
constexpr double Step = 1.0 / Fps;

struct VideoPlayerTest : VideoFixture {
    TexturePtr target = std::make_shared<Texture>(64, 32);

    VideoPlayerTest() { player.SetTarget(target); }

    // Which clip colour the target's left half shows, checking that it is that colour within the
    // codec's error.
    int Colour() const {
        auto p = At(*target, 0.25f, 0.5f);
        int i = Testing::NearestClipColour({p[0], p[1], p[2]});
        auto c = ClipColour(i);
        for (int k = 0; k < 3; ++k) EXPECT_LE(Near(p[k], c[k]), 24) << "channel " << k << " of colour " << i;
        return i;
    }

    // Starts a clip and waits for its prepared notice.
    void Start(const std::string& name) {
        player.SetSource(name);
        player.Prepare();
        ASSERT_TRUE(PumpUntil([&] { return player.IsPrepared(); }));
    }

    // Moves the clock by dt once the next picture has been decoded.
    void Advance(double dt) {
        ASSERT_TRUE(WaitUntil([&] { return player.QueuedFrames() > 0; }));
        player.Update(dt);
    }
};

TEST_F(VideoPlayerTest, FramesArriveInOrderAndTheClipLoops) {
    for (const std::string encoder : {"libx264", "mpeg4"}) {
        SCOPED_TRACE(encoder);
        if (!Testing::HasEncoder(encoder)) continue;
        Write(encoder + ".mp4", {.Frames = 5, .FramesPerSecond = Fps, .Encoder = encoder});
        shown.clear();
        prepared = 0;
        Start(encoder + ".mp4");
        EXPECT_EQ(prepared, 1);
        EXPECT_EQ(player.Frame(), -1); // prepared, not yet playing
        player.Play();
        // Half a picture in, then one picture at a time: each update shows the next one.
        std::vector<std::int64_t> expected;
        for (int k = 0; k < 12; ++k) {
            Advance(k == 0 ? Step / 2 : Step);
            expected.push_back(k % 5);
            ASSERT_EQ(player.Frame(), k % 5) << "update " << k;
            EXPECT_EQ(Colour(), k % 5);
            // The opacity half: white over the upper half of the picture (textures keep rows
            // bottom-up), black below.
            EXPECT_GE(At(*target, 0.75f, 0.8f)[1], 235);
            EXPECT_LE(At(*target, 0.75f, 0.2f)[1], 20);
        }
        EXPECT_EQ(shown, expected);
        EXPECT_NEAR(player.Time(), 11.5 * Step, 1e-9);
        EXPECT_TRUE(errors.empty());
    }
}

TEST_F(VideoPlayerTest, DuePicturesReplaceLateOnes) {
    Write("clip.mp4", {.Frames = 8, .FramesPerSecond = Fps});
    Start("clip.mp4");
    player.Play();
    Advance(Step / 2);
    ASSERT_EQ(player.Frame(), 0);
    // Three pictures wait (1, 2 and 3); a long frame makes 1 and 2 due at once: 2 shows, 1 never.
    ASSERT_TRUE(WaitUntil([&] { return player.QueuedFrames() == 3; }));
    player.Update(2 * Step);
    EXPECT_EQ(player.Frame(), 2);
    EXPECT_EQ(Colour(), 2);
    // A hitch longer than all that waits (3, 4 and 5): the newest shows, the clock is not held.
    ASSERT_TRUE(WaitUntil([&] { return player.QueuedFrames() == 3; }));
    player.Update(10 * Step);
    EXPECT_EQ(player.Frame(), 5);
    EXPECT_EQ(Colour(), 5);
    // The clock stays ahead: the next three (6, 7 and the first of the second loop) are all late.
    ASSERT_TRUE(WaitUntil([&] { return player.QueuedFrames() == 3; }));
    player.Update(0);
    EXPECT_EQ(player.Frame(), 0);
    EXPECT_EQ(shown, (std::vector<std::int64_t>{0, 2, 5, 0}));
}

TEST_F(VideoPlayerTest, PauseHoldsPictureAndClockUntilPlay) {
    Write("clip.mp4", {.Frames = 6, .FramesPerSecond = Fps});
    Start("clip.mp4");
    player.Play();
    Advance(Step / 2);
    Advance(Step);
    ASSERT_EQ(player.Frame(), 1);
    player.Pause();
    EXPECT_FALSE(player.IsPlaying());
    ASSERT_TRUE(WaitUntil([&] { return player.QueuedFrames() == 3; }));
    auto before = target->Version();
    for (int i = 0; i < 5; ++i) player.Update(1.0);
    EXPECT_EQ(player.Frame(), 1);
    EXPECT_EQ(target->Version(), before);
    EXPECT_NEAR(player.Time(), 1.5 * Step, 1e-9);
    // Decoding waits too: no more than the few pictures are held.
    EXPECT_EQ(player.QueuedFrames(), 3u);
    player.Play();
    player.Update(Step);
    EXPECT_EQ(player.Frame(), 2);
    EXPECT_EQ(Colour(), 2);
    EXPECT_EQ(shown, (std::vector<std::int64_t>{0, 1, 2}));
}

TEST_F(VideoPlayerTest, PlayBeforePreparedStartsOnceReady) {
    Write("clip.mp4", {.Frames = 3, .FramesPerSecond = Fps});
    player.SetSource("clip.mp4");
    player.Play(); // prepares
    EXPECT_TRUE(player.IsPlaying());
    ASSERT_TRUE(PumpUntil([&] { return player.Frame() == 0; }));
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(Colour(), 0);
}

TEST_F(VideoPlayerTest, StopDropsEverythingInFlight) {
    Write("clip.mp4", {.Frames = 6, .FramesPerSecond = Fps});
    Start("clip.mp4");
    player.Play();
    Advance(Step / 2);
    ASSERT_TRUE(WaitUntil([&] { return player.QueuedFrames() == 3; }));
    player.Stop();
    EXPECT_EQ(player.QueuedFrames(), 0u);
    EXPECT_EQ(player.Frame(), -1);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(player.IsPrepared());
    auto before = target->Version();
    for (int i = 0; i < 30; ++i) {
        player.Update(Step);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(player.QueuedFrames(), 0u); // the worker rests
    EXPECT_EQ(target->Version(), before);
    EXPECT_EQ(shown, (std::vector<std::int64_t>{0}));
    // Playing again starts from the first picture, prepared anew.
    player.Play();
    ASSERT_TRUE(PumpUntil([&] { return player.Frame() == 0; }));
    EXPECT_EQ(prepared, 2);
    EXPECT_EQ(Colour(), 0);
}

TEST_F(VideoPlayerTest, NothingOfAnEarlierClipArrivesAfterANewOneStarts) {
    Write("a.mp4", {.Frames = 8, .FramesPerSecond = Fps, .FirstColour = 0}); // colours 0 to 3 first
    Write("b.mp4", {.Frames = 4, .FramesPerSecond = Fps, .FirstColour = 4}); // colours 4 to 7
    Start("a.mp4");
    player.Play();
    Advance(Step / 2);
    ASSERT_EQ(Colour(), 0);
    // Switch back and forth while the worker is busy with each clip, ending on "b".
    for (int i = 0; i < 40; ++i) {
        player.SetSource(i % 2 ? "b.mp4" : "a.mp4");
        player.Play();
        if (i % 3 == 0) std::this_thread::sleep_for(std::chrono::microseconds(300 * (i % 7)));
        player.Update(0);
    }
    player.SetSource("b.mp4");
    EXPECT_EQ(player.QueuedFrames(), 0u);
    shown.clear();
    player.Play();
    ASSERT_TRUE(PumpUntil([&] { return player.Frame() == 0; }));
    for (int k = 1; k < 8; ++k) {
        Advance(k == 1 ? 1.5 * Step : Step);
        ASSERT_EQ(player.Frame(), k % 4);
        EXPECT_EQ(Colour(), 4 + k % 4) << "picture " << k << " must come from the new clip";
    }
    EXPECT_EQ(shown, (std::vector<std::int64_t>{0, 1, 2, 3, 0, 1, 2, 3}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(VideoPlayerTest, ANoticeMayRestartThePlayer) {
    Write("a.mp4", {.Frames = 3, .FramesPerSecond = Fps, .FirstColour = 0});
    Write("b.mp4", {.Frames = 3, .FramesPerSecond = Fps, .FirstColour = 4});
    player.OnPrepared = [this] {
        ++prepared;
        if (player.Source() == "a.mp4") {
            player.SetSource("b.mp4");
            player.Prepare();
        } else {
            player.Play();
        }
    };
    player.SetSource("a.mp4");
    player.Prepare();
    ASSERT_TRUE(PumpUntil([&] { return player.Frame() == 0; }));
    EXPECT_EQ(prepared, 2);
    EXPECT_EQ(player.Source(), "b.mp4");
    EXPECT_EQ(Colour(), 4);
}

TEST_F(VideoPlayerTest, BadSourcesGiveTheErrorNoticeFromUpdate) {
    Write("clip.mp4", {.Frames = 2, .FramesPerSecond = Fps});
    temp.Write("junk.mp4", "not a video at all");
    struct Case {
        std::string name;
        std::string says; // part of the message
    };
    const Case cases[] = {
        {"missing.mp4", "missing.mp4"},
        {"junk.mp4", "junk.mp4"},
        {"../clip.mp4", "refused"},
        {"/tmp/clip.mp4", "refused"},
        {"sub//clip.mp4", "refused"},
        {"end-cheer-\xe2\x80\x8b.mp4", "refused"},
        {"", "no clip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        prepared = 0;
        auto before = target->Version();
        player.SetSource(c.name);
        player.Prepare();
        EXPECT_TRUE(errors.empty()) << "notices come from Update only";
        ASSERT_TRUE(PumpUntil([&] { return !errors.empty(); }));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
        for (char ch : errors[0]) EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << errors[0];
        for (int i = 0; i < 5; ++i) player.Update(Step);
        EXPECT_EQ(errors.size(), 1u) << "one notice per failure";
        EXPECT_EQ(prepared, 0);
        EXPECT_FALSE(player.IsPlaying());
        player.Play(); // no retry on its own
        player.Update(Step);
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_EQ(target->Version(), before);
    }
    // A good clip still plays afterwards.
    Start("clip.mp4");
    player.Play();
    Advance(0);
    EXPECT_EQ(player.Frame(), 0);
}

TEST_F(VideoPlayerTest, NoTargetIsAnError) {
    Write("clip.mp4", {.Frames = 2, .FramesPerSecond = Fps});
    player.SetTarget(nullptr);
    player.SetSource("clip.mp4");
    player.Prepare();
    ASSERT_TRUE(PumpUntil([&] { return !errors.empty(); }));
    EXPECT_NE(errors[0].find("clip.mp4"), std::string::npos);
}

TEST_F(VideoPlayerTest, ReleasedTargetGetsPixelsAgainWithTheNextClip) {
    Write("clip.mp4", {.Frames = 4, .FramesPerSecond = Fps});
    Start("clip.mp4");
    player.Play();
    Advance(Step / 2);
    ASSERT_EQ(player.Frame(), 0);
    player.Stop();
    target->ReleasePixels();
    EXPECT_FALSE(target->HasPixels());
    EXPECT_TRUE(target->Bytes().empty());
    EXPECT_EQ(At(*target, 0.25f, 0.5f), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
    player.Play();
    ASSERT_TRUE(PumpUntil([&] { return player.Frame() == 0; }));
    EXPECT_TRUE(target->HasPixels());
    EXPECT_EQ(target->Bytes().size(), 64u * 32u * 4u);
    EXPECT_EQ(Colour(), 0);
}

TEST_F(VideoPlayerTest, PicturesAreStretchedToTheTarget) {
    Write("small.mp4", {.Width = 32, .Height = 16, .Frames = 2, .FramesPerSecond = Fps, .FirstColour = 3});
    // Sizes whose rows are not whole blocks of the converter's vector code, a shrink and a
    // stretch of each axis.
    const std::pair<int, int> sizes[] = {{96, 80}, {97, 61}, {30, 14}, {270, 9}, {8, 6}};
    for (auto [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        target = std::make_shared<Texture>(w, h);
        player.SetTarget(target);
        Start("small.mp4");
        player.Play();
        Advance(0);
        EXPECT_EQ(Colour(), 3);
        EXPECT_GE(At(*target, 0.75f, 0.8f)[0], 235);
        EXPECT_LE(At(*target, 0.75f, 0.2f)[0], 20);
    }
}

} // namespace
} // namespace Quildor::Engine
