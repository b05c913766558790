/*
 * Feeds commands to a mixer by hand and checks the frames it renders, with no audio device or
 * thread involved. Apply changes the voices, and Render fills a buffer and moves the clock on by
 * that many frames, so the order and size of the renders are part of each scenario. One-shot
 * effects play from the next render, while music voices are numbered and start at a given frame of
 * the clock. Clips are a few samples long, so the expected output can be added up by hand.
 */
#include "engine/audio/Mixer.h"

#include <memory>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Quildor::Engine {
namespace {

using Kind = AudioCommand::Kind;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::FloatEq;

ClipPtr ClipOf(std::vector<float> samples) {
    auto clip = std::make_shared<AudioClip>();
    clip->Samples = std::move(samples);
    return clip;
}

std::vector<float> Render(Mixer& mixer, std::size_t frames) {
    std::vector<float> out(frames, 99.0f); // stale data must be overwritten
    mixer.Render(out);
    return out;
}

// Builds a music command whose `at` is an absolute frame of the mixer's clock, not a delay from
// now.
AudioCommand Start(int voice, ClipPtr clip, bool loop, std::int64_t at, float volume = 1) {
    return {Kind::MusicStart, voice, std::move(clip), loop, volume, at};
}

TEST(Mixer, OneShotPlaysOnceAtItsVolumeAcrossRenders) {
    Mixer mixer;
    mixer.Apply({Kind::PlayOnce, 0, ClipOf({0.2f, 0.4f, 0.6f, 0.8f}), false, 0.5f, 0});
    EXPECT_THAT(Render(mixer, 3), ElementsAre(FloatEq(0.1f), FloatEq(0.2f), FloatEq(0.3f)));
    // The fourth sample falls into the second render, so the position must carry over; the rest of
    // the buffer is filled with silence.
    EXPECT_THAT(Render(mixer, 3), ElementsAre(FloatEq(0.4f), 0.0f, 0.0f));
    EXPECT_EQ(mixer.ActiveOneShots(), 0u);
    EXPECT_EQ(mixer.Clock(), 6);
}

TEST(Mixer, VoicesAddUpAndTheSumIsClipped) {
    Mixer mixer;
    mixer.Apply({Kind::PlayOnce, 0, ClipOf({0.7f, 0.7f, -0.7f}), false, 1, 0});
    mixer.Apply({Kind::PlayOnce, 0, ClipOf({0.2f, 0.7f, -0.7f}), false, 1, 0});
    // The sums are 0.9, 1.4 and -1.4, and the last two are held at 1 and -1.
    EXPECT_THAT(Render(mixer, 3), ElementsAre(FloatEq(0.9f), 1.0f, -1.0f));
}

TEST(Mixer, EffectsBeyondTheVoiceLimitAreDroppedNotCut) {
    Mixer mixer;
    const auto clip = ClipOf(std::vector<float>(100, 0.001f));
    // The five extra effects are refused while the earlier ones keep playing. All accepted ones
    // are 100 frames long, so a single render of 100 ends them together.
    for (std::size_t i = 0; i < Mixer::MaxOneShots + 5; ++i)
        mixer.Apply({Kind::PlayOnce, 0, clip, false, 1, 0});
    EXPECT_EQ(mixer.ActiveOneShots(), Mixer::MaxOneShots);
    Render(mixer, 100);
    EXPECT_EQ(mixer.ActiveOneShots(), 0u);
}

// A music voice starts on its exact frame of the clock, whatever the render size.
TEST(Mixer, MusicStartsOnItsFrameWhateverTheRenderSize) {
    const auto clip = ClipOf({1, 2, 3});
    struct Case {
        std::int64_t start;
        std::size_t chunk;
    };
    // Starts at the first frame, inside a render, on the border between two, with renders of one
    // frame, and at frame 9 with renders of 7, which is offset 2 of the second.
    for (const Case c : {Case{0, 4}, Case{3, 4}, Case{4, 4}, Case{5, 1}, Case{9, 7}}) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << " chunk " << c.chunk);
        Mixer mixer;
        mixer.Apply(Start(0, clip, false, c.start, 0.25f));
        std::vector<float> all;
        // May go past 20, as whole chunks are added: chunks of 7 give 21 frames.
        while (all.size() < 20) {
            auto part = Render(mixer, c.chunk);
            all.insert(all.end(), part.begin(), part.end());
        }
        for (std::size_t i = 0; i < all.size(); ++i) {
            const auto from = static_cast<std::size_t>(c.start);
            // The clip counts 1, 2, 3, so a start at 3 wants 0.25, 0.5 and 0.75 in frames 3 to 5
            // and silence elsewhere.
            const float want = i >= from && i < from + 3 ? 0.25f * static_cast<float>(i - from + 1) : 0.0f;
            EXPECT_FLOAT_EQ(all[i], want) << "frame " << i;
        }
    }
}

TEST(Mixer, LoopingVoiceRepeatsWithoutAGapAndAOnceVoiceEnds) {
    Mixer mixer;
    mixer.Apply(Start(0, ClipOf({0.1f, 0.2f, 0.3f}), true, 1));
    mixer.Apply(Start(1, ClipOf({0.5f}), false, 2));
    // The loop enters at frame 1 and the once voice adds 0.5 at frame 2, giving 0.2 + 0.5 = 0.7.
    // Frame 4 is the loop's first sample again, and the next render carries on from its second.
    EXPECT_THAT(Render(mixer, 5),
                ElementsAre(0.0f, FloatEq(0.1f), FloatEq(0.7f), FloatEq(0.3f), FloatEq(0.1f)));
    EXPECT_THAT(Render(mixer, 4), ElementsAre(FloatEq(0.2f), FloatEq(0.3f), FloatEq(0.1f), FloatEq(0.2f)));
}

// A start already past (a late schedule) plays from the sample it would have reached, so a loop
// stays on its beat.
TEST(Mixer, StartInThePastJoinsAtTheRightSample) {
    Mixer mixer;
    Render(mixer, 10);
    mixer.Apply(Start(0, ClipOf({0.1f, 0.2f, 0.3f, 0.4f}), false, 8));
    // The clock stands at 10 and the start was 8, so two samples are skipped and the third, 0.3,
    // comes first.
    EXPECT_THAT(Render(mixer, 3), ElementsAre(FloatEq(0.3f), FloatEq(0.4f), 0.0f));
}

TEST(Mixer, VolumeChangesGlideOverOneRender) {
    Mixer mixer;
    // A looped sample of 1.0 makes the output equal to the volume itself.
    mixer.Apply(Start(0, ClipOf({1.0f}), true, 0, 1));
    mixer.Apply({Kind::MusicVolume, 0, nullptr, false, 0, 0});
    // From 1 to 0 over four frames is a step of 0.25, and the last frame reaches the target. The
    // step depends on the render size: going to 0.5 in two frames below also moves by 0.25.
    EXPECT_THAT(Render(mixer, 4), ElementsAre(FloatEq(0.75f), FloatEq(0.5f), FloatEq(0.25f), FloatEq(0.0f)));
    EXPECT_THAT(Render(mixer, 2), Each(0.0f));
    mixer.Apply({Kind::MusicVolume, 0, nullptr, false, 0.5f, 0});
    EXPECT_THAT(Render(mixer, 2), ElementsAre(FloatEq(0.25f), FloatEq(0.5f)));
}

TEST(Mixer, StopSilencesAndBadVoicesOrClipsAreIgnored) {
    Mixer mixer;
    const auto clip = ClipOf({0.5f});
    mixer.Apply(Start(0, clip, true, 0));
    mixer.Apply(Start(2, clip, true, 0));
    mixer.Apply(Start(-1, clip, true, 0));
    mixer.Apply({Kind::MusicVolume, 7, nullptr, false, 0, 0});
    mixer.Apply({Kind::PlayOnce, 0, nullptr, false, 1, 0});
    mixer.Apply({Kind::PlayOnce, 0, ClipOf({}), false, 1, 0});
    // Voice 0 alone gives 0.5; had voice 2 or -1 been accepted, the sum would be higher.
    EXPECT_THAT(Render(mixer, 2), Each(FloatEq(0.5f)));
    mixer.Apply({Kind::MusicStop, 0, nullptr, false, 0, 0});
    EXPECT_THAT(Render(mixer, 2), Each(0.0f));
    mixer.Apply(Start(1, clip, true, 0));
    mixer.Apply(Start(1, ClipOf({}), true, 0)); // an empty clip replaces and silences
    EXPECT_THAT(Render(mixer, 2), Each(0.0f));
}

} // namespace
} // namespace Quildor::Engine
