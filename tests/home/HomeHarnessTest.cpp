/*
 * Checks the support code that the other home tests stand on: fixture art written to a folder must
 * load at its painted size, and the rig must sign in online and fail offline with a readable
 * error.
 */
#include <gtest/gtest.h>

#include "engine/gfx/FolderAssetLoader.h"
#include "meta/MetaApi.h"
#include "render/ArtKit.h"
#include "tests/support/HomeFixtureArt.h"
#include "tests/support/MetaRig.h"
#include "tests/support/TempFolder.h"

namespace Quildor::Testing {
namespace {

TEST(HomeHarness, FixtureArtLoadsThroughTheFolderLoaderAtItsPaintedSize) {
    TempFolder folder;
    HomeFixtureArt::Write(folder.Path());
    Engine::FolderAssetLoader loader(folder.Path());
    Arena::ArtKit kit(loader);
    for (const auto& name : HomeFixtureArt::Names()) {
        const auto sprite = kit.Ui(name);
        ASSERT_TRUE(sprite) << name;
        // Painting the picture again gives the expected size, so no sizes need to be listed here.
        const auto painted = HomeFixtureArt::Paint(name);
        EXPECT_EQ(sprite->TexelRect().w, static_cast<float>(painted->Width())) << name;
        EXPECT_EQ(sprite->TexelRect().h, static_cast<float>(painted->Height())) << name;
    }
    // A name with no picture in the folder yields an empty result, which tests without key art
    // rely on.
    EXPECT_FALSE(kit.Ui("home-key-kitsune"));
}

TEST(HomeHarness, TheRigSignsInOnlineAndFailsOfflineWithThePlayersText) {
    MetaRig online;
    ASSERT_TRUE(online.SignIn());
    ASSERT_TRUE(online.Api().Profile());
    EXPECT_EQ(online.Api().Profile()->trophies, 120);

    MetaRig offline(MetaRig::Mode::Offline);
    EXPECT_FALSE(offline.SignIn());
    EXPECT_FALSE(offline.Api().Profile());
    ASSERT_TRUE(offline.Api().Error());
    // Searching for the opening words leaves the rest of the message, such as a port, free to
    // vary.
    EXPECT_NE(offline.Api().Error()->find("Cannot reach the game server at 127.0.0.1"), std::string::npos)
        << *offline.Api().Error();
}

} // namespace
} // namespace Quildor::Testing
