/*
 * Checks the captain's video on the end screen: which clip is chosen, how its pictures replace the
 * still, and what remains when it is hidden or fails. The fixture writes a tiny clip into a
 * temporary asset folder, and ShowEnd starts a player that decodes on a thread of its own. The
 * rig's time moves only through Frame, while decoding takes real time, so the tests poll with
 * frames of no time until the state they need appears. The last test counts the process's threads
 * to see that the decoder's ends with the player.
 */
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/gfx/Material.h"
#include "engine/video/VideoPlayer.h"
#include "tests/support/AssetRootGuard.h"
#include "tests/support/HudInside.h"
#include "tests/support/HudRig.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestClip.h"
#include "tests/support/WaitUntil.h"

namespace Quildor::Testing {
namespace {

constexpr Engine::Color Gold{1, 0.8f, 0.2f, 1};

// Linux lists one entry per thread of the process in this folder, so the number of entries is the
// number of threads.
int Threads() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// The end screen's captain over an asset folder holding the default captain's cheer, with the
// unpacking material, the fixture art and the captain chosen by the test.
struct HudClip : ::testing::Test {
    // Declared first because root is built from its path. Members are destroyed in reverse order,
    // so the rig and its player go while the folder and the asset root still stand.
    TempFolder temp{"quildor-hud-clip"};
    AssetRootGuard root{temp.Path()};
    std::unique_ptr<HudRig> rig;
    // Read through the ChosenCaptain callback whenever the HUD asks, so a test can change it after
    // SetUp and before ShowEnd.
    std::string captain = "kitsune";

    void SetUp() override {
        // Six pictures at ten a second make a loop of 0.6 s. Each is 64 by 32, with colour in the
        // left half and opacity in the right.
        auto written = WriteTestClip(temp.Path() / "end-cheer-kitsune.mp4",
                                     {.Width = 64, .Height = 32, .Frames = 6, .FramesPerSecond = 10});
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a
        // null rig.
        ASSERT_TRUE(written) << written.Error();
        rig = std::make_unique<HudRig>(HudRig::Options{.Pictures = HudRig::Art::Fixtures});
        rig->loader.Materials["QuildorAlphaPack"] =
            std::make_shared<Engine::Material>(Engine::BlendKind::AlphaPack, "QuildorAlphaPack");
        (*rig)->ChosenCaptain = [this] { return captain; };
        rig->Frame();
    }

    HudRig& Rig() { return *rig; }
    auto& Clip() { return HudInside::Clip(**rig); }
    Engine::Ui::Style& Picture() { return Rig().Find("captainPic").Style(); }
    // Frames of no time until the condition holds (the decoder works on its own thread).
    template <typename Condition>
    bool Until(Condition done) {
        // Each try runs a frame of zero length, which lets the HUD take up what the decoder has
        // finished without moving the clip's time on. Callers must check the result, as the wait
        // can end unfulfilled.
        return WaitUntil([&] {
            Rig().Frame(0);
            return done();
        });
    }
};

TEST_F(HudClip, ACaptainWithoutAStillPlaysTheDefaultsClipAndItsFramesReplaceTheStill) {
    captain = "oni";
    Rig()->ShowEnd("Victory!", Gold, "3 - 0", "", 3);
    EXPECT_EQ(Picture().BackgroundImage.Sprite, HudFixtureArt::Captain()) << "the default's still";
    ASSERT_TRUE(Clip().endPlayer);
    EXPECT_EQ(Clip().endPlayer->Source(), "end-cheer-kitsune.mp4");
    ASSERT_TRUE(Until([&] { return Clip().endClipShown; }));
    EXPECT_EQ(Picture().BackgroundImage.Texture, Clip().endOut);
    EXPECT_FALSE(Picture().BackgroundImage.Sprite);

    // This reference is used again after HideEnd, so it relies on hiding to release the pixels but
    // keep the texture object.
    const Engine::Texture& out = *Clip().endOut;
    ASSERT_EQ(out.Width(), 720);
    ASSERT_EQ(out.Height(), 896);
    // Samples twelve points, none on the middle line where opacity switches or at the borders. Row
    // 627 (0.7 * 896) must be opaque and row 89 clear. Video coding is lossy, hence the wide
    // tolerances. Colour is checked in the clear part too.
    auto check = [&](std::int64_t frame) {
        const Rgb colour = ClipColour(static_cast<int>(frame));
        for (float fx : {0.1f, 0.5f, 0.9f}) {
            for (float fy : {0.1f, 0.3f, 0.7f, 0.9f}) {
                auto p = out.PixelBytes(static_cast<int>(fx * 720), static_cast<int>(fy * 896));
                for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], colour[c], 24) << fx << ", " << fy;
                // The packed picture's right half: white (opaque) over black (clear).
                if (fy > 0.5f) {
                    EXPECT_GE(p[3], 235) << fx << ", " << fy;
                } else {
                    EXPECT_LE(p[3], 20) << fx << ", " << fy;
                }
            }
        }
    };
    check(Clip().endClipFrame);

    // Frames of the screen that bring no new picture copy nothing.
    const auto version = out.Version();
    const auto frame = Clip().endClipFrame;
    Rig().Frame(0);
    Rig().Frame(0);
    EXPECT_EQ(out.Version(), version);
    EXPECT_EQ(Clip().endClipFrame, frame);

    // It plays on and loops: each new picture (one every 0.1 s) is copied once, and the first
    // comes round again after the sixth.
    bool looped = false;
    std::int64_t last = frame;
    // Twelve steps are two rounds of the six pictures, more than enough to see the index fall.
    // From picture 0 the steps bring 1 to 5, and the sixth brings 0, which is less than 5 and ends
    // the loop.
    for (int i = 0; i < 12 && !looped; ++i) {
        const auto before = out.Version();
        // One picture's worth of time is added once, and the wait after it adds none. The version
        // was read before both, so exactly one copy may happen across the whole step.
        Rig().Frame(0.1f);
        ASSERT_TRUE(Until([&] { return Clip().endClipFrame != last; })) << "step " << i;
        EXPECT_EQ(out.Version(), before + 1) << "step " << i;
        check(Clip().endClipFrame);
        looped = Clip().endClipFrame < last;
        last = Clip().endClipFrame;
    }
    EXPECT_TRUE(looped);
    EXPECT_FALSE(Clip().endClipFailed);

    // Hidden, the pictures' storage goes; the next screen's clip fills them again.
    Rig()->HideEnd();
    EXPECT_FALSE(Clip().endPacked->HasPixels());
    EXPECT_FALSE(out.HasPixels());
    EXPECT_TRUE(Picture().BackgroundImage.Empty());
    Rig()->ShowEnd("Victory!", Gold, "", "", 0);
    // The still must come back first, because the new run has no decoded picture yet.
    EXPECT_EQ(Picture().BackgroundImage.Sprite, HudFixtureArt::Captain());
    ASSERT_TRUE(Until([&] { return Clip().endClipShown; }));
    EXPECT_EQ(Clip().endClipFrame, 0) << "from its first picture";
    check(0);
}

TEST_F(HudClip, HidingBeforeTheClipIsPreparedLeavesItStoppedAndEmpty) {
    Rig()->ShowEnd("Victory!", Gold, "", "", 0);
    Rig()->HideEnd();
    EXPECT_TRUE(Picture().BackgroundImage.Empty());
    // Nothing is expected to happen, so there is no condition to wait for. The sleeps give the
    // decoder at least 60 ms of real time to finish preparing, and a clip that becomes ready late
    // must not start on the hidden screen.
    for (int i = 0; i < 30; ++i) {
        Rig().Frame(0.02f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(Clip().endPlayer->IsPlaying());
    EXPECT_FALSE(Clip().endClipReady);
    EXPECT_FALSE(Clip().endClipShown);
    EXPECT_TRUE(Picture().BackgroundImage.Empty());
    EXPECT_FALSE(Clip().endOut->HasPixels()) << "its storage released";
    EXPECT_FALSE(Clip().endPacked->HasPixels());
}

// The title picks the clip: "Defeat" asks for the slump, which the fixture never wrote, and
// "Victory!" for the cheer.
TEST_F(HudClip, AClipThatCannotBeOpenedIsLoggedAndTheStillStays) {
    const struct {
        const char* name;
        const char* captain;
        const char* title;
        const char* file;
    } cases[] = {
        {"a missing file", "kitsune", "Defeat", "end-slump-kitsune.mp4"},
        // A stored captain id that the asset-name check refuses, with a still filed under it.
        {"a refused name", "../oni", "Victory!", "end-cheer-../oni.mp4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        captain = c.captain;
        // A still under the captain's own id keeps the HUD from falling back to the default
        // captain, so the id reaches the file name as it stands.
        Rig().loader.Sprites[std::string("Ui/hud-captain-") + c.captain] = UiFixtureArt::Portrait();
        // Created anew for each row and before ShowEnd, so a message from the previous row can't
        // satisfy this one.
        LogCapture log;
        Rig()->ShowEnd(c.title, Gold, "", "", 0);
        EXPECT_EQ(Clip().endPlayer->Source(), c.file);
        ASSERT_TRUE(Until([&] { return Clip().endClipFailed; }));
        EXPECT_TRUE(log.Contains("Quildor end clip: ")) << (log.Lines().empty() ? "" : log.Lines()[0]);
        // Half a second more of frames shows that the failure is final: no later frame removes the
        // still or shows a clip.
        Rig().Frames(10, 0.05f);
        EXPECT_EQ(Picture().BackgroundImage.Sprite, UiFixtureArt::Portrait());
        EXPECT_FALSE(Clip().endClipShown);
        Rig()->HideEnd();
    }
}

// A draw has no clip, so not even the unpacking material is requested.
TEST_F(HudClip, ADrawStartsNothing) {
    Rig()->ShowEnd("Draw", Gold, "", "", 0);
    Rig().Frames(10, 0.05f);
    EXPECT_FALSE(Clip().endPlayer);
    EXPECT_EQ(Rig().loader.Count("material:QuildorAlphaPack"), 0);
    EXPECT_EQ(Picture().BackgroundImage.Sprite, HudFixtureArt::Captain()) << "the still shows";
}

TEST_F(HudClip, WithoutTheUnpackingMaterialTheStillStaysAndTheNextClipTriesAgain) {
    // Takes back the material that SetUp registered; the HUD has not asked for it yet.
    Rig().loader.Materials.erase("QuildorAlphaPack");
    Rig()->ShowEnd("Victory!", Gold, "", "", 0);
    EXPECT_FALSE(Clip().endPlayer);
    Rig()->HideEnd();
    Rig().loader.Materials["QuildorAlphaPack"] =
        std::make_shared<Engine::Material>(Engine::BlendKind::AlphaPack, "QuildorAlphaPack", false);
    Rig()->ShowEnd("Victory!", Gold, "", "", 0);
    EXPECT_FALSE(Clip().endPlayer) << "an unsupported one counts as missing";
    // One request for each ShowEnd: a failed lookup is not remembered, so a material that turns up
    // later can still be found.
    EXPECT_EQ(Rig().loader.Count("material:QuildorAlphaPack"), 2);
    EXPECT_EQ(Picture().BackgroundImage.Sprite, HudFixtureArt::Captain());
}

// Uses no fixture, because the threads must be counted before any rig exists.
TEST(HudClipThreads, NoThreadOutlivesThePlayer) {
    TempFolder temp{"quildor-hud-clip"};
    AssetRootGuard root{temp.Path()};
    ASSERT_TRUE(
        WriteTestClip(temp.Path() / "end-cheer-kitsune.mp4", {.Width = 64, .Height = 32, .Frames = 4}));
    // The race checker starts a helper thread of its own with the process's first thread; one
    // started and joined here has it running before the count.
    std::thread([] {}).join();
    const int before = Threads();
    {
        HudRig rig({.Pictures = HudRig::Art::Fixtures});
        rig.loader.Materials["QuildorAlphaPack"] =
            std::make_shared<Engine::Material>(Engine::BlendKind::AlphaPack, "QuildorAlphaPack");
        rig.Frame();
        rig->ShowEnd("Victory!", Gold, "", "", 0);
        // A shown picture proves that the decoder has run, so its thread is there to be counted.
        ASSERT_TRUE(WaitUntil([&] {
            rig.Frame(0);
            return HudInside::Clip(*rig).endClipShown;
        }));
        EXPECT_EQ(Threads(), before + 1) << "the decoder's";
        rig->HideEnd();
    }
    // Leaving the block destroyed the rig and its player. The count is polled because the system
    // may list a thread for a moment after it has ended.
    EXPECT_TRUE(WaitUntil([&] { return Threads() == before; }));
}

} // namespace
} // namespace Quildor::Testing
