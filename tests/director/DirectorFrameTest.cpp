#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/Bot.h"
#include "sim/BotSettings.h"
#include "sim/Decks.h"
#include "sim/MatchRunner.h"
#include "sound/Sound.h"
#include "tests/director/DirectorFixture.h"
#include "tests/support/LogCapture.h"

namespace Quildor::Testing {
namespace {

using Arena::ArenaGame;

TEST(DirectorFrame, NoTickStepsWhileTheCountdownRunsAndItsStampsCountDown) {
    DirectorRun run({.Step = 0.1});
    run.Game().NewPractice(5);
    EXPECT_FLOAT_EQ(run.Game().Times().countdown, ArenaGame::CountdownTime);
    // The stamps in the order shown, with the countdown left when each came.
    std::vector<std::string> stamps;
    std::vector<float> left;
    const auto look = [&](int) {
        const std::string shown = HudInside::Banners(run.Hud()).stampText->Text();
        if (stamps.empty() || stamps.back() != shown) {
            stamps.push_back(shown);
            left.push_back(run.Game().Times().countdown);
        }
    };
    // 3.2 s at 0.1 s a frame: 31 frames leave a tenth of a second.
    for (int i = 1; i <= 31; ++i) {
        run.Frame();
        look(i);
    }
    EXPECT_GT(run.Game().Times().countdown, 0);
    EXPECT_EQ(run.Match().Tick, 0);
    EXPECT_EQ(run.Game().Times().matchTime, 0);
    // The frame that ends it steps that frame's time at once.
    run.FramesUntil([&] { return run.Game().Times().countdown <= 0; }, 3);
    look(32);
    EXPECT_LE(run.Game().Times().countdown, 0);
    EXPECT_EQ(run.Match().Tick, 2);
    // "3" on the first frame, "2" at 2.2 s left, "1" at 1.2 s left, nothing new in the last 0.2 s,
    // then the shout.
    ASSERT_EQ(stamps, (std::vector<std::string>{"3", "2", "1", "Quildor!"}));
    EXPECT_NEAR(left[0], 3.1f, 1e-4);
    for (const auto& [at, due] : {std::pair{left[1], 2.2f}, std::pair{left[2], 1.2f}}) {
        EXPECT_LE(at, due + 1e-4f);
        EXPECT_GT(at, due - 0.1f - 1e-4f);
    }
    // The goal lesson is shown at once: nothing else is hinting.
    EXPECT_TRUE(run.Game().Teaching().queue.empty());
    EXPECT_TRUE(run.Hud().Hinting());
    EXPECT_EQ(run.HintText(), "Light more lanterns than them by 3:00.");
    EXPECT_EQ(run.Settings().GetInt("lesson.goal"), 1);
    EXPECT_NEAR(run.Game().Teaching().dragHintAt, run.Host().UnscaledTime() + 5.5, 1e-4);
}

TEST(DirectorFrame, AFrameTakesAtMostAQuarterSecondOfScaledTime) {
    struct Row {
        float Scale;
        double Step, Stall;
        int Ticks;
    };
    const std::vector<Row> rows = {
        {1, 1.0 / 60, 1.0, 5}, // a 1-s stall: 0.25 s steps, the rest is lost
        {4, 0.1, 0, 5},        // 0.4 s of scaled time capped to 0.25 s
        {1, 0.1, 0, 2},        {2, 0.1, 0, 4},
        {1, 1.0 / 60, 0, 0}, // a sixtieth: the tick waits for the next frame
    };
    for (const Row& r : rows) {
        DirectorRun run({.Step = r.Step});
        run.Game().NewPractice(5);
        run.PastCountdown();
        // Start from a tick boundary: run frames until the accumulator is empty.
        run.Host().SetTimeScale(1);
        const double step = run.Clock().Step;
        run.Clock().Step = ArenaGame::TickSeconds;
        run.Frame();
        run.Clock().Step = step;
        ASSERT_NEAR(run.Game().Times().acc, 0, 1e-5);
        run.Host().SetTimeScale(r.Scale);
        const int before = run.Match().Tick;
        run.Clock().Stall(r.Stall);
        run.Frame();
        EXPECT_EQ(run.Match().Tick - before, r.Ticks) << r.Scale << " " << r.Step << " " << r.Stall;
    }
}

TEST(DirectorFrame, NeverMoreThanEightTicksInAFrame) {
    DirectorRun run({.Step = 0.1});
    run.Game().NewPractice(5);
    run.PastCountdown();
    // A backlog the cap of the frame time alone would not allow: set it through a long pause of
    // the scaled clock's frames... the rule holds for whatever is waiting, so step many frames at
    // the largest time a frame may bring and check each.
    run.Host().SetTimeScale(100);
    for (int i = 0; i < 20; ++i) {
        const int before = run.Match().Tick;
        run.Frame();
        EXPECT_LE(run.Match().Tick - before, ArenaGame::MaxStepsPerFrame);
    }
}

// Runs the autoplay match of seed 42, whose bots topple towers, until `done`.
template <typename Done>
void PlayUntil(DirectorRun& run, Done done) {
    ASSERT_TRUE(run.FramesUntil(done, 200000));
}

TEST(DirectorFrame, HitStopFreezesTicksAndTheShakeForATenthOfRawTimeThenAppliesFullTrauma) {
    DirectorRun run({.Args = {"-autoplay", "-seed", "42"}, .Step = 1.0 / 60});
    run.Host().SetTimeScale(4);
    PlayUntil(run, [&] { return run.Game().Times().hitStop > 0; });
    // Frames of 0.03 s of raw time, through a frame of time scale 1 so that the scale is not what
    // holds the ticks.
    run.Host().SetTimeScale(1);
    run.Clock().Step = 0.03;
    const int frozenAt = run.Match().Tick;
    const float trauma = run.Game().Times().trauma;
    // 0.09 s: ticks, the trauma and its decay stand still.
    for (int i = 0; i < 3; ++i) {
        run.Frame();
        EXPECT_EQ(run.Match().Tick, frozenAt) << i;
        EXPECT_EQ(run.Game().Times().trauma, trauma) << i;
        EXPECT_GT(run.Game().Times().hitStop, 0) << i;
    }
    // 0.12 s: released on this frame, which still steps nothing; full trauma, already decaying
    // with this frame's time.
    run.Frame();
    EXPECT_LE(run.Game().Times().hitStop, 0);
    EXPECT_EQ(run.Match().Tick, frozenAt);
    EXPECT_NEAR(run.Game().Times().trauma, 1 - 1.6f * 0.03f, 1e-4);
    EXPECT_EQ(run.Game().Times().traumaOnRelease, 0);
    run.Frames(2);
    EXPECT_GT(run.Match().Tick, frozenAt);
}

TEST(DirectorFrame, TheResultScreenOpensAfterItsDelayInRawTime) {
    LogCapture log;
    DirectorRun run({.Args = {"-autoplay", "-seed", "42"}, .Step = 0.125});
    // 0.25 s of raw time a frame, exactly.
    run.Host().SetTimeScale(2);
    PlayUntil(run, [&] { return run.Match().Ended; });
    EXPECT_FLOAT_EQ(run.Game().Times().endAt, ArenaGame::EndDelayQuiet);
    EXPECT_TRUE(
        log.Contains("Quildor arena: practice match 42 ended at tick " + std::to_string(run.Match().Tick)));
    run.Audio().Clear();
    run.Frames(3);
    EXPECT_FALSE(run.Game().Times().resultShown);
    run.Frame();
    EXPECT_TRUE(run.Game().Times().resultShown);
    EXPECT_EQ(run.Game().Times().endAt, -1);
    const int played = run.Match().Winner == 0 ? Arena::Sound::Win : Arena::Sound::Lose;
    const auto plays = run.Audio().Of(AudioCall::PlayOnce);
    ASSERT_FALSE(plays.empty());
    EXPECT_EQ(plays.back().clip, run.Game().Sounds()->Clip(played));
    EXPECT_FLOAT_EQ(plays.back().volume, 0.9f);
}

TEST(DirectorFrame, AFinalTowerFallSlowsTheEndPushesTheCameraInAndDelaysTheResult) {
    // Seed 3 at level 0: the bot topples the idle player's captain hall, which ends the match.
    DirectorRun run({.Step = 0.125});
    run.Host().SetTimeScale(2);
    run.Game().NewPractice(3);
    ASSERT_TRUE(run.FramesUntil([&] { return run.Match().Ended; }, 100000));
    ASSERT_EQ(run.Match().EndReason, Sim::EndReason::CaptainDestroyed);
    const ArenaGame::Timing& t = run.Game().Times();
    EXPECT_FLOAT_EQ(t.endAt, ArenaGame::EndDelayAfterFall);
    EXPECT_EQ(t.slowT, 0);
    EXPECT_EQ(t.pushT, 0);
    const float wide = run.Host().MainCamera().HalfHeight;
    // The fall's hit-stop holds the slow motion back for a frame; then a quarter second of raw
    // time a frame runs it from its floor to full speed within one second.
    run.Frame();
    EXPECT_LE(t.hitStop, 0);
    EXPECT_EQ(t.slowT, 0);
    std::vector<float> slow;
    for (int i = 0; i < 4; ++i) {
        run.Frame();
        slow.push_back(t.slowT);
    }
    EXPECT_EQ(slow, (std::vector<float>{0.25f, 0.5f, 0.75f, -1}));
    // The result waits 1.8 s of raw time from the end whatever the hit-stop and the slow motion
    // did: the eighth frame of 0.25 s.
    int frames = 5;
    while (!t.resultShown && frames < 20) {
        run.Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 8);
    // Pushed in to 0.88 of the view once 0.7 s of unscaled time have passed.
    EXPECT_NEAR(run.Host().MainCamera().HalfHeight / wide, ArenaGame::PushZoom, 0.01);
}

// The director's practice match against a replica that runs the same match and bot headless,
// applying each answer on the tick after the one its think started on when the match still
// accepts it: with the pool inline, both end on the same tick with the same hash.
TEST(DirectorFrame, APracticeMatchThroughFramesEndsLikeAHeadlessReplica) {
    for (const auto& [seed, level] : std::vector<std::pair<std::uint32_t, int>>{{3, 0}, {2024, 2}}) {
        LogCapture log;
        DirectorRun run({.Step = 0.1});
        run.Host().SetTimeScale(2.5f);
        run.Settings().SetInt("practiceLevel", level);
        run.Game().NewPractice(seed);
        ASSERT_EQ(run.Game().Mode().level, level);
        ASSERT_TRUE(run.FramesUntil([&] { return run.Match().Ended; }, 100000));

        Sim::Rng rng(seed ^ 0x5bd1e995u);
        const std::vector<int> botDeck = Sim::Decks::ForBot(level, rng);
        Sim::Match replica(seed, Sim::MatchRunner::Deck(ArenaGame::PlayerDeck), botDeck);
        Sim::Bot bot(1, seed ^ 0x9e3779b9u, Sim::BotSettings::Practice(level));
        std::optional<std::optional<Sim::PlayInput>> answer;
        while (!replica.Ended) {
            std::vector<Sim::PlayInput> inputs;
            if (answer) {
                if (*answer && !replica.CheckPlay(**answer)) inputs.push_back(**answer);
                answer.reset();
            }
            if ((replica.Tick + 5) % bot.Settings().ThinkEvery == 0) answer = bot.Decide(replica.Clone());
            replica.Step(inputs);
        }
        EXPECT_EQ(run.Match().Tick, replica.Tick) << seed;
        EXPECT_EQ(run.Match().Hash(), replica.Hash()) << seed;
        // Every bot play went through the play log, each with the tick it entered.
        EXPECT_FALSE(run.Game().Steps().log.empty());
        for (const Sim::TimedInput& t : run.Game().Steps().log) EXPECT_EQ(t.Input.Player, 1);
    }
}

} // namespace
} // namespace Quildor::Testing
