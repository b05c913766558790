/*
 * Checks which art, colours and flags a card face picks for a card, without building the face
 * itself. A test first sets the equipped portraits through Wear, then calls HudTestAccess::Choose
 * and compares fields of the Look it returns. Art comes from a loader that records each request,
 * so the tests also check which files a choice asks for. The equipped portraits are shared state
 * outside the tests, which is why a LooksGuard is held before Wear is called. The hash and card
 * back helpers are pinned separately at the top.
 */
#include <gtest/gtest.h>

#include "hud/CardFace.h"
#include "hud/Hud.h"
#include "meta/ProfileView.h"
#include "render/ArtKit.h"
#include "render/Looks.h"
#include "sim/Cards.h"
#include "sim/Decks.h"
#include "tests/support/HudTestAccess.h"
#include "tests/support/LooksGuard.h"
#include "tests/support/RecordingAssetLoader.h"
#include "tests/support/UiFixtureArt.h"

namespace Quildor::Arena {
namespace {

using Testing::HudTestAccess;
using Testing::RecordingAssetLoader;
using Testing::UiFixtureArt;
using Look = HudTestAccess::Look;

int Card(const char* id) {
    return Sim::Cards::IndexOf(id);
}

// Builds a profile that holds nothing but a look and hands it to Looks. Entries have the form
// "card:portrait", as in "oni:portrait-oni-red". An empty list equips no portraits, so the tests
// start from a known state.
void Wear(std::vector<std::string> portraits) {
    ProfileView p;
    p.look.emplace();
    p.look->portraits = std::move(portraits);
    Looks::FromProfile(&p);
}

TEST(CardFaceHash, IsZeroAtZeroPinnedElsewhereAndAlwaysInTheUnitRange) {
    const std::pair<int, float> pinned[] = {
        {0, 0.0f},        {1, 0.07654011f},  {2, 0.97674823f},
        {3, 0.96089965f}, {-1, 0.01571935f}, {1000, 0.64986426f},
    };
    for (const auto& [n, v] : pinned) EXPECT_FLOAT_EQ(HudTestAccess::Hash(n), v) << n;
    // The range is half open: 0 may occur, 1 may not. ASSERT stops at the first bad value, since a
    // broken hash could otherwise print up to 400001 failures.
    for (int n = -200000; n <= 200000; ++n) {
        const float v = HudTestAccess::Hash(n);
        ASSERT_TRUE(v >= 0 && v < 1) << n << " gives " << v;
    }
    // The sweep ends at 200000 on both sides, so the two extremes of int, where integer arithmetic
    // is most likely to overflow, are tried on their own.
    for (int n : {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
        const float v = HudTestAccess::Hash(n);
        EXPECT_TRUE(v >= 0 && v < 1) << n << " gives " << v;
    }
}

TEST(CardFaceBack, NamesTheRarity) {
    const std::pair<Sim::Rarity, const char*> cases[] = {
        {Sim::Rarity::Common, "card-back-common"},
        {Sim::Rarity::Rare, "card-back-rare"},
        {Sim::Rarity::Epic, "card-back-epic"},
        {Sim::Rarity::Legendary, "card-back-legendary"},
    };
    for (const auto& [r, name] : cases) EXPECT_EQ(HudTestAccess::Back(r), name);
}

// What a face shows for a card with every fixture present (a sheet for each unit and building, the
// card backs, the one spell picture of "hanabi") and a still from the caller.
struct CardLook : ::testing::Test {
    // Declared first, so it exists before SetUp calls Wear and is destroyed after the kit and the
    // loader.
    Testing::LooksGuard looks;
    RecordingAssetLoader loader;
    std::unique_ptr<ArtKit> kit;
    const SpritePtr still = UiFixtureArt::Still();
    void SetUp() override {
        Wear({});
        // The loader is stocked before the kit is built over it.
        UiFixtureArt::Stock(loader);
        kit = std::make_unique<ArtKit>(loader);
    }
    // Clears the recorded calls first, so a Count made afterwards covers this one choice and not
    // earlier ones. Leaving out the portrait means the equipped one applies, while an empty string
    // asks for none.
    Look For(const char* id, std::optional<std::string_view> portrait = std::nullopt) {
        loader.Calls.clear();
        return HudTestAccess::Choose(Card(id), *kit, still, portrait);
    }
    // Which of the art layer's three sources a look uses.
    static std::string Art(const Look& l) {
        // The first match names the look, so the order is a priority: a look with both a picture
        // and a sheet would read as a picture here. The shell comes before the plain still because
        // it may carry one.
        if (l.Picture) return "picture " + l.Picture->Name();
        if (l.Sheet) return "sheet";
        if (l.FlyingShell) return l.Still ? "still on the shell" : "shell";
        return l.Still ? "still" : "nothing";
    }
};

TEST_F(CardLook, EachKindOfCardShowsItsArtBadgeAndSparkles) {
    // Cards that do not sparkle are expected to have this colour too, so SparkColor is filled in
    // whether or not Sparkle is set.
    const Color warm{1, 0.8f, 0.4f, 1};
    const struct {
        const char* id;
        std::string art;
        bool badge, sparkle;
        Color sparks;
    } cases[] = {
        {"bake-zori", "sheet", false, false, warm},                 // a common ground unit
        {"yosuzume", "sheet", true, false, warm},                   // flies and hits air
        {"tsutsu", "sheet", true, false, warm},                     // a building that hits air
        {"taiko-tower", "sheet", false, false, warm},               // a building that does not
        {"yuki-onna", "sheet", true, true, warm},                   // legendary: sparkles in the warm colour
        {"gashadokuro", "sheet", false, true, warm},                // legendary too
        {"gashadokuro-skull", "sheet", false, true, warm},          // legendary like its maker
        {"hanabi", "picture card-spell-hanabi", false, true, warm}, // a spell with its picture
        {"kaze", "still", false, true, {0.85f, 0.95f, 1, 1}},       // spells without a picture
        {"hitodama", "still", false, true, {0.5f, 0.85f, 1, 1}},
        {"uchiage", "still on the shell", false, true, warm},
    };
    for (const auto& c : cases) {
        const Look l = For(c.id);
        EXPECT_EQ(Art(l), c.art) << c.id;
        EXPECT_EQ(l.AntiAir, c.badge) << c.id;
        EXPECT_EQ(l.Sparkle, c.sparkle) << c.id;
        EXPECT_EQ(l.SparkColor, c.sparks) << c.id;
        EXPECT_EQ(l.Spell, Sim::Cards::ById(c.id).Kind == Sim::CardKind::Spell) << c.id;
        EXPECT_EQ(l.Cost, std::to_string(Sim::Cards::ById(c.id).Cost)) << c.id;
    }
}

TEST_F(CardLook, TheSkullPlaysTheGashadokuroSheetAndSpellsNeverAskForOne) {
    For("gashadokuro-skull");
    // The skull has to ask for its maker's sheet and must not ask for one under its own id.
    EXPECT_EQ(loader.Count("texture:Cards/gashadokuro"), 1);
    EXPECT_EQ(loader.Count("texture:Cards/gashadokuro-skull"), 0);
    for (const char* spell : {"hanabi", "kaze", "hitodama", "uchiage"}) {
        For(spell);
        // Searching backwards from position 0 can match only at the very start, so npos means the
        // call does not begin with the sheet prefix.
        for (const auto& call : loader.Calls)
            EXPECT_EQ(call.rfind("texture:Cards/", 0), std::string::npos) << spell;
        // The spell picture is asked for once even for the spells that have none. That failed
        // lookup is what sends them on to the still.
        EXPECT_EQ(loader.Count(std::string("sprite:Ui/card-spell-") + spell), 1) << spell;
    }
}

TEST_F(CardLook, EveryCardShowsTheBadgeExactlyWhenItHitsAirAndItsRarityFrame) {
    for (const Sim::CardDef& def : Sim::Cards::All()) {
        const Look l = For(def.Id.c_str());
        EXPECT_EQ(l.AntiAir, Sim::Decks::HitsAir(def.Index)) << def.Id;
        EXPECT_EQ(l.Edge, Hud::RarityColor(def.Rarity)) << def.Id;
        EXPECT_EQ(l.Back, UiFixtureArt::CardBack(def.Rarity)) << def.Id;
        // With a card back present the tint is white and leaves its colours as they are. The
        // darkened tint belongs to the case without a back.
        EXPECT_EQ(l.BackTint, Color::White()) << def.Id;
        // The fill is the frame colour at 22 percent with full alpha, so a channel of 0.5 in the
        // frame becomes 0.11 here.
        EXPECT_EQ(l.BackColor, (Color{0.22f * l.Edge.r, 0.22f * l.Edge.g, 0.22f * l.Edge.b, 1})) << def.Id;
        EXPECT_EQ(l.Sheet != nullptr, def.Kind != Sim::CardKind::Spell) << def.Id;
        if (l.Sheet) {
            // The frame count matters to the animation tests of the face, which reckon with a
            // cycle of 12 frames.
            EXPECT_EQ(l.Sheet->size(), 12u) << def.Id;
        }
    }
}

TEST_F(CardLook, PortraitsReplaceTheSheetAndTheArgumentOverridesTheEquippedOne) {
    // These sprites are added after SetUp has built the kit, so the lookup has to happen when a
    // look is chosen. The two portraits use different fixture pictures, so the equipped one and
    // the one tried on can be told apart.
    loader.Sprites["Ui/portrait-oni-red"] = UiFixtureArt::Portrait();
    loader.Sprites["Ui/portrait-oni-blue"] = UiFixtureArt::SpellPicture();
    Wear({"oni:portrait-oni-red"});
    // The last two rows run while a portrait is equipped. An empty or missing name must therefore
    // lead to the sheet and not back to the equipped portrait.
    const struct {
        const char* what;
        std::optional<std::string_view> portrait;
        SpritePtr picture;
    } cases[] = {
        {"the equipped portrait", std::nullopt, UiFixtureArt::Portrait()},
        {"the one tried on", "portrait-oni-blue", UiFixtureArt::SpellPicture()},
        {"an empty name: no portrait at all", "", nullptr},
        {"a portrait that is missing", "portrait-gone", nullptr},
    };
    for (const auto& c : cases) {
        const Look l = For("oni", c.portrait);
        EXPECT_EQ(l.Picture, c.picture) << c.what;
        // Picture and sheet exclude each other: exactly one of them is set in each row.
        EXPECT_EQ(l.Sheet == nullptr, c.picture != nullptr) << c.what;
        EXPECT_EQ(l.Still, nullptr) << c.what << ": a picture or a sheet leaves no room for the still";
    }
    // A portrait on a spell replaces its spell picture, which is then never looked up.
    loader.Sprites["Ui/portrait-hanabi"] = UiFixtureArt::Portrait();
    const Look spell = For("hanabi", "portrait-hanabi");
    EXPECT_EQ(spell.Picture, UiFixtureArt::Portrait());
    EXPECT_EQ(loader.Count("sprite:Ui/card-spell-hanabi"), 0);
}

TEST(CardLookMissingArt, FallsBackToTheStillAndTheVignette) {
    Testing::LooksGuard looks;
    Wear({});
    // This loader is never stocked, so neither sheets, pictures nor card backs can be found.
    RecordingAssetLoader none;
    ArtKit kit(none);
    const SpritePtr still = UiFixtureArt::Still();
    for (const Sim::CardDef& def : Sim::Cards::All()) {
        const Look l = HudTestAccess::Choose(def.Index, kit, still);
        // The shell is chosen by the card and not by the art found, so it is expected here even
        // though the loader is empty.
        const bool shell = def.Id == "uchiage";
        EXPECT_EQ(l.Picture, nullptr) << def.Id;
        EXPECT_EQ(l.Sheet, nullptr) << def.Id;
        EXPECT_EQ(l.FlyingShell, shell) << def.Id;
        EXPECT_EQ(l.Still, still) << def.Id;
        EXPECT_EQ(l.Back, nullptr) << def.Id;
        const Color e = l.Edge;
        // With no card back the tint takes 52 percent of the frame colour, so the vignette still
        // shows the rarity: a channel of 0.5 becomes 0.26.
        EXPECT_EQ(l.BackTint, (Color{0.52f * e.r, 0.52f * e.g, 0.52f * e.b, 1})) << def.Id;
    }
    // Without a still there is nothing to show; the shell rides empty.
    EXPECT_EQ(HudTestAccess::Choose(Card("oni"), kit, nullptr).Still, nullptr);
    EXPECT_TRUE(HudTestAccess::Choose(Card("uchiage"), kit, nullptr).FlyingShell);
}

TEST(CardLookSheet, ASheetOfNoFramesCountsAsNoSheet) {
    Testing::LooksGuard looks;
    Wear({});
    const SpritePtr still = UiFixtureArt::Still();
    // This overload of Choose takes the two lookups as functions, so the test can hand in a sheet
    // directly without a kit or loader. Here the picture lookup finds nothing, which leaves the
    // choice between sheet and still.
    auto noUi = [](std::string_view) { return SpritePtr(); };
    const struct {
        const char* what;
        Frames sheet;
        bool plays;
    } cases[] = {
        {"no sheet", nullptr, false},
        {"an empty sheet", std::make_shared<const std::vector<SpritePtr>>(), false},
        {"one frame", std::make_shared<const std::vector<SpritePtr>>(1, still), true},
    };
    for (const auto& c : cases) {
        const Look l = HudTestAccess::Choose(Card("oni"), still, std::nullopt, noUi,
                                             [&](std::string_view) { return c.sheet; });
        EXPECT_EQ(l.Sheet != nullptr, c.plays) << c.what;
        // A sheet that exists but has no frames must give way to the still. Otherwise the face
        // would have neither a frame to play nor a picture to show.
        EXPECT_EQ(l.Still, c.plays ? nullptr : still) << c.what;
    }
}

} // namespace
} // namespace Quildor::Arena
