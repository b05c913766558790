#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sound/Sound.h"
#include "tests/support/FakeSoundHost.h"

namespace Quildor::Arena {
namespace {

using Testing::AudioCall;

// A 10 s track looping from 6 s, on an audio clock at 50 s.
struct MusicFixture : ::testing::Test {
    MusicFixture() {
        host.clips["Music/battle"] = Testing::SilentClip(10, "battle");
        host.clips["Music/home"] = Testing::SilentClip(4, "home");
        host.fake.clock = 50;
    }
    const Engine::AudioClip* Track(const std::string& name) { return host.clips["Music/" + name].get(); }
    std::vector<AudioCall> Starts() const { return host.fake.Of(AudioCall::MusicStart); }
    // Sets the audio clock and runs one frame; what the frame started.
    std::vector<AudioCall> FrameAt(double clock, float dt = 1.0f / 60) {
        host.fake.Clear();
        host.fake.clock = clock;
        sound.Frame(dt);
        return Starts();
    }

    Testing::FakeSoundHost host;
    Sound sound{host.Host()};
};

void ExpectStart(const AudioCall& c, int voice, const Engine::AudioClip* clip, bool loop, float volume,
                 double at) {
    EXPECT_EQ(c.voice, voice);
    EXPECT_EQ(c.clip, clip);
    EXPECT_EQ(c.loop, loop);
    EXPECT_FLOAT_EQ(c.volume, volume);
    EXPECT_NEAR(c.at, at, 1e-6);
}

TEST_F(MusicFixture, LoopPointSchedulesEachPassOnTheOtherVoice) {
    sound.Music("battle", 0.32f, 6);
    // Both voices are stopped first, then the first pass is scheduled 0.1 s ahead and the second
    // armed at its loop point.
    ASSERT_EQ(host.fake.calls.size(), 4u);
    EXPECT_EQ(host.fake.calls[0].kind, AudioCall::MusicStop);
    EXPECT_EQ(host.fake.calls[1].kind, AudioCall::MusicStop);
    ExpectStart(host.fake.calls[2], 0, Track("battle"), false, 0.32f, 50.1);
    ExpectStart(host.fake.calls[3], 1, Track("battle"), false, 0.32f, 56.1);

    EXPECT_TRUE(FrameAt(56.09).empty());
    // Voice 1 takes over at 56.1; voice 0 rings on to 60.1 and is re-armed 0.2 s later, for 62.1.
    EXPECT_TRUE(FrameAt(56.1).empty());
    EXPECT_TRUE(FrameAt(60.29).empty());
    auto armed = FrameAt(60.301);
    ASSERT_EQ(armed.size(), 1u);
    ExpectStart(armed[0], 0, Track("battle"), false, 0.32f, 62.1);
    EXPECT_TRUE(FrameAt(61).empty()) << "armed only once";
    // And round again: voice 0 takes over at 62.1, voice 1 re-armed at 66.3 for 68.1.
    EXPECT_TRUE(FrameAt(62.2).empty());
    armed = FrameAt(66.31);
    ASSERT_EQ(armed.size(), 1u);
    ExpectStart(armed[0], 1, Track("battle"), false, 0.32f, 68.1);
}

TEST_F(MusicFixture, EveryFrameSetsBothVoicesVolumes) {
    sound.Music("battle", 0.32f, 6);
    FrameAt(50.5);
    const auto volumes = host.fake.Of(AudioCall::MusicVolume);
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_EQ(volumes[0].voice, 0);
    EXPECT_EQ(volumes[1].voice, 1);
    EXPECT_FLOAT_EQ(volumes[0].volume, 0.32f);
    sound.Muted = true;
    FrameAt(50.6);
    for (const auto& v : host.fake.Of(AudioCall::MusicVolume)) EXPECT_EQ(v.volume, 0.0f);
}

TEST_F(MusicFixture, TheSameTrackAgainIsIgnoredUntilStopped) {
    sound.Music("battle", 0.32f, 6);
    host.fake.Clear();
    sound.Music("battle", 0.32f, 6);
    sound.Music("battle", 1.0f); // volume and loop point are not looked at either
    EXPECT_TRUE(host.fake.calls.empty());

    sound.MusicStop(0.8f);
    FrameAt(50.5, 0.4f);
    const auto faded = host.fake.Of(AudioCall::MusicVolume);
    ASSERT_EQ(faded.size(), 2u);
    EXPECT_FLOAT_EQ(faded[0].volume, 0.16f) << "half way through the fade";

    host.fake.Clear();
    sound.Music("battle", 0.32f, 6);
    const auto starts = Starts();
    ASSERT_EQ(starts.size(), 2u);
    ExpectStart(starts[0], 0, Track("battle"), false, 0.32f, 50.6);
    FrameAt(50.7, 0.4f);
    EXPECT_FLOAT_EQ(host.fake.Of(AudioCall::MusicVolume)[0].volume, 0.32f) << "at full fade again";
}

TEST_F(MusicFixture, AFadeEndsInSilenceAndAnotherTrackRestarts) {
    sound.Music("battle", 0.32f, 6);
    sound.MusicStop(0.01f); // at least 0.05 s
    FrameAt(50.02, 0.02f);
    EXPECT_TRUE(host.fake.Of(AudioCall::MusicStop).empty()) << "still fading";
    FrameAt(50.05, 0.04f);
    EXPECT_EQ(host.fake.Of(AudioCall::MusicStop).size(), 2u);
    EXPECT_TRUE(FrameAt(57).empty());
    EXPECT_TRUE(host.fake.calls.empty()) << "silent: frames do nothing";
    sound.MusicStop(1); // nothing to stop

    sound.Music("home", 0.4f);
    const auto starts = Starts();
    ASSERT_EQ(starts.size(), 1u);
    ExpectStart(starts[0], 0, Track("home"), true, 0.4f, 57.1);
}

TEST_F(MusicFixture, ANewTrackReplacesOneMidFade) {
    sound.Music("battle", 0.32f, 6);
    sound.MusicStop(2);
    FrameAt(51, 1);
    host.fake.Clear();
    sound.Music("home", 0.4f);
    ASSERT_EQ(Starts().size(), 1u);
    FrameAt(52, 1);
    EXPECT_FLOAT_EQ(host.fake.Of(AudioCall::MusicVolume)[0].volume, 0.4f) << "the fade is over";
}

// Without a usable loop point the track loops on voice 0 alone and nothing is ever armed. That
// includes a loop point so early that the voice freed by the last pass would be scheduled only
// after the next pass is due: passes would start late or cut the ringing tail.
TEST_F(MusicFixture, UnusableLoopPointsLoopTheTrackOnItself) {
    struct Case {
        float loopAt;
        const char* why;
    };
    const Case cases[] = {
        {0, "none"},
        {-3, "negative"},
        {10, "the end"},
        {9.96f, "within 0.05 s of the end"},
        {12, "beyond it"},
        {4, "far too early"},
        {5.14f, "just too early"},
        {5.1f, "half way"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Testing::FakeSoundHost h;
        h.clips["Music/battle"] = Testing::SilentClip(10, "battle");
        h.fake.clock = 50;
        Sound s(h.Host());
        s.Music("battle", 0.32f, c.loopAt);
        auto starts = h.fake.Of(AudioCall::MusicStart);
        ASSERT_EQ(starts.size(), 1u);
        ExpectStart(starts[0], 0, h.clips["Music/battle"].get(), true, 0.32f, 50.1);
        for (double t = 50; t < 80; t += 0.05) {
            h.fake.clock = t;
            s.Frame(0.05f);
        }
        EXPECT_EQ(h.fake.Of(AudioCall::MusicStart).size(), 1u);
    }
}

TEST_F(MusicFixture, TheEarliestUsableLoopPointKeepsPassesOnTime) {
    // 10 s of track, re-armed 0.2 s after its tail: from 5.15 s on there is at least 0.1 s to
    // spare before each pass is due.
    constexpr float LoopAt = 5.16f;
    sound.Music("battle", 0.32f, LoopAt);
    ASSERT_EQ(Starts().size(), 2u);
    double due = 50.1 + LoopAt;
    int voice = 1;
    for (int pass = 0; pass < 4; ++pass) {
        FrameAt(due);
        const double armAt = due + (10 - LoopAt) + 0.2;
        EXPECT_TRUE(FrameAt(armAt - 0.01).empty());
        const auto armed = FrameAt(armAt + 0.001);
        ASSERT_EQ(armed.size(), 1u) << "pass " << pass;
        due += LoopAt;
        EXPECT_LT(armAt, due - 0.09) << "armed ahead of its start";
        ExpectStart(armed[0], voice == 1 ? 0 : 1, Track("battle"), false, 0.32f, due);
        voice = 1 - voice;
    }
}

TEST_F(MusicFixture, AMissingTrackIsSilence) {
    sound.Music("nowhere", 0.5f);
    EXPECT_EQ(host.fake.Of(AudioCall::MusicStop).size(), 2u);
    EXPECT_TRUE(Starts().empty());
    EXPECT_TRUE(FrameAt(60).empty());
    EXPECT_TRUE(host.fake.calls.empty());
    sound.Music("", 0.5f); // no name: silence too, nothing looked up
    EXPECT_TRUE(Starts().empty());
    EXPECT_EQ(std::count(host.asked.begin(), host.asked.end(), "Music/"), 0);
}

TEST_F(MusicFixture, ATrackIsLoadedOnceAndMutedMusicStartsAtZero) {
    sound.Music("home", 0.4f);
    sound.Music("battle", 0.32f, 6);
    sound.Muted = true;
    sound.Music("home", 0.4f);
    EXPECT_EQ(std::count(host.asked.begin(), host.asked.end(), "Music/home"), 1);
    const auto starts = Starts();
    ASSERT_EQ(starts.size(), 4u);
    EXPECT_EQ(starts[3].volume, 0.0f);
}

TEST_F(MusicFixture, FramesBeforeAnyMusicDoNothing) {
    EXPECT_TRUE(FrameAt(10).empty());
    sound.MusicStop(1);
    EXPECT_TRUE(FrameAt(20).empty());
    EXPECT_TRUE(host.fake.calls.empty());
}

} // namespace
} // namespace Quildor::Arena
