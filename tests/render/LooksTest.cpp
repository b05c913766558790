/*
 * Checks how worn cosmetics turn into light colours, sides, portraits and sprites. FromProfile
 * stores the wheel and portraits in static state that later calls read, while Mine and FromWire
 * return a Side by value. The picture tests give an ArtKit a recording loader, then compare both
 * the returned sprite and the exact order of requests, so a needless or missing lookup fails even
 * when the right picture comes back.
 */
#include "render/Looks.h"

#include <gtest/gtest.h>

#include "meta/ProfileView.h"
#include "render/ArtKit.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LooksGuard.h"
#include "tests/support/RecordingAssetLoader.h"

namespace Quildor::Arena {
namespace {

using Testing::RecordingAssetLoader;

// Gives the profile a look, even an empty one; a default ProfileView stands for the separate case
// of having none.
ProfileView WithLook(LookView look) {
    ProfileView p;
    p.look = std::move(look);
    return p;
}

// Sets just the four worn ids and leaves emotes and portraits empty; Wearing does the reverse.
LookView Worn(const char* captain, const char* costume, const char* hall, const char* lantern) {
    LookView v;
    v.captain = captain;
    v.costume = costume;
    v.hall = hall;
    v.lantern = lantern;
    return v;
}

LookView Wearing(std::vector<std::string> emotes, std::vector<std::string> portraits) {
    LookView v;
    v.emotes = std::move(emotes);
    v.portraits = std::move(portraits);
    return v;
}

// GoogleTest builds a new fixture for each test, so the guard is created before the body runs and
// destroyed after it.
struct LooksFixture : ::testing::Test {
    Testing::LooksGuard looks;
};

TEST_F(LooksFixture, GlowGivesEachLanternThemeItsLight) {
    const std::pair<const char*, Color> cases[] = {
        {"", Looks::Warm},
        {"lantern-paper", Looks::Warm},
        {"lantern-unknown", Looks::Warm},
        {"lantern-kitsunebi", {0.42f, 0.95f, 0.86f, 1}},
        {"lantern-kinpaku", {1, 0.78f, 0.36f, 1}},
        {"lantern-ai", {0.56f, 0.62f, 1, 1}},
        {"lantern-ume", {1, 0.56f, 0.72f, 1}},
    };
    for (const auto& [theme, colour] : cases) EXPECT_EQ(Looks::Glow(theme), colour) << theme;
    // The cases above compare with Warm itself and would follow any change to it, so its value is
    // pinned here.
    EXPECT_EQ(Looks::Warm, (Color{1, 0.66f, 0.32f, 1}));
}

TEST_F(LooksFixture, ProfileGivesTheWheelAndPortraits) {
    // Taken as a copy, since a reference would follow the static wheel and the comparison below
    // could not fail.
    const std::vector<std::string> wheel = Looks::Wheel;
    Looks::FromProfile(nullptr);
    ProfileView bare;
    Looks::FromProfile(&bare);
    EXPECT_EQ(Looks::Wheel, wheel);

    // Portrait entries read as captain, colon, portrait. Those with nothing before the colon, or
    // with no colon at all, are dropped, so neither "kappa" nor the empty name gets a portrait
    // below.
    ProfileView p = WithLook(Wearing({"emote-a", "emote-b"}, {"oni:portrait-red", ":portrait-x", "kappa",
                                                              "oni:portrait-gold", "nue:shot:2", ""}));
    Looks::FromProfile(&p);
    EXPECT_EQ(Looks::Wheel, (std::vector<std::string>{"emote-a", "emote-b"}));
    EXPECT_EQ(Looks::Portrait("oni"), "portrait-gold"); // the later entry wins
    EXPECT_EQ(Looks::Portrait("nue"), "shot:2");        // split at the first colon
    EXPECT_EQ(Looks::Portrait("kappa"), std::nullopt);
    EXPECT_EQ(Looks::Portrait(""), std::nullopt);

    // An empty wheel leaves the previous one; the portraits are rebuilt every time.
    ProfileView next = WithLook(Wearing({}, {"kappa:portrait-blue"}));
    Looks::FromProfile(&next);
    EXPECT_EQ(Looks::Wheel, (std::vector<std::string>{"emote-a", "emote-b"}));
    // The new list names just kappa, so oni's earlier portrait is gone instead of being merged in.
    EXPECT_EQ(Looks::Portrait("oni"), std::nullopt);
    EXPECT_EQ(Looks::Portrait("kappa"), "portrait-blue");
}

TEST_F(LooksFixture, SidesFromTheProfileAndFromTheWire) {
    const ProfileView worn = WithLook(Worn("tengu", "costume-tengu-night", "hall-gold", "lantern-ai"));
    const ProfileView plain = WithLook({});
    const ProfileView none;
    struct Case {
        const char* what;
        const ProfileView* p;
        const char* chosen;
        Looks::Side side;
    };
    // The captain is the chosen one if given, else the worn one, else kitsune. A choice replaces
    // nothing but the captain: picking oni while wearing tengu's costume keeps
    // "costume-tengu-night" in the side.
    const Case cases[] = {
        {"chosen captain", &worn, "oni", {"oni", "costume-tengu-night", "hall-gold", "lantern-ai"}},
        {"worn captain", &worn, "", {"tengu", "costume-tengu-night", "hall-gold", "lantern-ai"}},
        {"empty look", &plain, "", {"kitsune", "", "", ""}},
        {"no look", &none, "tanuki", {"tanuki", "", "", ""}},
        {"no profile", nullptr, "", {"kitsune", "", "", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(Looks::Mine(c.p, c.chosen), c.side) << c.what;

    // The wire order is captain, costume, hall, lantern. An empty captain becomes kitsune, while
    // the other fields are passed through as they came.
    const std::array<std::string, 4> wire{"", "costume-x", "hall-shrine", "lantern-ume"};
    EXPECT_EQ(Looks::FromWire(wire), (Looks::Side{"kitsune", "costume-x", "hall-shrine", "lantern-ume"}));
    const std::array<std::string, 4> tanuki{"tanuki", "", "", ""};
    EXPECT_EQ(Looks::FromWire(tanuki), (Looks::Side{"tanuki", "", "", ""}));
    // A line may hold fewer than four fields; the ones that are absent stay empty.
    const std::vector<std::string> shortLine{"oni"};
    EXPECT_EQ(Looks::FromWire(shortLine), (Looks::Side{"oni", "", "", ""}));
    EXPECT_EQ(Looks::Side{}.Captain, "kitsune");
}

TEST_F(LooksFixture, DefaultItems) {
    // An empty id counts as default too, so wearing nothing and wearing the standard item are
    // treated alike.
    for (const char* id : {"", "lantern-paper", "hall-shrine"}) EXPECT_TRUE(Looks::IsDefault(id)) << id;
    for (const char* id : {"lantern-ai", "hall-gold", "kitsune"}) EXPECT_FALSE(Looks::IsDefault(id)) << id;
}

// Each call makes a new sprite, so comparing pointers tells which named picture was returned.
SpritePtr Pic(const char* name) {
    return Engine::Sprite::Whole(std::make_shared<Engine::Texture>(4, 4), {0.5f, 0.5f}, 100, {}, name);
}

TEST_F(LooksFixture, LanternPicturesFallBackToThePlainOnesThenToCrowns) {
    struct Case {
        const char* what;
        std::string theme;
        bool lit;
        std::vector<const char*> present;
        // Requests in the order they must happen; the first picture found ends the search.
        std::vector<std::string> calls;
        const char* expect; // a UI sprite, or "crown" / "crown-empty"
    };
    // An unlit "lantern-ume" with nothing painted asks for "Ui/lantern-ume-off", then
    // "Ui/lantern-off", and ends at the empty crown. The default theme skips the themed step even
    // though "Ui/lantern-paper-on" is present, and an unsafe theme never reaches the loader as
    // part of a name.
    const std::vector<Case> cases = {
        {"themed",
         "lantern-ai",
         true,
         {"Ui/lantern-ai-on", "Ui/lantern-on"},
         {"sprite:Ui/lantern-ai-on"},
         "Ui/lantern-ai-on"},
        {"theme missing",
         "lantern-ai",
         false,
         {"Ui/lantern-off"},
         {"sprite:Ui/lantern-ai-off", "sprite:Ui/lantern-off"},
         "Ui/lantern-off"},
        {"default theme",
         "lantern-paper",
         true,
         {"Ui/lantern-paper-on", "Ui/lantern-on"},
         {"sprite:Ui/lantern-on"},
         "Ui/lantern-on"},
        {"nothing painted, lit", "", true, {}, {"sprite:Ui/lantern-on"}, "crown"},
        {"nothing painted, unlit",
         "lantern-ume",
         false,
         {},
         {"sprite:Ui/lantern-ume-off", "sprite:Ui/lantern-off"},
         "crown-empty"},
        {"unsafe theme", "../../x", true, {"Ui/lantern-on"}, {"sprite:Ui/lantern-on"}, "Ui/lantern-on"},
    };
    const Testing::LogCapture quiet; // unsafe names are logged
    for (const auto& c : cases) {
        RecordingAssetLoader loader;
        for (const char* n : c.present) loader.Sprites[n] = Pic(n);
        ArtKit kit(loader);
        // Drops whatever the kit requested while being built, leaving only the requests of the
        // call under test.
        loader.Calls.clear();
        SpritePtr s = Looks::Lantern(kit, c.theme, c.lit);
        EXPECT_EQ(loader.Calls, c.calls) << c.what;
        const std::string e = c.expect;
        // The crowns must come from this same kit, because sprites are compared by identity and
        // not by content.
        SpritePtr want = e == "crown" ? kit.Crown : e == "crown-empty" ? kit.CrownEmpty : loader.Sprites[e];
        EXPECT_EQ(s, want) << c.what;
    }
}

TEST_F(LooksFixture, HallsAreTheOwnSidesCaptainTower) {
    RecordingAssetLoader loader;
    loader.Sprites["ArenaArt/hall-gold-captain-blue"] = Pic("gold");
    ArtKit kit(loader);
    // The default hall and the empty id both resolve to the unskinned captain tower. Equality
    // holds because the kit caches it and hands out the same sprite again.
    EXPECT_EQ(Looks::Hall(kit, "hall-shrine"), kit.Tower(true, true));
    EXPECT_EQ(Looks::Hall(kit, ""), kit.Tower(true, true));
    EXPECT_EQ(Looks::Hall(kit, "hall-gold"), loader.Sprites["ArenaArt/hall-gold-captain-blue"]);
    // False selects the guard tower instead of the captain's, still on the own side and with the
    // skin kept.
    EXPECT_EQ(Looks::Hall(kit, "hall-gold", false), kit.Tower(false, true, "hall-gold"));
    // The default hall must not be tried as a skin, so its id never shows up in a requested name.
    EXPECT_EQ(loader.Count("sprite:ArenaArt/hall-shrine-captain-blue"), 0);
}

TEST_F(LooksFixture, PicturesOfCosmeticAndRewardItems) {
    struct Case {
        const char* kind;
        const char* id;
        std::vector<const char*> present;
        std::vector<std::string> calls;
        const char* expect; // null: no picture
    };
    // A costume is pictured by its captain, the part after "costume-" up to the next dash:
    // "costume-tanuki-red" gives "tanuki". The HUD picture is tried first, then the home key. Ids
    // that yield no usable name return null without any request, and coins and gems need no id.
    const std::vector<Case> cases = {
        {"costume",
         "costume-tanuki-red",
         {"Ui/hud-captain-tanuki"},
         {"sprite:Ui/hud-captain-tanuki"},
         "Ui/hud-captain-tanuki"},
        {"costume",
         "costume-oni",
         {"Ui/home-key-oni"},
         {"sprite:Ui/hud-captain-oni", "sprite:Ui/home-key-oni"},
         "Ui/home-key-oni"},
        {"costume", "plain", {}, {}, nullptr},
        {"costume", "costume-../..-x", {}, {}, nullptr},
        {"coins", "", {"Ui/coin"}, {"sprite:Ui/coin"}, "Ui/coin"},
        {"gems", "", {"Ui/gem"}, {"sprite:Ui/gem"}, "Ui/gem"},
        {"chest", "gold", {"Ui/chest-gold"}, {"sprite:Ui/chest-gold"}, "Ui/chest-gold"},
        {"emote", "emote-nice", {"Ui/emote-nice"}, {"sprite:Ui/emote-nice"}, "Ui/emote-nice"},
        {"emote", "", {}, {}, nullptr},
        {"portrait", "../server", {}, {}, nullptr},
        {"portrait", "Cards/oni", {}, {}, nullptr},
        {"lantern", "lantern-ai", {"Ui/lantern-ai-on"}, {"sprite:Ui/lantern-ai-on"}, "Ui/lantern-ai-on"},
    };
    const Testing::LogCapture quiet; // unsafe names are logged
    for (const auto& c : cases) {
        RecordingAssetLoader loader;
        for (const char* n : c.present) loader.Sprites[n] = Pic(n);
        ArtKit kit(loader);
        loader.Calls.clear();
        SpritePtr s = Looks::Picture(kit, c.kind, c.id);
        EXPECT_EQ(loader.Calls, c.calls) << c.kind << " " << c.id;
        // A null expectation means the caller gets no sprite at all, not a placeholder.
        EXPECT_EQ(s, c.expect ? loader.Sprites[c.expect] : nullptr) << c.kind << " " << c.id;
    }
    // A hall picture is the painted captain hall when nothing is authored.
    RecordingAssetLoader none;
    ArtKit kit(none);
    // 216 is the canvas width of a painted captain hall; a guard tower would be 168 wide.
    EXPECT_EQ(Looks::Picture(kit, "hall", "hall-gold")->GetTexture()->Width(), 216);
}

} // namespace
} // namespace Quildor::Arena
