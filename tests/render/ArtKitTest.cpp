/*
 * Checks what the art kit paints in code and what it fetches through an asset loader. The painting
 * tests use a null loader and read sizes, settings and pixels back from the finished pictures. The
 * fetching tests fill a recording loader's tables, build a kit on it and then count the requests,
 * which shows both what the kit returned and how often it asked. Sprites, textures, materials and
 * frame lists are compared by pointer, so equality means the same object and not equal contents. A
 * kit remembers earlier answers, so these tests build fresh ones instead of sharing one.
 */
#include "render/ArtKit.h"

#include <gtest/gtest.h>

#include "engine/gfx/NullAssetLoader.h"
#include "tests/support/RecordingAssetLoader.h"

namespace Quildor::Arena {
namespace {

using Engine::FilterMode;
using Engine::Material;
using Engine::Rect;
using Engine::Sprite;
using Engine::Texture;
using Engine::Vec2;
using Engine::WrapMode;
using Rgba = std::array<std::uint8_t, 4>;
using Testing::RecordingAssetLoader;

// Size, pivot and pixels per unit together fix where and how large a sprite is drawn, so code that
// places one relies on all three. Soft, for example, is 128 pixels at 64 a unit and so 2 units
// across.
TEST(ArtKit, StockSpritesHaveTheirSizePivotAndScale) {
    Engine::NullAssetLoader none;
    ArtKit kit(none);
    struct Case {
        const char* name;
        SpritePtr sprite;
        int w, h;
        Vec2 pivot;
        float ppu;
    };
    // Rows count upwards from the bottom, so a pivot y of 1 hangs the lantern from its top edge,
    // while Zz stands on its bottom edge at y 0. A pivot of 0, 0 puts the lower left corner at the
    // object's position.
    const Case cases[] = {
        {"Soft", kit.Soft, 128, 128, {0.5f, 0.5f}, 64},
        {"RingShape", kit.RingShape, 256, 256, {0.5f, 0.5f}, 128},
        {"Spark", kit.Spark, 64, 16, {0.5f, 0.5f}, 64},
        {"Shadow", kit.Shadow, 64, 64, {0.5f, 0.5f}, 64},
        {"Square", kit.Square, 4, 4, {0.5f, 0.5f}, 4},
        {"Lantern", kit.Lantern, 48, 64, {0.5f, 1}, 64},
        {"Crown", kit.Crown, 64, 48, {0.5f, 0.5f}, 64},
        {"CrownEmpty", kit.CrownEmpty, 64, 48, {0.5f, 0.5f}, 64},
        {"Water", kit.Water, 64, 128, {0, 0}, 64},
        {"Planks", kit.Planks, 32, 32, {0, 0}, 32},
        {"GroundChecker", kit.GroundChecker, 2, 2, {0, 0}, 1},
        {"Zz", kit.Zz, 48, 48, {0.5f, 0}, 48},
        {"GlowLine", kit.GlowLine(), 64, 32, {0.5f, 0.5f}, 64},
    };
    for (const auto& c : cases) {
        // Stops the test on a missing sprite, because the checks below dereference it.
        ASSERT_TRUE(c.sprite) << c.name;
        EXPECT_EQ(c.sprite->TexelRect(), (Rect{0, 0, static_cast<float>(c.w), static_cast<float>(c.h)}))
            << c.name;
        EXPECT_EQ(c.sprite->GetTexture()->Width(), c.w) << c.name;
        EXPECT_EQ(c.sprite->GetTexture()->Height(), c.h) << c.name;
        EXPECT_EQ(c.sprite->Pivot(), c.pivot) << c.name;
        EXPECT_EQ(c.sprite->PixelsPerUnit(), c.ppu) << c.name;
    }
    // The square is cut from the engine's shared white texture and not from one of the kit's own,
    // so its 4 by 4 size follows that texture.
    EXPECT_EQ(kit.Square->GetTexture(), Texture::White());
    // Sliced drawing keeps the borders at their own size and stretches what lies between them, so
    // a long line does not smear its ends.
    EXPECT_EQ(kit.GlowLine()->Borders(), (Engine::Border{8, 0, 8, 0}));
    EXPECT_EQ(kit.GlowLine(), kit.GlowLine());
    // Point filtering keeps the edges of the two-pixel checker hard when it is enlarged, and
    // repeating lets it cover an area larger than itself.
    EXPECT_EQ(kit.GroundChecker->GetTexture()->Filter(), FilterMode::Point);
    EXPECT_EQ(kit.GroundChecker->GetTexture()->Wrap(), WrapMode::Repeat);

    struct Tex {
        const char* name;
        TexturePtr texture;
        int w, h;
    };
    const Tex textures[] = {
        {"FadeDown", kit.FadeDown(), 4, 64},    {"FadeUp", kit.FadeUp(), 4, 64},
        {"Vignette", kit.Vignette(), 64, 64},   {"LacquerBand", kit.LacquerBand(), 128, 32},
        {"Wing", kit.Wing(), 128, 128},         {"ShineBand", kit.ShineBand(), 32, 4},
        {"EdgeShade", kit.EdgeShade(), 64, 64}, {"GlowBar", kit.GlowBar(), 4, 32}};
    // Smooth filtering suits these gradients, and clamping stops one edge from bleeding into the
    // opposite one, as a repeating fade would do at its ends.
    for (const auto& t : textures) {
        ASSERT_TRUE(t.texture) << t.name;
        EXPECT_EQ(t.texture->Width(), t.w) << t.name;
        EXPECT_EQ(t.texture->Height(), t.h) << t.name;
        EXPECT_EQ(t.texture->Filter(), FilterMode::Bilinear) << t.name;
        EXPECT_EQ(t.texture->Wrap(), WrapMode::Clamp) << t.name;
    }
    EXPECT_EQ(kit.Vignette(), kit.Vignette()); // made once
}

// Pixels worked out by hand from the pictures' recipes. Several land on exact halves and show
// the rounding to even (0.3 * 255 = 76.5 gives 76; 0.1 * 255 = 25.5 gives 26).
TEST(ArtKit, KeyPixelsOfThePaintedPictures) {
    Engine::NullAssetLoader none;
    ArtKit kit(none);
    struct Case {
        const char* what;
        TexturePtr texture;
        int x, y;
        Rgba rgba;
    };
    // The points are picked where a recipe has a distinct result: a body, a seam, a corner, or
    // both ends of a gradient. FadeDown goes from alpha 0 in row 0 to 255 in row 63, which also
    // pins down that row 0 is the bottom.
    const Case cases[] = {
        {"planks body", kit.Planks->GetTexture(), 5, 8, {140, 94, 56, 255}},
        {"planks seam", kit.Planks->GetTexture(), 5, 1, {76, 48, 28, 255}},
        {"planks grain", kit.Planks->GetTexture(), 20, 9, {120, 79, 46, 255}},
        {"ground light", kit.GroundChecker->GetTexture(), 1, 1, {91, 74, 60, 255}},
        {"ground dark", kit.GroundChecker->GetTexture(), 0, 1, {85, 69, 56, 255}},
        {"lantern cord", kit.Lantern->GetTexture(), 24, 60, {31, 20, 26, 255}},
        {"lantern highlight", kit.Lantern->GetTexture(), 22, 33, {255, 199, 107, 255}},
        {"lantern corner", kit.Lantern->GetTexture(), 0, 63, {0, 0, 0, 0}},
        {"crown band", kit.Crown->GetTexture(), 32, 9, {140, 82, 13, 255}},
        {"grey crown band", kit.CrownEmpty->GetTexture(), 32, 9, {46, 41, 56, 255}},
        {"water bottom row", kit.Water->GetTexture(), 30, 0, {26, 64, 107, 255}},
        {"soft corner", kit.Soft->GetTexture(), 0, 0, {0, 0, 0, 0}},
        {"glow bar edge", kit.GlowBar(), 0, 0, {242, 115, 31, 255}},
        {"glow bar middle", kit.GlowBar(), 0, 15, {255, 237, 158, 255}},
        {"fade down bottom", kit.FadeDown(), 0, 0, {255, 255, 255, 0}},
        {"fade down top", kit.FadeDown(), 3, 63, {255, 255, 255, 255}},
        {"fade up bottom", kit.FadeUp(), 0, 0, {255, 255, 255, 255}},
        {"shine band end", kit.ShineBand(), 0, 2, {255, 247, 230, 0}},
        {"shine band middle", kit.ShineBand(), 15, 0, {255, 247, 230, 119}},
        {"glow line centre", kit.GlowLine()->GetTexture(), 32, 16, {255, 255, 255, 154}},
        {"glow line end", kit.GlowLine()->GetTexture(), 0, 16, {255, 255, 255, 2}},
        {"vignette corner", kit.Vignette(), 0, 0, {71, 71, 71, 255}},
        {"vignette centre", kit.Vignette(), 32, 40, {255, 255, 255, 255}},
        {"edge shade corner", kit.EdgeShade(), 0, 0, {13, 5, 15, 107}},
        {"edge shade centre", kit.EdgeShade(), 31, 31, {13, 5, 15, 0}},
    };
    // The bytes must match exactly, with no tolerance, so a change in rounding by a single step
    // fails here.
    for (const auto& c : cases) EXPECT_EQ(c.texture->PixelBytes(c.x, c.y), c.rgba) << c.what;
}

// Walks down the fallback chain: a flash material that is missing or unsupported becomes the
// additive one, and a missing additive one becomes the default material. An outline has no
// substitute and stays null, so its users must check for that.
TEST(ArtKit, MaterialsFallBackWhenShadersAreMissingOrUnsupported) {
    auto add = std::make_shared<const Material>(Engine::BlendKind::Additive, "QuildorAdditive");
    auto flash = std::make_shared<const Material>(Engine::BlendKind::Flash, "QuildorFlash");
    auto outline = std::make_shared<const Material>(Engine::BlendKind::Outline, "QuildorOutline");
    {
        RecordingAssetLoader all;
        all.Materials = {{"QuildorAdditive", add}, {"QuildorFlash", flash}, {"QuildorOutline", outline}};
        ArtKit kit(all);
        EXPECT_EQ(kit.Additive, add);
        EXPECT_EQ(kit.Flash, flash);
        EXPECT_EQ(kit.Outline, outline);
    }
    {
        RecordingAssetLoader unsupported;
        // The false at the end marks a material as found but not usable here. The kit must
        // therefore test for support and not just for null.
        unsupported.Materials = {
            {"QuildorAdditive", add},
            {"QuildorFlash",
             std::make_shared<const Material>(Engine::BlendKind::Flash, "QuildorFlash", false)},
            {"QuildorOutline",
             std::make_shared<const Material>(Engine::BlendKind::Outline, "QuildorOutline", false)}};
        ArtKit kit(unsupported);
        EXPECT_EQ(kit.Flash, add); // hit flashes use the additive material
        EXPECT_EQ(kit.Outline, nullptr);
    }
    {
        RecordingAssetLoader nothing;
        ArtKit kit(nothing);
        // With nothing loaded, both steps of the chain apply: Flash takes Additive, which is
        // itself already the default material. Additive has to be settled before Flash for this to
        // hold.
        EXPECT_EQ(kit.Additive, Material::Default());
        EXPECT_EQ(kit.Flash, kit.Additive);
        EXPECT_EQ(kit.Outline, nullptr);
    }
}

// A miss is remembered as well as a hit. Without that, a sprite that does not exist would be
// requested again on every call.
TEST(ArtKit, NamedSpritesAreLookedUpOnceEvenWhenMissing) {
    RecordingAssetLoader loader;
    auto piece = Sprite::Whole(std::make_shared<Texture>(2, 2), {0.5f, 0}, 100);
    loader.Sprites["ArenaArt/fg-maple-top"] = piece;
    ArtKit kit(loader);
    EXPECT_EQ(kit.Ui("captain-kitsune"), nullptr);
    EXPECT_EQ(kit.Ui("captain-kitsune"), nullptr);
    // The count is kept under the full path, so this also checks that Ui looks in the Ui folder,
    // as the counts below do for ArenaPiece and ArenaArt.
    EXPECT_EQ(loader.Count("sprite:Ui/captain-kitsune"), 1);
    EXPECT_EQ(kit.ArenaPiece("fg-maple-top"), piece);
    EXPECT_EQ(kit.ArenaPiece("fg-maple-top"), piece);
    EXPECT_EQ(kit.ArenaPiece("fg-lantern"), nullptr);
    EXPECT_EQ(kit.ArenaPiece("fg-lantern"), nullptr);
    EXPECT_EQ(loader.Count("sprite:ArenaArt/fg-maple-top"), 1);
    EXPECT_EQ(loader.Count("sprite:ArenaArt/fg-lantern"), 1);
}

// The large arena pictures follow a different rule from named sprites: a hit is kept, but a miss
// is asked for again on each access, so a picture that becomes available later still gets used.
TEST(ArtKit, ArenaPicturesRetryWhileMissingAndSurroundingsPreferThePlate) {
    RecordingAssetLoader loader;
    auto surroundings = Sprite::Whole(std::make_shared<Texture>(4, 4), {0, 0}, 64);
    auto plate = Sprite::Whole(std::make_shared<Texture>(4, 4), {0, 0}, 64);
    loader.Sprites["ArenaArt/surroundings"] = surroundings;
    ArtKit kit(loader);
    EXPECT_EQ(kit.Surroundings(), surroundings);
    EXPECT_EQ(kit.Floor(), nullptr);
    EXPECT_EQ(kit.Floor(), nullptr);
    // Two calls made two requests, where a remembered miss would have made one.
    EXPECT_EQ(loader.Count("sprite:ArenaArt/floor"), 2);

    loader.Sprites["ArenaArt/plate"] = plate; // arrives later: found on the next access
    EXPECT_EQ(kit.Surroundings(), plate);
    // The plate only takes precedence in Surroundings; the older picture can still be reached by
    // its own accessor.
    EXPECT_EQ(kit.OldSurroundings(), surroundings);
    // Earlier calls have already asked for the plate, so the test compares against the count so
    // far instead of a fixed number.
    int before = loader.Count("sprite:ArenaArt/plate");
    kit.Plate();
    EXPECT_EQ(loader.Count("sprite:ArenaArt/plate"), before); // kept once found
}

// A sheet holds four columns and three rows, numbered from the top left, while texel y grows
// upwards. At 600 by 576 a frame is 150 by 192. Frame 5 is column 1 of row 1, giving x 150 and y
// 576 - 2 * 192 = 192.
TEST(ArtKit, CardSheetsAreCutInProportionToTheirSize) {
    RecordingAssetLoader loader;
    loader.Textures["Cards/kappa"] = std::make_shared<Texture>(600, 576);
    ArtKit kit(loader);
    Frames frames = kit.CardFrames("kappa");
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->size(), 12u);
    struct Case {
        int k;
        Rect rect;
    };
    for (auto [k, rect] : {Case{0, {0, 384, 150, 192}}, Case{3, {450, 384, 150, 192}},
                           Case{5, {150, 192, 150, 192}}, Case{11, {450, 0, 150, 192}}}) {
        const Sprite& f = *(*frames)[static_cast<size_t>(k)];
        EXPECT_EQ(f.TexelRect(), rect) << "frame " << k;
        EXPECT_EQ(f.Pivot(), (Vec2{0.5f, 0})) << "frame " << k;
        EXPECT_EQ(f.PixelsPerUnit(), 100) << "frame " << k;
    }
    // The cut list itself is kept, so a second call returns the same object and neither cuts nor
    // loads again.
    EXPECT_EQ(kit.CardFrames("kappa"), frames);
    EXPECT_EQ(kit.CardFrames("oni"), nullptr);
    EXPECT_EQ(kit.CardFrames("oni"), nullptr);
    EXPECT_EQ(loader.Count("texture:Cards/kappa"), 1);
    EXPECT_EQ(loader.Count("texture:Cards/oni"), 1);
}

// Each sheet has three columns and three rows, so the first two give nine frames each and the last
// gives six. Frame 23 is cell 23 - 18 = 5 of the third sheet: column 2, row 1, at x 200 and y 200
// with frames of 100 by 200.
TEST(ArtKit, HeroClipsTakeTwentyFourFramesFromThreeSheets) {
    RecordingAssetLoader loader;
    for (int s = 0; s < 3; ++s)
        loader.Textures["Hero/kitsune-idle-" + std::to_string(s)] = std::make_shared<Texture>(300, 600);
    loader.Textures["Hero/tanuki-idle-0"] = std::make_shared<Texture>(300, 600);
    ArtKit kit(loader);
    Frames frames = kit.HeroFrames("kitsune", "idle");
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->size(), 24u);
    EXPECT_EQ((*frames)[0]->TexelRect(), (Rect{0, 400, 100, 200}));
    EXPECT_EQ((*frames)[5]->TexelRect(), (Rect{200, 200, 100, 200}));
    EXPECT_EQ((*frames)[9]->GetTexture(), loader.Textures["Hero/kitsune-idle-1"]);
    EXPECT_EQ((*frames)[9]->TexelRect(), (Rect{0, 400, 100, 200}));
    EXPECT_EQ((*frames)[23]->GetTexture(), loader.Textures["Hero/kitsune-idle-2"]);
    EXPECT_EQ((*frames)[23]->TexelRect(), (Rect{200, 200, 100, 200}));

    // One sheet short: no clip, and it is not looked for again.
    EXPECT_EQ(kit.HeroFrames("tanuki", "idle"), nullptr);
    // Counts every request and not one path, so a repeated search for any of the sheets would
    // show.
    size_t calls = loader.Calls.size();
    EXPECT_EQ(kit.HeroFrames("tanuki", "idle"), nullptr);
    EXPECT_EQ(loader.Calls.size(), calls);
}

// Halving a float is exact, so the colours can be compared without a tolerance.
TEST(ArtKit, DarkScalesColourAndKeepsAlpha) {
    EXPECT_EQ(ArtKit::Dark({0.5f, 1, 0.2f, 0.4f}, 0.5f), (Color{0.25f, 0.5f, 0.1f, 0.4f}));
}

} // namespace
} // namespace Quildor::Arena
