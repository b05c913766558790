/*
 * Checks the painted towers and ruins and the way ArtKit picks between authored and painted
 * pictures. TowerArt is called directly for canvas size, pivot and side colours. The other tests
 * go through ArtKit, whose Tower and Rubble try a skinned picture, then the plain one, then paint,
 * and cache the result. A recording loader shows which names were asked for, so both the order of
 * the chain and the cache hits can be verified.
 */
#include "render/TowerArt.h"

#include <gtest/gtest.h>

#include "render/ArtKit.h"
#include "render/View.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingAssetLoader.h"

namespace Quildor::Arena {
namespace {

using Engine::Sprite;
using Engine::Texture;
using Rgba = std::array<std::uint8_t, 4>;
using Testing::RecordingAssetLoader;

// At 8 pixels wide, an authored picture cannot be mistaken for a painted one, which is 168 or 216
// wide.
SpritePtr Authored(const char* name) {
    return Sprite::Whole(std::make_shared<Texture>(8, 8), {0.5f, 0.5f}, 48, {}, name);
}

// Textures hold 8 bits per channel, so expected colours are converted to bytes before comparing.
Rgba Bytes(Color c) {
    return {Engine::ToByte(c.r), Engine::ToByte(c.g), Engine::ToByte(c.b), Engine::ToByte(c.a)};
}

TEST(TowerArt, PaintedTowersAndRuinsHaveTheirCanvasAndPivot) {
    struct Case {
        const char* name;
        SpritePtr sprite;
        int w, h;
        // Pivots are fractions of the canvas height, so they change whenever the height does. At
        // 48 pixels per tile the 0.45 margin is 21.6 px and the ruins' 0.3 is 14.4 px, which puts
        // a ruin's pivot 7.2 px lower than that of its tower.
        float pivotY; // (c + 0.45) or (c + 0.3) tiles, in pixels over the height
    };
    // Tower and ruin of one size share this offset, 1.5 tiles for a guard and 2 for a captain,
    // each foreshortened by the view's depth.
    const float guardC = 1.5f * View::Depth, captainC = 2 * View::Depth;
    const Case cases[] = {
        {"guard tower", TowerArt::MakeTower(false, View::Own), 168, 320, (guardC + 0.45f) * 48 / 320},
        {"captain hall", TowerArt::MakeTower(true, View::Own), 216, 385, (captainC + 0.45f) * 48 / 385},
        {"guard ruin", TowerArt::MakeRubble(false), 168, 183, (guardC + 0.3f) * 48 / 183},
        {"captain ruin", TowerArt::MakeRubble(true), 216, 220, (captainC + 0.3f) * 48 / 220},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.sprite->GetTexture()->Width(), c.w) << c.name;
        EXPECT_EQ(c.sprite->GetTexture()->Height(), c.h) << c.name;
        EXPECT_FLOAT_EQ(c.sprite->Pivot().x, 0.5f) << c.name;
        EXPECT_FLOAT_EQ(c.sprite->Pivot().y, c.pivotY) << c.name;
        EXPECT_EQ(c.sprite->PixelsPerUnit(), 48) << c.name;
        EXPECT_EQ(c.sprite->GetTexture()->Filter(), Engine::FilterMode::Bilinear) << c.name;
        EXPECT_EQ(c.sprite->GetTexture()->Wrap(), Engine::WrapMode::Clamp) << c.name;
        // The bottom row is the plinth's outline, the top corners are empty.
        EXPECT_EQ(c.sprite->GetTexture()->PixelBytes(c.w / 2, 0)[3], 255) << c.name;
        EXPECT_EQ(c.sprite->GetTexture()->PixelBytes(0, c.h - 1)[3], 0) << c.name;
    }
}

TEST(TowerArt, RoofAndBandTakeTheSideColour) {
    // Captain hall: the room's band spans 208..218.6 px, the lower roof 228..254 px; x = 122 falls
    // between two frame posts and x = 60 inside the roof but outside its sheen.
    for (bool own : {true, false}) {
        // Both sides are painted, so a colour fixed to one of them would fail on the other pass.
        const Color team = View::Team(own);
        SpritePtr hall = TowerArt::MakeTower(true, team);
        const Texture& t = *hall->GetTexture();
        // Row 213 lies within the band and row 240 within the roof, counting from the bottom. The
        // match is exact, so these spots must carry the plain team colour without shading.
        EXPECT_EQ(t.PixelBytes(122, 213), Bytes(team)) << own;
        EXPECT_EQ(t.PixelBytes(60, 240), Bytes(team)) << own;
        // The paper wall below the band has no side colour.
        EXPECT_EQ(t.PixelBytes(122, 184), Bytes({0.96f, 0.91f, 0.78f, 1})) << own;
    }
}

TEST(TowerArt, RuinsOfBothSidesArePaintedAlikeAndCachedApart) {
    RecordingAssetLoader loader;
    ArtKit kit(loader);
    // The arguments are captain and then own, so these are the guard ruins of the two sides.
    SpritePtr blue = kit.Rubble(false, true), red = kit.Rubble(false, false);
    // The sides need separate cache entries even though the painted pixels match, because authored
    // ruins have their own blue and red names.
    ASSERT_NE(blue, red);
    EXPECT_EQ(blue->GetTexture()->Bytes(), red->GetTexture()->Bytes());
    // The two sizes are seeded apart, so their heaps differ beyond the canvas size.
    EXPECT_NE(kit.Rubble(true, true)->GetTexture()->Width(), blue->GetTexture()->Width());
}

TEST(TowerArt, LookupChainsTryTheSkinThenThePlainPictureThenPaint) {
    struct Case {
        const char* what;
        bool ruin;
        bool captain;
        bool own;
        std::string skin;
        std::vector<const char*> present; // authored pictures in the resources
        // The list must match in full, so an extra request fails as surely as a missing one.
        std::vector<std::string> calls;   // loader requests of the first call
        const char* expect;               // the authored picture returned, or null when painted
    };
    // For a red captain tower in "hall-gold", the kit asks for "hall-gold-captain-red", then
    // "captain-red", and paints if both are absent. Ruin names carry the side but no size, so
    // guard and captain ruins share "ruin-red". A skin with a slash or dots is left out of the
    // names, and the chain starts at the plain picture.
    const std::vector<Case> cases = {
        {"skinned tower found",
         false,
         true,
         true,
         "hall-gold",
         {"ArenaArt/hall-gold-captain-blue", "ArenaArt/captain-blue"},
         {"sprite:ArenaArt/hall-gold-captain-blue"},
         "ArenaArt/hall-gold-captain-blue"},
        {"skin missing, plain tower",
         false,
         true,
         false,
         "hall-gold",
         {"ArenaArt/captain-red"},
         {"sprite:ArenaArt/hall-gold-captain-red", "sprite:ArenaArt/captain-red"},
         "ArenaArt/captain-red"},
        {"nothing authored",
         false,
         false,
         true,
         "hall-gold",
         {},
         {"sprite:ArenaArt/hall-gold-guard-blue", "sprite:ArenaArt/guard-blue"},
         nullptr},
        {"no skin",
         false,
         false,
         false,
         "",
         {"ArenaArt/guard-red"},
         {"sprite:ArenaArt/guard-red"},
         "ArenaArt/guard-red"},
        {"unsafe skin is never spliced in",
         false,
         true,
         true,
         "../../etc",
         {},
         {"sprite:ArenaArt/captain-blue"},
         nullptr},
        {"skin with a folder", false, true, true, "a/b", {}, {"sprite:ArenaArt/captain-blue"}, nullptr},
        {"skinned ruin",
         true,
         true,
         true,
         "hall-gold",
         {"ArenaArt/hall-gold-ruin-blue"},
         {"sprite:ArenaArt/hall-gold-ruin-blue"},
         "ArenaArt/hall-gold-ruin-blue"},
        {"plain ruin",
         true,
         false,
         false,
         "hall-gold",
         {"ArenaArt/ruin-red"},
         {"sprite:ArenaArt/hall-gold-ruin-red", "sprite:ArenaArt/ruin-red"},
         "ArenaArt/ruin-red"},
        {"painted ruin", true, true, false, "", {}, {"sprite:ArenaArt/ruin-red"}, nullptr},
    };
    const Testing::LogCapture quiet; // unsafe names are logged
    for (const auto& c : cases) {
        RecordingAssetLoader loader;
        for (const char* name : c.present) loader.Sprites[name] = Authored(name);
        ArtKit kit(loader);
        // Requests made while the kit was built are not part of the lookup being checked.
        loader.Calls.clear();
        // Called twice per case: the first call runs the chain, the second has to be answered from
        // the cache.
        auto get = [&] {
            return c.ruin ? kit.Rubble(c.captain, c.own, c.skin) : kit.Tower(c.captain, c.own, c.skin);
        };
        SpritePtr s = get();
        ASSERT_TRUE(s) << c.what;
        EXPECT_EQ(loader.Calls, c.calls) << c.what;
        if (c.expect) {
            EXPECT_EQ(s, loader.Sprites[c.expect]) << c.what;
        } else {
            // A painted result has no authored sprite to compare with, so its canvas width shows
            // that the right size was painted.
            EXPECT_EQ(s->GetTexture()->Width(), c.captain ? 216 : 168) << c.what;
        }
        // Cached under the skin's key: asked again, nothing is looked up and the same sprite comes.
        EXPECT_EQ(get(), s) << c.what;
        // An unchanged count also covers painted results: once the lookups have failed, they are
        // not tried again for that key.
        EXPECT_EQ(loader.Calls.size(), c.calls.size()) << c.what;
    }
}

TEST(TowerArt, CacheKeysSeparateEveryFlagAndSkin) {
    RecordingAssetLoader loader;
    ArtKit kit(loader);
    SpritePtr plain = kit.Tower(false, true);
    // Leaving the skin out and passing an empty one lead to the same cache entry.
    EXPECT_EQ(kit.Tower(false, true, ""), plain);
    EXPECT_NE(kit.Tower(false, false), plain);
    EXPECT_NE(kit.Tower(true, true), plain);
    EXPECT_NE(kit.Tower(false, true, "hall-gold"), plain); // painted again under its own key
    EXPECT_NE(kit.Rubble(false, true), plain);
    // The skinned tower asks for "hall-gold-guard-blue" first and then for the plain name,
    // although the plain tower is already cached. The chain goes back to the loader and does not
    // borrow another key's sprite.
    EXPECT_EQ(loader.Count("sprite:ArenaArt/guard-blue"), 2); // once unskinned, once behind the skin
}

TEST(TowerArt, RubbleScaleFollowsTheAuthoredRedRuinEveryCall) {
    RecordingAssetLoader loader;
    ArtKit kit(loader);
    loader.Calls.clear();
    // No ruin is authored yet, so both sizes keep scale 1. The miss must not be remembered, or the
    // picture added below would go unnoticed.
    EXPECT_EQ(kit.RubbleScale(true), 1.0f);
    EXPECT_EQ(kit.RubbleScale(false), 1.0f);
    loader.Sprites["ArenaArt/ruin-red"] = Authored("ruin-red");
    // One authored ruin serves both sizes, and it is enlarged by 1.3 for the captain's; a guard
    // ruin stays at 1.
    EXPECT_EQ(kit.RubbleScale(true), 1.3f);
    EXPECT_EQ(kit.RubbleScale(false), 1.0f);
    // Four calls make just two requests: the captain calls ask each time, while the guard calls
    // return 1 without asking.
    EXPECT_EQ(loader.Count("sprite:ArenaArt/ruin-red"), 2); // asked anew on each call for a hall
}

} // namespace
} // namespace Quildor::Arena
