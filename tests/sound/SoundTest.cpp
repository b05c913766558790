/*
 * Drives Sound through a fake host and checks which clips reach the audio output, and how often.
 * The constructor looks up the recorded effects and shouts and logs one line, so files, fake clips
 * and the log capture have to be in place before a Sound is made. Play is then limited per id by
 * the host's frame counter, and Shout by its unscaled time. The tests move both by hand and read
 * the recorded calls back.
 */
#include "sound/Sound.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/FakeSoundHost.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TempAssets.h"

namespace Quildor::Arena {
namespace {

using Testing::AudioCall;
using Testing::LogCapture;

// Three plays of Hit in one frame yield two calls, so the recorded order is Hit, Hit, Place, and
// index 2 is the Place call at the default volume of 1.
TEST(SoundPlay, TwoPlaysOfAnIdPerFrame) {
    Testing::FakeSoundHost host;
    Sound sound(host.Host());
    for (int i = 0; i < 3; ++i) sound.Play(Sound::Hit, 0.8f);
    sound.Play(Sound::Place); // another id has its own count
    auto plays = host.fake.Of(AudioCall::PlayOnce);
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0].clip, sound.Clip(Sound::Hit));
    EXPECT_EQ(plays[0].volume, 0.8f);
    EXPECT_EQ(plays[2].clip, sound.Clip(Sound::Place));
    EXPECT_EQ(plays[2].volume, 1.0f);

    // Clearing only forgets the recorded calls. It is the new frame number, read by Sound through
    // the host's callback, that renews the allowance.
    host.fake.Clear();
    ++host.frame;
    for (int i = 0; i < 3; ++i) sound.Play(Sound::Hit, 0.5f);
    EXPECT_EQ(host.fake.Of(AudioCall::PlayOnce).size(), 2u);
}

// An id names a slot of an array of eighteen: anything else must not reach it.
TEST(SoundPlay, IdsOutsideTheTableAndMutedPlaysAreIgnored) {
    Testing::FakeSoundHost host;
    Sound sound(host.Host());
    // Covers both sides of the table, 18 being the first id past its end, and the extremes of int,
    // where arithmetic on the id before the range check could overflow.
    for (int id : {-1, 18, 19, 1000, INT_MIN, INT_MAX}) sound.Play(id);
    EXPECT_EQ(sound.Clip(-1), nullptr);
    EXPECT_EQ(sound.Clip(18), nullptr);
    sound.Muted = true;
    sound.Play(Sound::Tick);
    EXPECT_TRUE(host.fake.calls.empty());
    // A muted call does not use up the frame's allowance.
    sound.Muted = false;
    for (int i = 0; i < 3; ++i) sound.Play(Sound::Tick);
    EXPECT_EQ(host.fake.Of(AudioCall::PlayOnce).size(), 2u);
}

TEST(SoundPlay, EveryIdSoundsWithoutRecordedFiles) {
    Testing::FakeSoundHost host;
    Sound sound(host.Host());
    // One play per id within a single frame stays under the limit of two, so no call may be
    // dropped and the recorded order is the id order.
    for (int id = 0; id < Sound::Count; ++id) sound.Play(id);
    const auto plays = host.fake.Of(AudioCall::PlayOnce);
    ASSERT_EQ(plays.size(), static_cast<std::size_t>(Sound::Count));
    for (int id = 0; id < Sound::Count; ++id) EXPECT_EQ(plays[id].clip, sound.Clip(id)) << id;
}

TEST(SoundShout, AtLeastFourTenthsOfASecondApart) {
    struct Case {
        double gap;
        std::size_t shouts;
    };
    // The first shout goes through, so the count shows whether the second did; a gap of exactly
    // 0.4 s is enough. The clip lasts 0.5 s, so the gap is measured from shout to shout and not
    // from the end of the sound.
    for (const Case c : {Case{0.3, 1}, Case{0.39, 1}, Case{0.4, 2}, Case{0.5, 2}}) {
        Testing::FakeSoundHost host;
        host.clips["Sfx/quildor-1"] = Testing::SilentClip(0.5);
        Sound sound(host.Host());
        sound.Shout(1);
        host.time.Advance(c.gap);
        sound.Shout(0.7f);
        EXPECT_EQ(host.fake.Of(AudioCall::PlayOnce).size(), c.shouts) << "gap " << c.gap;
    }
}

TEST(SoundShout, PicksAmongTheShoutsThatExistInOrder) {
    Testing::FakeSoundHost host;
    host.clips["Sfx/quildor-2"] = Testing::SilentClip(0.1, "two");
    host.clips["Sfx/quildor-5"] = Testing::SilentClip(0.1, "five");
    host.clips["Sfx/quildor-7"] = Testing::SilentClip(0.1, "seven"); // only six are looked for
    Sound sound(host.Host());
    EXPECT_EQ(sound.Shouts(), 2u);
    // The shouts found are kept without holes, as two and five. The fake generator returns pick %
    // n, here 1 % 2 = 1, which selects the second of them, file number 5.
    host.pick = 1;
    sound.Shout(0.9f);
    const auto plays = host.fake.Of(AudioCall::PlayOnce);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clip, host.clips["Sfx/quildor-5"].get());
    EXPECT_EQ(plays[0].volume, 0.9f);
}

TEST(SoundShout, NothingWhenMutedOrWithoutShouts) {
    Testing::FakeSoundHost host;
    // Made before the clip is added, so it finds no shouts. Shout has to return before it asks for
    // a random index, because the fake generator would divide by zero for n = 0.
    Sound none(host.Host());
    none.Shout(1);
    host.clips["Sfx/quildor-1"] = Testing::SilentClip(0.1);
    // This one does find a shout, so only Muted can keep it silent.
    Sound muted(host.Host());
    muted.Muted = true;
    muted.Shout(1);
    EXPECT_TRUE(host.fake.calls.empty());
}

TEST(SoundRecorded, WithoutFilesTheLogSaysAllIsMadeInCode) {
    Testing::FakeSoundHost host;
    // Has to exist before the Sound, whose constructor writes the line.
    LogCapture log;
    Sound sound(host.Host());
    EXPECT_EQ(sound.Recorded(), 0);
    EXPECT_EQ(log.Lines(),
              std::vector<std::string>{"Quildor sound: 0 recorded clips, 0 shouts, the rest made in code"});
    // Every file name is looked for once, Thump's never, then the six shouts.
    std::vector<std::string> want;
    for (const char* f : {"place", "hit", "shot", "slam", "gust", "sparkle", "tower-fall", "alarm", "tick",
                          "win", "lose", "deny", "freeze", "pick", "firework", "splash", "taiko"})
        want.push_back(std::string("Sfx/") + f);
    for (int i = 1; i <= 6; ++i) want.push_back("Sfx/quildor-" + std::to_string(i));
    // Compares the whole list in order, so an extra, repeated or missing lookup fails too.
    // Firework, Splash and Taiko are looked up under their own names although they share made
    // clips.
    EXPECT_EQ(host.asked, want);
}

// Real files through the real loader: a recorded clip replaces only its own id.
TEST(SoundRecorded, ARecordedFileReplacesOnlyItsOwnId) {
    struct Case {
        std::vector<std::string> files;
        int recorded;
        std::vector<int> replaced; // ids whose clip is the recorded one
    };
    // Sharing applies to made clips only: a recorded sparkle leaves Firework on the made one, and
    // a recorded hit leaves Splash alone. Each needs a file of its own to change.
    const std::vector<Case> cases = {
        {{"sparkle"}, 1, {Sound::Sparkle}},
        {{"sparkle", "firework"}, 2, {Sound::Sparkle, Sound::Firework}},
        {{"hit"}, 1, {Sound::Hit}},
        {{"thump"}, 0, {}}, // Thump is always made in code, and Taiko keeps its clip
        {{"taiko"}, 1, {Sound::Taiko}},
    };
    const auto synthesised = Sound::MakeClips();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.files[0] + (c.files.size() > 1 ? " + " + c.files[1] : ""));
        // A fresh folder per case, so that files from one case can't be found by the next.
        Testing::TempAssets assets;
        for (const auto& f : c.files)
            Testing::WriteSound(assets.File("Sfx/" + f + ".wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1,
                                std::vector<float>(1000, 0.25f));
        LogCapture log;
        Testing::FakeSoundHost host;
        auto h = host.Host();
        h.Load = nullptr; // the engine's own loader, over the temporary assets folder
        Sound sound(std::move(h));
        EXPECT_EQ(sound.Recorded(), c.recorded);
        // Stops the test when there is no line, since indexing an empty list below would be
        // undefined.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0], "Quildor sound: " + std::to_string(c.recorded) +
                                      " recorded clips, 0 shouts, the rest made in code");
        for (int id = 0; id < Sound::Count; ++id) {
            const bool recorded = std::find(c.replaced.begin(), c.replaced.end(), id) != c.replaced.end();
            // The files hold 1000 samples at the clips' own rate of 22050 Hz. The shortest made
            // clip has 1103, so the length alone tells a recorded clip from a made one.
            EXPECT_EQ(sound.Clip(id)->Length(), recorded ? 1000u : synthesised[id]->Length()) << "id " << id;
            // Files is read only for replaced ids; a made clip carries the name "sfx" whatever its
            // id.
            EXPECT_EQ(sound.Clip(id)->Name, recorded ? std::string(Sound::Files[id]) : "sfx") << "id " << id;
        }
    }
}

// Names are looked up without an extension, so each of the three formats has to be found by its
// base name. The missing number 2 doesn't end the search for shouts, and shouts are counted apart
// from recorded effects: tick makes 1, the other files 2.
TEST(SoundRecorded, ShoutFilesAreCountedInTheLog) {
    Testing::TempAssets assets;
    for (const char* name : {"Sfx/quildor-1.wav", "Sfx/quildor-3.flac", "Sfx/tick.ogg"})
        Testing::WriteSound(assets.File(name),
                            std::string(name).ends_with(".wav")    ? SF_FORMAT_WAV | SF_FORMAT_PCM_16
                            : std::string(name).ends_with(".flac") ? SF_FORMAT_FLAC | SF_FORMAT_PCM_16
                                                                   : SF_FORMAT_OGG | SF_FORMAT_VORBIS,
                            22050, 1, std::vector<float>(2000, 0.1f));
    LogCapture log;
    Testing::FakeSoundHost host;
    auto h = host.Host();
    h.Load = nullptr;
    Sound sound(std::move(h));
    EXPECT_EQ(sound.Shouts(), 2u);
    EXPECT_EQ(sound.Recorded(), 1);
    EXPECT_EQ(log.Lines(),
              std::vector<std::string>{"Quildor sound: 1 recorded clips, 2 shouts, the rest made in code"});
}

TEST(Sound, RefusesAHostWithoutItsServices) {
    Testing::FakeSoundHost host;
    for (int missing = 0; missing < 3; ++missing) {
        // A new host for each round, because the last one was changed and moved from. Load is not
        // among the required services: left null, it selects the engine's own loader, as the tests
        // with real files do.
        auto h = host.Host();
        if (missing == 0) h.Audio = nullptr;
        if (missing == 1) h.FrameCount = nullptr;
        if (missing == 2) h.UnscaledTime = nullptr;
        EXPECT_THROW(Sound{std::move(h)}, std::invalid_argument) << missing;
    }
}

} // namespace
} // namespace Quildor::Arena
