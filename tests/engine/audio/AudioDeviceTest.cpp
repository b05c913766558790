#include "engine/audio/AudioDevice.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "tests/support/EnvVarGuard.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WaitUntil.h"

namespace Quildor::Engine {
namespace {

using Testing::EnvVarGuard;
using Testing::LogCapture;

ClipPtr Beep() {
    auto clip = std::make_shared<AudioClip>();
    clip->Samples.assign(2000, 0.25f);
    return clip;
}

// Whether the device's clock reaches `seconds` within a few seconds.
bool ClockPasses(const AudioDevice& device, double seconds) {
    return Testing::WaitUntil([&] { return device.Clock() >= seconds; }, std::chrono::seconds(5),
                              std::chrono::milliseconds(5));
}

// The headless driver runs the callback like a sound card would: the clock moves in rendered
// frames, and clips handed over are let go on this thread once the mixer is done with them.
TEST(AudioDevice, DummyDriverRunsTheMixerClock) {
    EnvVarGuard driver("SDL_AUDIODRIVER", "dummy");
    LogCapture log;
    AudioDevice device;
    ASSERT_TRUE(device.HasDevice());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], "Quildor audio: dummy device at 22050 Hz");

    auto clip = Beep();
    std::weak_ptr<const AudioClip> watch = clip;
    device.PlayOnce(clip, 0.5f);
    device.MusicStart(0, clip, true, 0.3f, device.Clock() + 0.05);
    device.MusicVolume(0, 0.1f);
    device.MusicStop(0);
    const double start = device.Clock();
    EXPECT_TRUE(ClockPasses(device, start + 0.2));
    clip.reset();
    EXPECT_FALSE(watch.expired()) << "the device holds every clip it handed over";
    // Handing over another clip lets go of those the mixer no longer uses.
    device.PlayOnce(Beep(), 0.5f);
    EXPECT_TRUE(watch.expired());
}

TEST(AudioDevice, WithoutASoundDeviceItIsSilentAndTheClockStillRuns) {
    EnvVarGuard driver("SDL_AUDIODRIVER", "no-such-driver");
    LogCapture log;
    AudioDevice device;
    EXPECT_FALSE(device.HasDevice());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].rfind("Quildor audio: no sound device (", 0), 0u) << log.Lines()[0];
    EXPECT_NE(log.Lines()[0].find("), playing silence"), std::string::npos) << log.Lines()[0];

    auto clip = Beep();
    device.PlayOnce(clip, 1);
    device.MusicStart(1, clip, false, 1, 0);
    device.MusicVolume(1, 0.5f);
    device.MusicStop(1);
    EXPECT_EQ(clip.use_count(), 1) << "nothing is kept without a device";
    const double start = device.Clock();
    EXPECT_TRUE(ClockPasses(device, start + 0.02));
    EXPECT_EQ(log.Lines().size(), 1u);
}

// Music is scheduled on the audio clock; without a card that clock is the one the device was
// given, counted from the moment the device was opened.
TEST(AudioDevice, WithoutASoundDeviceTheAudioClockIsTheGivenClockSinceOpening) {
    EnvVarGuard driver("SDL_AUDIODRIVER", "no-such-driver");
    LogCapture log;
    ManualClock clock(50);
    AudioDevice device(clock);
    ASSERT_FALSE(device.HasDevice());
    EXPECT_EQ(device.Clock(), 0);
    clock.Advance(1.5);
    EXPECT_EQ(device.Clock(), 1.5);
}

} // namespace
} // namespace Quildor::Engine
