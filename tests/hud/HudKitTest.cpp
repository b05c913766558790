/*
 * Pins down the HUD's shared constants and small pure helpers: theme colours, rarity colours,
 * display names, the easing curve and style conversions. Most of it is tables of input and
 * expected output, with no panel or layout involved. The last test differs, because lending art
 * changes static members of the HUD that later calls read.
 */
#include <gtest/gtest.h>

#include "hud/Hud.h"
#include "render/ArtKit.h"
#include "tests/support/HudTestAccess.h"
#include "tests/support/RecordingAssetLoader.h"
#include "tests/support/UiFixtureArt.h"

namespace Quildor::Arena {
namespace {

using Testing::HudTestAccess;

TEST(HudKit, ThemeColours) {
    EXPECT_EQ(Hud::Panel, (Color{0.10f, 0.07f, 0.13f, 0.94f}));
    EXPECT_EQ(Hud::EnergyColor, (Color{1, 0.55f, 0.28f, 1}));
    EXPECT_EQ(HudTestAccess::Cream, (Color{1, 0.95f, 0.84f, 1}));
    EXPECT_EQ(HudTestAccess::Warm, (Color{1, 0.66f, 0.30f, 1}));
}

// The casts feed in numbers on both sides of the coloured range 1 to 3; whatever falls outside it
// takes the common colour instead of failing.
TEST(HudKit, RarityColorOfEveryRarityAndOfValuesOutsideThem) {
    const Color common{0.55f, 0.65f, 0.78f, 1};
    const std::pair<int, Color> cases[] = {
        {-1, common},
        {0, common},
        {1, {1.0f, 0.58f, 0.20f, 1}},
        {2, {0.72f, 0.38f, 0.98f, 1}},
        {3, {0.45f, 0.95f, 0.85f, 1}},
        {4, common},
        {1000, common},
    };
    for (const auto& [r, colour] : cases)
        EXPECT_EQ(Hud::RarityColor(static_cast<Sim::Rarity>(r)), colour) << r;
}

// The suffix goes before the remaining dashes turn: "a-tower-b-tower" becomes "a-b", then "a b",
// then "A b". For "-tower" nothing is left, so capitalising has to cope with a name that has no
// first character.
TEST(HudKit, ShortNameDropsTowerTurnsDashesIntoSpacesAndCapitalises) {
    const std::pair<const char*, const char*> cases[] = {
        {"taiko-tower", "Taiko"},
        {"kasa-obake", "Kasa obake"},
        {"oni", "Oni"},
        {"hitodama", "Hitodama"},
        {"chochin-obake", "Chochin obake"},
        {"gashadokuro-skull", "Gashadokuro skull"},
        {"lantern-kitsunebi", "Lantern kitsunebi"},
        // Every occurrence goes, and only with its dash.
        {"a-tower-b-tower", "A b"},
        {"tower", "Tower"},
        {"tower-gate", "Tower gate"},
        // Only the first character changes; a leading digit or upper-case letter stays.
        {"Oni-king", "Oni king"},
        {"3-oni", "3 oni"},
        {"", ""},
        {"-tower", ""},
    };
    for (const auto& [id, name] : cases) EXPECT_EQ(Hud::ShortName(id), name) << id;
}

TEST(HudKit, EaseOutBackStartsAtZeroOvershootsNearTheMiddleAndEndsAtOne) {
    EXPECT_EQ(HudTestAccess::EaseOutBack(0), 0.0f);
    EXPECT_EQ(HudTestAccess::EaseOutBack(1), 1.0f);
    EXPECT_NEAR(HudTestAccess::EaseOutBack(0.58f), 1.0998f, 5e-4f);
    // The overshoot peaks near 0.58 and nowhere else comes higher.
    float best = 0, at = 0;
    // Walks the curve in steps of 0.001. The strict comparison keeps the first of equal maxima,
    // and the start at 0 means that only positive values count.
    for (int i = 0; i <= 1000; ++i) {
        const float k = static_cast<float>(i) / 1000, v = HudTestAccess::EaseOutBack(k);
        if (v > best) best = v, at = k;
    }
    EXPECT_NEAR(at, 0.58f, 0.01f);
    EXPECT_NEAR(best, 1.0998f, 5e-4f);
}

TEST(HudKit, UniformAndDegreesAreTheStyleValues) {
    EXPECT_EQ(HudTestAccess::Uniform(1.45f), (Vec2{1.45f, 1.45f}));
    EXPECT_EQ(HudTestAccess::Degrees(22), 22.0f);
}

TEST(HudKit, LentArtIsTheKitAndItsTwoButtonSprites) {
    Testing::HudArtGuard guard;
    // The order matters: "neither" runs after sprites have been lent, so its null pointers prove
    // that a missing sprite replaces the one from the case before.
    const struct {
        const char* what;
        bool red, dark;
    } cases[] = {{"both", true, true}, {"red only", true, false}, {"neither", false, false}};
    for (const auto& c : cases) {
        Testing::RecordingAssetLoader loader;
        if (c.red) loader.Sprites["Ui/button-red"] = Testing::UiFixtureArt::Button(true);
        if (c.dark) loader.Sprites["Ui/button-dark"] = Testing::UiFixtureArt::Button(false);
        ArtKit kit(loader);
        HudTestAccess::LendArt(kit);
        EXPECT_EQ(HudTestAccess::Art(), &kit) << c.what;
        EXPECT_EQ(Hud::ButtonArt, c.red ? Testing::UiFixtureArt::Button(true) : nullptr) << c.what;
        EXPECT_EQ(Hud::ButtonDarkArt, c.dark ? Testing::UiFixtureArt::Button(false) : nullptr) << c.what;
        // Each sprite is asked for exactly once, even when the loader has none to give.
        EXPECT_EQ(loader.Count("sprite:Ui/button-red"), 1) << c.what;
        EXPECT_EQ(loader.Count("sprite:Ui/button-dark"), 1) << c.what;
    }
}

} // namespace
} // namespace Quildor::Arena
