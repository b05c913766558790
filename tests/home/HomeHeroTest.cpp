/*
 * Checks the captain on the battle tab: which one is chosen, how the arrows step through those
 * with key art, and what is drawn behind the screens. A change of captain runs through several
 * parts in turn: it is stored in the settings, sent to the service when signed in, and given to
 * the video player, while the still key art covers the wait for the first video picture. The tests
 * pick the art files that exist, since these decide who can be chosen and whether the hero picture
 * stands in. Video clips are written before the captain is selected, so that the player finds
 * them.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/SettingsStore.h"
#include "engine/video/VideoPlayer.h"
#include "meta/MetaApi.h"
#include "tests/support/HomeRig.h"
#include "tests/support/HomeTestAccess.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestClip.h"
#include "tests/support/WaitUntil.h"

namespace Quildor::Testing {
namespace {

using Access = HomeTestAccess;
using ::testing::ElementsAre;

// The fake service files its requests under method and path, so this one key serves both to count
// equips and to script their reply.
constexpr std::string_view Equips = "POST /api/wardrobe/equip";

// Pass show as false when settings or clips must be in place before the screens first appear,
// because showing them reads the stored captain and starts the video.
HomeRig::Options WithArt(std::vector<std::string> names, bool show = true, bool signIn = true) {
    HomeRig::Options o;
    o.Art = true;
    o.ArtNames = std::move(names);
    o.Show = show;
    o.SignIn = signIn;
    return o;
}

// ASSERT_TRUE needs a function that returns void, and a failure leaves this helper but not the
// test that called it. The file name must match the source that the loop player asks for.
void WriteClip(HomeRig& rig, const std::string& captain) {
    const auto written = WriteTestClip(rig.Assets() / ("home-loop-" + captain + ".mp4"), TestClip{});
    ASSERT_TRUE(written) << written.Error();
}

// Frames until the captain's video has shown its first picture.
bool FirstPicture(HomeRig& rig) {
    // Decoding takes real time, so a fixed number of frames would not do: each try runs one frame
    // and looks again. The result is false if the picture never came, so callers assert on it.
    return WaitUntil([&] {
        rig.Frame();
        return Access::HeroLoop(rig.Home()) != nullptr;
    });
}

// The sprite or texture behind the screens.
std::string Background(HomeRig& rig) {
    const auto& image = Access::Screen(rig.Home()).Style().BackgroundImage;
    // The sprite is asked first. The texture must be set before it is compared, or a missing
    // background would equal a missing video texture and pass as the video.
    if (image.Sprite) return image.Sprite->Name();
    if (image.Texture && image.Texture == Access::LoopTexture(rig.Home())) return "video";
    return image.Texture ? "a texture" : "none";
}

bool Shown(HomeRig& rig, std::string_view name) {
    return rig.Find(name) != nullptr;
}

TEST(HomeHero, KeyArtForOneCaptainOnlyHidesTheArrowsAndLeavesNothingToChange) {
    HomeRig rig(WithArt({"home-key-kitsune", "hero-kitsune"}));
    EXPECT_THAT(Access::Available(rig.Home()), ElementsAre("kitsune"));
    EXPECT_FALSE(Shown(rig, "captain-bar"));
    EXPECT_FALSE(Shown(rig, "captain-name"));
    // Key art is the background; the hero picture stands in only without it.
    EXPECT_EQ(Background(rig), "home-key-kitsune");
    EXPECT_FALSE(Shown(rig, "hero"));

    // With one captain a step in either direction lands on the same one, which must not count as a
    // change: nothing is stored, no equip is sent and the video's source stays.
    Access::ChangeCaptain(rig.Home(), 1);
    Access::ChangeCaptain(rig.Home(), -1);
    rig.Pump();
    EXPECT_EQ(Access::Captain(rig.Home()), "kitsune");
    EXPECT_FALSE(rig.Meta().Settings().HasKey("captain"));
    EXPECT_EQ(Access::LoopPlayer(rig.Home())->Source(), "home-loop-kitsune.mp4");
    EXPECT_TRUE(rig.Meta().Service().RequestsTo(Equips).empty());
}

TEST(HomeHero, ACaptainWithoutKeyArtCountsAsTheFirstSoEitherArrowPicksTheSecond) {
    for (const char* arrow : {"‹", "›"}) {
        SCOPED_TRACE(arrow);
        // The screens start hidden so that the stored captain is there when they first show. The
        // captains with key art are oni at 0 and tanuki at 1; kitsune is in neither place and
        // counts as 0. One step right gives 1, and one step left wraps from 0 to 1, so both arrows
        // reach tanuki.
        HomeRig rig(WithArt({"home-key-oni", "home-key-tanuki", "hero-kitsune"}, false));
        rig.Meta().Settings().SetString("captain", "kitsune");
        rig.Home().Show(true);
        rig.Layout();
        EXPECT_EQ(Access::Captain(rig.Home()), "kitsune");
        EXPECT_TRUE(Shown(rig, "captain-bar"));
        EXPECT_NE(rig.Label("Kitsune"), nullptr);
        // No key art for kitsune: the hero picture.
        EXPECT_TRUE(Shown(rig, "hero"));

        ASSERT_TRUE(rig.Tap(*rig.Label(arrow)));
        EXPECT_EQ(Access::Captain(rig.Home()), "tanuki");
        EXPECT_NE(rig.Label("Tanuki"), nullptr);
        EXPECT_EQ(Background(rig), "home-key-tanuki");
        EXPECT_FALSE(Shown(rig, "hero"));
    }
}

TEST(HomeHero, TheArrowsWrapAroundTheCaptainsWithKeyArt) {
    // With nothing stored the captain starts as kitsune, at place 0 of 3. Three steps right pass 1
    // and 2 and return to 0; a step left then wraps to 2, tanuki.
    HomeRig rig(WithArt({"home-key-kitsune", "home-key-oni", "home-key-tanuki"}));
    const struct {
        int step;
        const char* captain;
    } steps[] = {{1, "oni"}, {1, "tanuki"}, {1, "kitsune"}, {-1, "tanuki"}, {-1, "oni"}};
    for (const auto& s : steps) {
        Access::ChangeCaptain(rig.Home(), s.step);
        EXPECT_EQ(Access::Captain(rig.Home()), s.captain);
    }
}

TEST(HomeHero, AChangeIsStoredEquippedWhenSignedInAndRestartsTheVideoWhoseFirstPictureShows) {
    for (bool signedIn : {true, false}) {
        SCOPED_TRACE(signedIn);
        HomeRig rig(WithArt({"home-key-oni", "home-key-tanuki"}, true, signedIn));
        // Kitsune has no key art here, so the right arrow will pick the second captain, tanuki;
        // its clip must exist before the tap.
        WriteClip(rig, "tanuki");
        EXPECT_EQ(Access::Captain(rig.Home()), "kitsune");
        EXPECT_EQ(rig.Meta().Api().SignedIn(), signedIn);

        ASSERT_TRUE(rig.Tap(*rig.Label("›")));
        EXPECT_EQ(Access::Captain(rig.Home()), "tanuki");
        // Stored at once: a new store over the same folder reads it.
        const Engine::SettingsStore reread(rig.Meta().Settings().File().parent_path());
        EXPECT_EQ(reread.GetString("captain"), "tanuki");
        EXPECT_EQ(Arena::Home::ChosenCaptain(reread), "tanuki");
        rig.Pump();
        const auto equips = rig.Meta().Service().RequestsTo(Equips);
        // The choice is stored either way, but only a signed-in player has an account to equip it
        // on.
        if (signedIn) {
            ASSERT_EQ(equips.size(), 1u);
            EXPECT_EQ(equips[0].Body, R"({"kind":"captain","item":"tanuki","card":"","slot":0})");
        } else {
            EXPECT_TRUE(equips.empty());
        }

        // The still key art until the new video's first picture, then the video.
        EXPECT_EQ(Access::LoopPlayer(rig.Home())->Source(), "home-loop-tanuki.mp4");
        EXPECT_EQ(Background(rig), "home-key-tanuki");
        ASSERT_TRUE(FirstPicture(rig));
        EXPECT_EQ(Background(rig), "video");
        EXPECT_EQ(Access::Screen(rig.Home()).Style().ImageTint, Engine::Color::White());
        // Once the first picture has arrived the notices are off, as later pictures need no switch
        // of the background.
        EXPECT_FALSE(Access::LoopPlayer(rig.Home())->FrameReadyNotices);
        // The video belongs to the battle tab. Coming back shows it at once, without a second wait
        // for a first picture.
        Access::ShowTab(rig.Home(), 1);
        EXPECT_NE(Background(rig), "video");
        Access::ShowTab(rig.Home(), 0);
        EXPECT_EQ(Background(rig), "video");
    }
}

TEST(HomeHero, AMissingVideoIsLoggedAndTheStillStays) {
    // Made before the rig, so that it also catches what is logged while the screens are built.
    LogCapture log;
    HomeRig rig(WithArt({"home-key-oni", "home-key-tanuki"}));
    WriteClip(rig, "tanuki");
    Access::ChangeCaptain(rig.Home(), 1);
    ASSERT_TRUE(FirstPicture(rig));
    // Back to oni, whose video is missing: the video's picture goes, the key art is back.
    Access::ChangeCaptain(rig.Home(), 1);
    EXPECT_EQ(Access::Captain(rig.Home()), "oni");
    // The failure is reported some frames after the change, so wait for the log line before
    // looking at the background.
    ASSERT_TRUE(WaitUntil([&] {
        rig.Frame();
        return log.Contains("home-loop-oni.mp4");
    }));
    EXPECT_TRUE(log.Contains("Quildor home loop: "));
    EXPECT_EQ(Access::HeroLoop(rig.Home()), nullptr);
    EXPECT_EQ(Background(rig), "home-key-oni");
}

TEST(HomeHero, AnEquipThatFailsToastsTheClientsTextAndTheChoiceStands) {
    HomeRig rig(WithArt({"home-key-oni", "home-key-tanuki"}));
    rig.Meta().Service().ReplyOnce(Equips, {500, "", "application/json", 0});
    Access::ChangeCaptain(rig.Home(), 1);
    rig.Pump();
    // The fallback text differs from any toast expected here, so a client without an error fails
    // the comparison instead of passing by chance.
    EXPECT_EQ(Access::Toast(rig.Home()).Text(), rig.Meta().Api().Error().value_or("no error"));
    EXPECT_EQ(Access::Captain(rig.Home()), "tanuki");
    EXPECT_EQ(rig.Meta().Settings().GetString("captain"), "tanuki");
}

TEST(HomeHero, AVideoThatBecameReadyWhileTheScreensWereHiddenPlaysWhenTheyShowAgain) {
    HomeRig rig(WithArt({"home-key-kitsune"}, false));
    WriteClip(rig, "kitsune");
    rig.Home().Show(true);
    rig.Home().Show(false);
    Engine::VideoPlayer& player = *Access::LoopPlayer(rig.Home());
    // The player is updated directly and by 0 s, so it can finish preparing while the hidden
    // screens get no frame and its clock stands still.
    ASSERT_TRUE(WaitUntil([&] {
        player.Update(0);
        return player.IsPrepared();
    }));
    EXPECT_FALSE(player.IsPlaying());
    rig.Home().Show(true);
    EXPECT_TRUE(player.IsPlaying());
    ASSERT_TRUE(FirstPicture(rig));
    EXPECT_EQ(Background(rig), "video");
    // Hidden again: paused; shown: playing.
    rig.Home().Show(false);
    EXPECT_FALSE(player.IsPlaying());
    rig.Home().Show(true);
    EXPECT_TRUE(player.IsPlaying());
}

TEST(HomeHero, TheHeroPictureHopsWhenTappedAndIsMadeAfreshByEachRedraw) {
    HomeRig rig(WithArt({"hero-kitsune"}));
    Engine::Ui::Element* found = rig.Find("hero");
    ASSERT_NE(found, nullptr);
    auto* hero = Access::Hero(rig.Home());
    ASSERT_EQ(found, hero);
    EXPECT_EQ(hero->Size().x, 960);
    // The width is fixed and the height follows the picture's shape, 280 by 420, which gives 1440.
    EXPECT_EQ(hero->Size().y, 960.0f * 420 / 280);

    ASSERT_TRUE(rig.Tap(*hero));
    EXPECT_THAT(rig.Handler().Calls, ElementsAre("hero"));
    // The hop clock is -1 at rest and counts up from 0 during a hop. A tap at 0.2 s leaves it
    // running, and at 0.6 s the hop is over. The owner still hears of each tap, hence three calls.
    EXPECT_EQ(hero->HopClock(), 0);
    rig.Frames(0.2f);
    ASSERT_TRUE(rig.Tap(*hero)); // mid-hop: it goes on
    EXPECT_NEAR(hero->HopClock(), 0.2f, 1e-3f);
    rig.Frames(0.4f);
    EXPECT_EQ(hero->HopClock(), -1);
    ASSERT_TRUE(rig.Tap(*hero));
    EXPECT_EQ(hero->HopClock(), 0);
    EXPECT_THAT(rig.Handler().Calls, ElementsAre("hero", "hero", "hero"));
    EXPECT_NEAR(hero->Clock(), 0.6f, 1e-3f);

    // A redraw replaces the element, so the old pointer must not be used from here on; the new one
    // starts with both clocks reset.
    Access::Redraw(rig.Home());
    ASSERT_NE(Access::Hero(rig.Home()), nullptr);
    EXPECT_EQ(Access::Hero(rig.Home())->Clock(), 0);
    EXPECT_EQ(Access::Hero(rig.Home())->HopClock(), -1);
    Access::ShowTab(rig.Home(), 1);
    rig.Frame();
    EXPECT_EQ(Access::Hero(rig.Home()), nullptr);

    HomeRig plain;
    EXPECT_FALSE(Shown(plain, "hero"));
}

} // namespace
} // namespace Quildor::Testing
