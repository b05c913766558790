#include "engine/gfx/Texture.h"

#include <gtest/gtest.h>

namespace Quildor::Engine {
namespace {

TEST(ToByte, ClampsScalesAndRoundsHalfToEven) {
    struct Case {
        float in;
        int out;
    };
    // 0.5 * 255 = 127.5 goes to the even 128; 1.5 / 255 * 255 is 1.5 and goes to 2, 2.5 to 2.
    const Case cases[] = {{0.0f, 0},          {-0.3f, 0},         {1.0f, 255},        {1.25f, 255},
                          {0.5f, 128},        {1.5f / 255.0f, 2}, {2.5f / 255.0f, 2}, {0.2f, 51},
                          {0.7f * 0.55f, 98}, {0.999f, 255}};
    for (const auto& c : cases) EXPECT_EQ(ToByte(c.in), c.out) << "value " << c.in;
    EXPECT_EQ(ToByte(std::nanf("")), 0);
}

TEST(Texture, StoresRowsBottomUpAndCountsChanges) {
    Texture t(3, 2);
    EXPECT_EQ(t.Bytes().size(), 3u * 2u * 4u);
    auto v0 = t.Version();
    t.SetPixel(2, 1, {1, 0.5f, 0, 1});
    EXPECT_GT(t.Version(), v0);
    // Pixel (2, 1) is in the second (upper) row.
    EXPECT_EQ(t.Bytes()[(2 + 1 * 3) * 4 + 1], 128);
    EXPECT_EQ((t.PixelBytes(2, 1)), (std::array<std::uint8_t, 4>{255, 128, 0, 255}));
    // Outside the picture: writes ignored, reads transparent.
    t.SetPixel(3, 0, Color::White());
    t.SetPixel(-1, 0, Color::White());
    EXPECT_EQ((t.PixelBytes(5, 5)), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
}

TEST(Texture, HashFollowsContentAndSize) {
    Texture a(2, 2), b(2, 2), wide(4, 1);
    EXPECT_EQ(a.ContentHash(), b.ContentHash());
    EXPECT_NE(a.ContentHash(), wide.ContentHash()); // same byte count, other shape
    b.SetPixel(1, 1, {0, 0, 0, 0.01f});
    EXPECT_NE(a.ContentHash(), b.ContentHash());
    EXPECT_NE(a.Id(), b.Id());
}

TEST(Texture, ReleasedPixelsReadTransparentAndComeBackOnWrite) {
    Texture t(3, 2);
    t.SetPixelBytes(1, 1, {9, 9, 9, 9});
    auto v = t.Version();
    t.ReleasePixels();
    EXPECT_FALSE(t.HasPixels());
    EXPECT_TRUE(t.Bytes().empty());
    EXPECT_GT(t.Version(), v); // the renderer learns that its copy is stale
    EXPECT_EQ(t.Width(), 3);
    EXPECT_EQ((t.PixelBytes(1, 1)), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
    // A single write brings fresh transparent storage, not the old pixels.
    t.SetPixelBytes(0, 0, {1, 2, 3, 4});
    ASSERT_EQ(t.Bytes().size(), 3u * 2u * 4u);
    EXPECT_EQ((t.PixelBytes(1, 1)), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ((t.PixelBytes(0, 0)), (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
    t.ReleasePixels();
    EXPECT_EQ(t.MutableBytes().size(), 3u * 2u * 4u);
}

TEST(Texture, SwapPixelsExchangesStorageOfTheRightSizeOnly) {
    Texture t(2, 1);
    t.SetPixelBytes(0, 0, {1, 1, 1, 1});
    std::vector<std::uint8_t> frame(8, 200);
    const std::uint8_t* storage = frame.data();
    auto v = t.Version();
    ASSERT_TRUE(t.SwapPixels(frame));
    EXPECT_EQ(t.Bytes().data(), storage); // no copy
    EXPECT_GT(t.Version(), v);
    EXPECT_EQ((t.PixelBytes(1, 0)), (std::array<std::uint8_t, 4>{200, 200, 200, 200}));
    ASSERT_EQ(frame.size(), 8u);
    EXPECT_EQ(frame[0], 1); // the previous pixels
    std::vector<std::uint8_t> wrong(12, 7);
    EXPECT_FALSE(t.SwapPixels(wrong));
    EXPECT_EQ(wrong.size(), 12u);
    EXPECT_EQ((t.PixelBytes(1, 0)), (std::array<std::uint8_t, 4>{200, 200, 200, 200}));
    // Into a released texture: it holds the buffer, which comes back empty.
    t.ReleasePixels();
    std::vector<std::uint8_t> next(8, 50);
    ASSERT_TRUE(t.SwapPixels(next));
    EXPECT_TRUE(next.empty());
    EXPECT_TRUE(t.HasPixels());
}

TEST(Texture, StockWhiteIsOpaqueFourByFour) {
    const auto& w = Texture::White();
    ASSERT_EQ(w->Width(), 4);
    ASSERT_EQ(w->Height(), 4);
    for (auto v : w->Bytes()) EXPECT_EQ(v, 255);
    EXPECT_EQ(w.get(), Texture::White().get());
}

} // namespace
} // namespace Quildor::Engine
