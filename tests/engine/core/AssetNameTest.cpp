/*
 * Checks which asset names are accepted and that a path is built only from an accepted name, so a
 * name cannot lead outside the asset root.
 */
#include "engine/core/AssetName.h"

#include <gtest/gtest.h>

#include "tests/support/AssetRootGuard.h"
#include "tests/support/TempFolder.h"

namespace Quildor::Engine {
namespace {

TEST(AssetName, AcceptsTheGamesOwnNames) {
    for (const char* name : {"server", "Ui/hero-kitsune", "Sfx/tick", "ArenaArt/floor_2", "Cards/oni.v2"})
        EXPECT_TRUE(IsSafeAssetName(name)) << name;
}

TEST(AssetName, RefusesNamesThatEscapeTheAssetFolder) {
    // Besides climbing out, empty parts, backslashes, spaces, control characters and non-ASCII
    // bytes are refused.
    for (const char* name : {"", "/etc/passwd", "Ui/../../secret", "..", "Ui/./x", "Ui//x", "Ui/", "a\\b",
                             "Ui/x y", "Ui/x\n", "Ui/caf\xc3\xa9"})
        EXPECT_FALSE(IsSafeAssetName(name)) << name;
}

TEST(AssetName, PathJoinsUnderTheRootOnlyForSafeNames) {
    const Testing::TempFolder temp("quildor-assets");
    const Testing::AssetRootGuard root(temp.Path());
    // The extension is appended to the name as given, so it must bring its own dot.
    EXPECT_EQ(AssetPath("Ui/card", ".png"), temp.Path() / "Ui/card.png");
    EXPECT_EQ(AssetPath("../card", ".png"), std::nullopt);
}

} // namespace
} // namespace Quildor::Engine
