// The guards that put process-wide state back: each leaves things exactly as it found them.
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/AssetName.h"
#include "meta/ProfileView.h"
#include "render/Ambience.h"
#include "render/Looks.h"
#include "render/View.h"
#include "tests/support/AssetRootGuard.h"
#include "tests/support/EnvVarGuard.h"
#include "tests/support/FlipGuard.h"
#include "tests/support/LooksGuard.h"
#include "tests/support/TempAssets.h"
#include "tests/support/ValueGuard.h"

namespace Quildor::Testing {
namespace {

using Arena::Looks;

// Guards are destroyed in reverse order of construction, so nested ones unwind like a stack. The
// last seat check expects false because the test relies on seat 0 being set when it starts.
TEST(Guards, FlipAndAssetRootComeBack) {
    const std::filesystem::path root = Engine::AssetRoot();
    {
        FlipGuard seat1(true);
        EXPECT_TRUE(Arena::View::Flip);
        {
            // This guard saves true, the value set by the guard around it, so its end must bring
            // back true and not a fixed default.
            FlipGuard seat0(false);
            EXPECT_FALSE(Arena::View::Flip);
        }
        EXPECT_TRUE(Arena::View::Flip);
        AssetRootGuard assets("/nonexistent/quildor-assets");
        EXPECT_EQ(Engine::AssetRoot(), "/nonexistent/quildor-assets");
    }
    EXPECT_FALSE(Arena::View::Flip);
    EXPECT_EQ(Engine::AssetRoot(), root);

    // The path is copied out of the block so that the folder's removal can be checked once its
    // owner is gone.
    std::filesystem::path made;
    {
        TempAssets temp;
        made = temp.Root();
        EXPECT_EQ(Engine::AssetRoot(), made);
        EXPECT_TRUE(std::filesystem::is_directory(temp.File("Sfx/tick.wav").parent_path()));
    }
    EXPECT_EQ(Engine::AssetRoot(), root);
    EXPECT_FALSE(std::filesystem::exists(made));
}

// Two guards are nested so that the inner one has to restore looks that were themselves set during
// the test, not just the starting state.
TEST(Guards, LooksComeBackWithEveryPortrait) {
    const auto own = Looks::Own;
    const auto wheel = Looks::Wheel;
    const auto portraits = Looks::Portraits();
    {
        LooksGuard outer;
        Arena::ProfileView worn;
        worn.look.emplace();
        worn.look->emotes = {"emote-a"};
        // An item id may hold a colon of its own: only the first one splits the entry.
        worn.look->portraits = {"oni:portrait-gold", "nue:shot:2"};
        Looks::FromProfile(&worn);
        Looks::Own.Captain = "tanuki";
        {
            LooksGuard inner;
            Looks::Enemy.Hall = "hall-gold";
            // A profile with an empty look, loaded over the worn one, disturbs the wheel and
            // portraits that the outer block checks afterwards.
            Arena::ProfileView bare;
            bare.look.emplace();
            Looks::FromProfile(&bare);
            Looks::Wheel.clear();
        }
        EXPECT_EQ(Looks::Own.Captain, "tanuki");
        // Enemy is written only under the inner guard, so a default Side here shows that the write
        // was undone.
        EXPECT_EQ(Looks::Enemy, Looks::Side{});
        EXPECT_EQ(Looks::Wheel, std::vector<std::string>{"emote-a"});
        EXPECT_EQ(Looks::Portraits(), (std::map<std::string, std::string, std::less<>>{
                                          {"nue", "shot:2"}, {"oni", "portrait-gold"}}));
    }
    EXPECT_EQ(Looks::Own, own);
    EXPECT_EQ(Looks::Wheel, wheel);
    EXPECT_EQ(Looks::Portraits(), portraits);
}

TEST(Guards, AValueComesBack) {
    const auto glow = Arena::Ambience::HalfGlow;
    {
        ValueGuard kept(Arena::Ambience::HalfGlow);
        // One element is changed, but the comparison at the end covers the whole value.
        Arena::Ambience::HalfGlow[1] = Engine::Color::White();
    }
    EXPECT_EQ(Arena::Ambience::HalfGlow, glow);
}

TEST(Guards, AnEnvironmentVariableComesBackOrGoesAgain) {
    const char* name = "QUILDOR_GUARD_PROBE";
    {
        EnvVarGuard set(name, "a");
        EXPECT_STREQ(std::getenv(name), "a");
        {
            // Passing nullopt removes the variable for the block, which getenv reports as null.
            EnvVarGuard unset(name, std::nullopt);
            EXPECT_EQ(std::getenv(name), nullptr);
        }
        EXPECT_STREQ(std::getenv(name), "a");
    }
    // The name must not be set before the test runs; then the outer guard has to remove it, since
    // restoring an empty string could leave a non-null result.
    EXPECT_EQ(std::getenv(name), nullptr);
}

} // namespace
} // namespace Quildor::Testing
