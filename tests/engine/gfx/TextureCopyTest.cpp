/*
 * Checks CopyTexture, which fills a target texture from a source as a material prescribes. With an
 * AlphaPack material the source's left half gives the colour and its right half the opacity, so
 * the picture made by Packed holds different, computable values in both halves. The other
 * materials tried here copy the whole picture. The remaining tests cover scaling to the target's
 * size, the cases that return false and leave the target alone, and a target whose pixels were
 * released.
 */
#include "engine/gfx/TextureCopy.h"

#include <gtest/gtest.h>

namespace Quildor::Engine {
namespace {

using Rgba = std::array<std::uint8_t, 4>;

// A packed picture of w by h: the left half's texel (x, y) is (10 x, 10 y, 7, 255), the right
// half's is the grey g(x, y) = 30 x + y given as (g, g, g, 255).
Texture Packed(int w, int h) {
    // The values must fit a byte for the tests to work them out again: at 8 by 3 the largest grey
    // is 30 * 3 + 2 = 92.
    Texture t(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (x < w / 2) {
                t.SetPixelBytes(
                    x, y, {static_cast<std::uint8_t>(10 * x), static_cast<std::uint8_t>(10 * y), 7, 255});
            } else {
                auto g = static_cast<std::uint8_t>(30 * (x - w / 2) + y);
                t.SetPixelBytes(x, y, {g, g, g, 255});
            }
        }
    return t;
}

TEST(TextureCopy, AlphaPackTakesColourFromTheLeftAndOpacityFromTheRightGrey) {
    const Material pack(BlendKind::AlphaPack, "QuildorAlphaPack");
    Texture source = Packed(8, 3);
    Texture out(4, 3);
    out.SetPixelBytes(0, 0, {1, 2, 3, 4}); // every pixel is replaced
    // Read after the write above, so that a rise can come from the copy alone.
    auto version = out.Version();
    ASSERT_TRUE(CopyTexture(source, out, pack));
    EXPECT_GT(out.Version(), version);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            auto g = static_cast<std::uint8_t>(30 * x + y);
            EXPECT_EQ(out.PixelBytes(x, y),
                      (Rgba{static_cast<std::uint8_t>(10 * x), static_cast<std::uint8_t>(10 * y), 7, g}))
                << x << ", " << y;
        }
}

TEST(TextureCopy, OpacityIsTheLumaOfTheRightHalf) {
    const Material pack(BlendKind::AlphaPack);
    struct Case {
        Rgba right;
        std::uint8_t alpha;
    };
    // The primaries weigh differently, and their results add up to white's: 77 + 149 + 29 = 255.
    // The last grey has alpha 0 and still gives 128, so the right half's own alpha plays no part
    // either.
    const Case cases[] = {{{255, 255, 255, 255}, 255}, {{0, 0, 0, 255}, 0},    {{255, 0, 0, 255}, 77},
                          {{0, 255, 0, 255}, 149},     {{0, 0, 255, 255}, 29}, {{128, 128, 128, 0}, 128}};
    for (const Case& c : cases) {
        Texture source(2, 1), out(1, 1);
        source.SetPixelBytes(0, 0, {9, 8, 7, 0}); // the colour half's own alpha plays no part
        source.SetPixelBytes(1, 0, c.right);
        ASSERT_TRUE(CopyTexture(source, out, pack));
        EXPECT_EQ(out.PixelBytes(0, 0), (Rgba{9, 8, 7, c.alpha}))
            << int(c.right[0]) << " " << int(c.right[1]);
    }
}

TEST(TextureCopy, HalvesAreStretchedOverATargetOfAnotherSize) {
    const Material pack(BlendKind::AlphaPack);
    Texture source = Packed(8, 2); // halves of 4 by 2
    Texture out(8, 4);             // twice the half's size: each texel covers 2 by 2
    ASSERT_TRUE(CopyTexture(source, out, pack));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            // Target pixel (5, 3) reads texel (2, 1) of both halves: colour (20, 10, 7) and
            // opacity 30 * 2 + 1 = 61.
            int sx = x / 2, sy = y / 2;
            EXPECT_EQ(out.PixelBytes(x, y),
                      (Rgba{static_cast<std::uint8_t>(10 * sx), static_cast<std::uint8_t>(10 * sy), 7,
                            static_cast<std::uint8_t>(30 * sx + sy)}))
                << x << ", " << y;
        }
    // Shrinking picks the nearest texel centre: 8 columns into 2 take columns 2 and 6 of the
    // whole picture for a plain copy.
    Texture wide(8, 1), small(2, 1);
    // Red holds the column number, so the result names the column picked: (0.5 * 4, 1.5 * 4) gives
    // 2 and 6.
    for (int x = 0; x < 8; ++x) wide.SetPixelBytes(x, 0, {static_cast<std::uint8_t>(x), 0, 0, 255});
    ASSERT_TRUE(CopyTexture(wide, small, *Material::Default()));
    EXPECT_EQ(small.PixelBytes(0, 0)[0], 2);
    EXPECT_EQ(small.PixelBytes(1, 0)[0], 6);
}

TEST(TextureCopy, OtherMaterialsCopyThePictureAsItIs) {
    Texture source = Packed(6, 2), out(6, 2);
    ASSERT_TRUE(CopyTexture(source, out, Material(BlendKind::Additive)));
    EXPECT_EQ(out.Bytes(), source.Bytes());
}

TEST(TextureCopy, NothingToCopyLeavesTheTarget) {
    Texture out(2, 2);
    out.SetPixelBytes(1, 1, {5, 5, 5, 5});
    // Taken before the three refused calls, so one comparison at the end covers them all.
    const auto bytes = out.Bytes();
    Texture released(4, 2);
    released.ReleasePixels();
    EXPECT_FALSE(CopyTexture(released, out, Material(BlendKind::AlphaPack)));
    // One column cannot be split into two halves.
    Texture narrow(1, 2);
    EXPECT_FALSE(CopyTexture(narrow, out, Material(BlendKind::AlphaPack)));
    Texture source = Packed(4, 2);
    // The source and target would do; the material's false is what makes this copy fail.
    EXPECT_FALSE(CopyTexture(source, out, Material(BlendKind::AlphaPack, "QuildorAlphaPack", false)));
    EXPECT_EQ(out.Bytes(), bytes);
}

TEST(TextureCopy, AReleasedTargetGetsStorageBack) {
    Texture source = Packed(4, 2), out(2, 2);
    out.ReleasePixels();
    ASSERT_TRUE(CopyTexture(source, out, Material(BlendKind::AlphaPack)));
    ASSERT_TRUE(out.HasPixels());
    // Texel (1, 1) of the left half is (10, 10, 7), and the grey beside it is 30 + 1 = 31.
    EXPECT_EQ(out.PixelBytes(1, 1), (Rgba{10, 10, 7, 31}));
}

} // namespace
} // namespace Quildor::Engine
