#include "engine/gfx/GlRenderer.h"

#include <filesystem>
#include <numbers>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/gfx/PngFile.h"
#include "engine/gfx/TextureCopy.h"
#include "tests/support/FramebufferProbe.h"
#include "tests/support/OffscreenGl.h"

namespace Quildor::Engine {
namespace {

using Rgba = std::array<std::uint8_t, 4>;
constexpr int Size = 64;
const Rgba Bg{0, 0, 0, 255}, Red{255, 0, 0, 255}, Green{0, 255, 0, 255}, Blue{0, 0, 255, 255},
    White{255, 255, 255, 255};

// A point-filtered strip of texels, one per colour, left to right.
TexturePtr Strip(std::initializer_list<Rgba> texels) {
    auto t = std::make_shared<Texture>(static_cast<int>(texels.size()), 1, FilterMode::Point);
    int x = 0;
    for (const Rgba& c : texels) t->SetPixelBytes(x++, 0, c);
    return t;
}

// One world unit is one pixel and world (0, 0) is the bottom-left corner of the framebuffer.
struct Offscreen : Testing::OffscreenGl<Size, Size> {
    void SetUp() override {
        OffscreenGl::SetUp();
        if (!renderer) return;
        camera.SetViewport(Size, Size);
        camera.HalfHeight = Size / 2.0f;
        camera.Position = {Size / 2.0f, Size / 2.0f, -10};
    }

    Scene scene;
    Camera camera;

    // A sprite renderer at (x, y) showing sprite s (pivot and size in pixels as the sprite says).
    SpriteRenderer& Put(SpritePtr s, float x, float y, int order = 0, Vec2 scale = {1, 1}) {
        auto& o = scene.Create("s");
        o.SetLocalPosition({x, y, 0});
        o.SetLocalScale({scale.x, scale.y, 1});
        auto& r = o.AddSpriteRenderer();
        r.SetSprite(std::move(s));
        r.SortingOrder = order;
        return r;
    }
    static SpritePtr Square() { return Sprite::Whole(Texture::White(), {0, 0}, 4); } // one unit
    Rgba Px(int x, int y) { return Testing::PixelBytes(*renderer, x, y); }
    void Draw() { renderer->Render(scene, camera); }
};

TEST_F(Offscreen, LaterOrderDrawsOnTopAndTiesFollowCreation) {
    Put(Square(), 10, 10, 5, {10, 10}).Tint = {1, 0, 0, 1};
    Put(Square(), 12, 12, 0, {10, 10}).Tint = {0, 1, 0, 1}; // below the red one
    Put(Square(), 40, 40, 3, {10, 10}).Tint = {0, 0, 1, 1};
    Put(Square(), 42, 42, 3, {10, 10}).Tint = {1, 1, 1, 1}; // same order, made later: on top
    Draw();
    EXPECT_EQ(Px(15, 15), Red);
    EXPECT_EQ(Px(21, 21), Green);
    EXPECT_EQ(Px(45, 45), White);
    EXPECT_EQ(Px(41, 41), Blue);
    EXPECT_EQ(Px(60, 5), Bg);
}

TEST_F(Offscreen, TintMultipliesAndAdditiveSums) {
    Put(Square(), 0, 0, 0, {8, 8}).Tint = {0.5f, 0.25f, 1, 1};
    auto additive = std::make_shared<const Material>(BlendKind::Additive, "QuildorAdditive");
    for (int i = 0; i < 2; ++i) {
        auto& r = Put(Square(), 20, 0, i, {8, 8});
        r.Tint = {0.25f, 0.25f, 0.25f, 1};
        r.SetMaterial(additive);
    }
    auto& half = Put(Square(), 40, 0, 0, {8, 8});
    half.Tint = {1, 1, 1, 0.5f};
    half.SetMaterial(additive);
    Draw();
    EXPECT_EQ(Px(4, 4), (Rgba{128, 64, 255, 255}));
    EXPECT_EQ(Px(24, 4), (Rgba{128, 128, 128, 255})); // 64 + 64: the colour adds, never covers
    Rgba h = Px(44, 4);                               // colour times alpha
    EXPECT_NEAR(h[0], 128, 1);
    EXPECT_EQ(h[3], 255);
}

TEST_F(Offscreen, FlashPaintsTheShapeInTheTint) {
    auto shape = Strip({{0, 0, 255, 255}, {0, 0, 255, 0}}); // opaque left, clear right
    auto& r = Put(Sprite::Whole(shape, {0, 0}, 1), 10, 10, 0, {8, 8});
    r.Tint = {1, 0.5f, 0, 1};
    r.SetMaterial(std::make_shared<const Material>(BlendKind::Flash, "QuildorFlash"));
    Draw();
    EXPECT_EQ(Px(14, 14), (Rgba{255, 128, 0, 255}));
    EXPECT_EQ(Px(22, 14), Bg);
}

TEST_F(Offscreen, SlicedEndsKeepTheirWidth) {
    // Two red texels on the left, four green, two blue on the right; borders of two texels.
    auto tex = Strip({Red, Red, Green, Green, Green, Green, Blue, Blue});
    auto sprite = std::make_shared<const Sprite>(tex, Rect{0, 0, 8, 1}, Vec2{0, 0}, 1.0f, Border{2, 0, 2, 0});
    auto& r = Put(sprite, 0, 20);
    r.Mode = DrawMode::Sliced;
    r.SetSize({40, 4});
    Draw();
    struct Case {
        int x;
        Rgba c;
    };
    for (auto [x, c] : {Case{0, Red}, Case{1, Red}, Case{2, Green}, Case{20, Green}, Case{37, Green},
                        Case{38, Blue}, Case{39, Blue}, Case{40, Bg}})
        EXPECT_EQ(Px(x, 22), c) << "x " << x;
}

TEST_F(Offscreen, TiledRepeatsAndCropsTheLastTile) {
    auto& r = Put(Sprite::Whole(Strip({Red, Green, Blue, White}), {0, 0}, 1), 0, 0);
    r.Mode = DrawMode::Tiled;
    r.SetSize({10, 3});
    Draw();
    const Rgba expected[11] = {Red, Green, Blue, White, Red, Green, Blue, White, Red, Green, Bg};
    for (int x = 0; x < 11; ++x) EXPECT_EQ(Px(x, 1), expected[x]) << "x " << x;
    EXPECT_EQ(Px(0, 3), Bg);
}

TEST_F(Offscreen, FlipsMirrorAboutThePivotAndRotationTurns) {
    auto strip = Sprite::Whole(Strip({Red, Green, Blue, White}), {0, 0}, 1);
    auto& r = Put(strip, 8, 0, 0, {1, 2});
    r.FlipX = true; // now covers x 4..8, white first
    auto& turned = Put(strip, 20.0f, 10.0f, 0, {1, 1});
    turned.Object().SetLocalRotation(std::numbers::pi_v<float> / 2); // a quarter turn: up the y axis
    Draw();
    const Rgba flipped[4] = {White, Blue, Green, Red};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Px(4 + i, 1), flipped[i]) << "x " << 4 + i;
    EXPECT_EQ(Px(19, 10), Red);
    EXPECT_EQ(Px(19, 13), White);
    EXPECT_EQ(Px(8, 1), Bg);
}

TEST_F(Offscreen, CameraMovesAndZoomsTheView) {
    Put(Square(), 0, 0).Tint = {1, 0, 0, 1}; // the unit square at the world origin
    camera.Position = {2, 2, -10};
    camera.HalfHeight = 4; // 8 units on 64 pixels: 8 pixels a unit
    camera.Background = {0, 0, 1, 1};
    Draw();
    // The origin is 2 units left and below the centre: pixels 16..24 on both axes.
    EXPECT_EQ(Px(16, 16), Red);
    EXPECT_EQ(Px(23, 23), Red);
    EXPECT_EQ(Px(15, 20), Blue);
    EXPECT_EQ(Px(24, 20), Blue);
    Vec3 w = camera.ScreenToWorld({20, 20});
    EXPECT_NEAR(w.x, 0.5f, 1e-5f);
    EXPECT_NEAR(w.y, 0.5f, 1e-5f);
}

TEST_F(Offscreen, OutlineSurroundsTheShapeAndFallsBackWhenUnsupported) {
    auto tex = std::make_shared<Texture>(16, 16, FilterMode::Point);
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x) tex->SetPixelBytes(x, y, White);
    auto outline = std::make_shared<Material>(BlendKind::Outline, "QuildorOutline");
    outline->OutlineColor = {1, 0, 0, 1};
    outline->OutlineWidth = 1;
    Put(Sprite::Whole(tex, {0, 0}, 1), 0, 0).SetMaterial(outline);
    auto unsupported = std::make_shared<const Material>(BlendKind::Outline, "QuildorOutline", false);
    Put(Sprite::Whole(tex, {0, 0}, 1), 32, 0).SetMaterial(unsupported);
    Draw();
    EXPECT_EQ(Px(8, 8), White);
    EXPECT_EQ(Px(3, 8), Red); // one texel outside the shape
    EXPECT_EQ(Px(1, 8), Bg);  // beyond the outline's width
    EXPECT_EQ(Px(35, 8), Bg); // drawn as a plain sprite
    EXPECT_EQ(Px(40, 8), White);
}

TEST_F(Offscreen, ChangedTexturesAreUploadedAgainAndBatchesShareDrawCalls) {
    auto tex = Strip({Red});
    for (int i = 0; i < 50; ++i) Put(Sprite::Whole(tex, {0, 0}, 1), static_cast<float>(i % 8), 30);
    Draw();
    EXPECT_EQ(Px(0, 30), Red);
    EXPECT_EQ(renderer->LastFrame().DrawCalls, 1);
    EXPECT_EQ(renderer->LastFrame().Quads, 50);
    EXPECT_EQ(renderer->LastFrame().Uploads, 1);

    tex->SetPixelBytes(0, 0, Green);
    Draw();
    EXPECT_EQ(Px(0, 30), Green);
    EXPECT_EQ(renderer->LastFrame().Uploads, 1);
    Draw();
    EXPECT_EQ(renderer->LastFrame().Uploads, 0);

    // Alternating textures at alternating orders cannot share a call.
    auto other = Strip({Blue});
    Put(Sprite::Whole(other, {0, 0}, 1), 20, 20, 100);
    Put(Sprite::Whole(tex, {0, 0}, 1), 21, 20, 101);
    Draw();
    EXPECT_EQ(renderer->LastFrame().DrawCalls, 3);
}

TEST_F(Offscreen, DriverMemoryOfDroppedTexturesIsGivenBack) {
    auto& r = Put(Sprite::Whole(std::make_shared<Texture>(32, 32), {0, 0}, 1), 0, 0);
    for (int frame = 0; frame < 130; ++frame) Draw(); // earlier tests' textures are swept first
    std::size_t held = renderer->LastFrame().TextureBytes;
    EXPECT_GE(held, 32u * 32u * 4u);
    r.SetSprite(nullptr); // the last reference to the texture goes
    for (int frame = 0; frame < 130; ++frame) Draw();
    EXPECT_EQ(renderer->LastFrame().TextureBytes, held - 32u * 32u * 4u);
}

TEST_F(Offscreen, ReleasedPixelsDrawNothingAndTheDriverCopyGoesAtOnce) {
    auto texture = std::make_shared<Texture>(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) texture->SetPixelBytes(x, y, Red);
    Put(Sprite::Whole(texture, {0, 0}, 1), 0, 0);
    for (int frame = 0; frame < 130; ++frame) Draw(); // earlier tests' textures are swept first
    std::size_t held = renderer->LastFrame().TextureBytes;
    EXPECT_EQ(Px(5, 5), Red);
    texture->ReleasePixels();
    Draw();
    EXPECT_EQ(renderer->LastFrame().TextureBytes, held - 32u * 32u * 4u);
    EXPECT_EQ(renderer->LastFrame().DrawCalls, 0);
    EXPECT_EQ(Px(5, 5), Bg);
    texture->SetPixelBytes(5, 5, Green); // storage comes back, transparent but for this texel
    Draw();
    EXPECT_EQ(renderer->LastFrame().TextureBytes, held);
    EXPECT_EQ(Px(5, 5), Green);
    EXPECT_EQ(Px(6, 6), Bg);
}

TEST_F(Offscreen, AlphaPackDrawsTheLeftColourWithTheRightGreyAsOpacity) {
    // Colours red and blue on the left, greys full and half on the right: the sprite shows red
    // over its left half and half-strength blue over its right half, as the CPU unpack says.
    TexturePtr packed = Strip({Red, Blue, White, {128, 128, 128, 255}});
    const Material pack(BlendKind::AlphaPack, "QuildorAlphaPack");
    Put(Sprite::Whole(packed, {0, 0}, 1), 0, 0, 0, {4, 8})
        .SetMaterial(std::make_shared<const Material>(pack));
    Draw();
    Texture unpacked(16, 8);
    ASSERT_TRUE(CopyTexture(*packed, unpacked, pack));
    for (int x : {1, 6, 9, 14}) {
        auto want = unpacked.PixelBytes(x, 4);
        auto got = Px(x, 4);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(got[c], want[c] * want[3] / 255.0, 1.5) << x << " channel " << c;
    }
    EXPECT_EQ(Px(1, 4), Red);
    EXPECT_NEAR(Px(14, 4)[2], 128, 1.5);
}

// A quad over the rectangle in framebuffer pixels (the projection of Begin below is one unit a
// pixel from the bottom-left corner), in the colour.
std::vector<SpriteVertex> Quad(float x0, float y0, float x1, float y1, Rgba c = White) {
    return {{x0, y0, 0.5f, 0.5f, c[0], c[1], c[2], c[3]},
            {x1, y0, 0.5f, 0.5f, c[0], c[1], c[2], c[3]},
            {x1, y1, 0.5f, 0.5f, c[0], c[1], c[2], c[3]},
            {x0, y1, 0.5f, 0.5f, c[0], c[1], c[2], c[3]}};
}

TEST_F(Offscreen, NestedClipsNarrowAndPopsWidenTheDrawingAgain) {
    const Affine2 pixels{2.0f / Size, 0, 0, 2.0f / Size, -1, -1};
    auto left = Quad(0, 0, 32, 64), top = Quad(0, 32, 64, 64);
    auto everything = [&](Rgba c) {
        auto q = Quad(0, 0, 64, 64, c);
        renderer->Submit(Texture::White(), *Material::Default(), q.data(), q.size());
    };
    renderer->Begin(pixels, Size, Size, Color{0, 0, 0, 1});
    renderer->PushClip(left.data(), left.size());
    renderer->PushClip(top.data(), top.size());
    EXPECT_EQ(renderer->ClipDepth(), 2);
    everything(Red); // only where both clips cover: the top-left quarter
    renderer->PopClip(top.data(), top.size());
    everything(Green); // the left half once more
    renderer->PopClip(left.data(), left.size());
    EXPECT_EQ(renderer->ClipDepth(), 0);
    auto corner = Quad(48, 0, 64, 16, Blue); // no clip any more
    renderer->Submit(Texture::White(), *Material::Default(), corner.data(), corner.size());
    renderer->End();
    EXPECT_EQ(Px(8, 56), Green) << "top left: red, then green over it";
    EXPECT_EQ(Px(8, 8), Green) << "bottom left";
    EXPECT_EQ(Px(40, 56), Bg) << "top right: outside the first clip";
    EXPECT_EQ(Px(56, 8), Blue);

    // A later frame starts without clips, whatever the stencil held.
    renderer->Begin(pixels, Size, Size, Color{0, 0, 0, 1});
    renderer->PushClip(left.data(), left.size());
    renderer->End();
    renderer->Begin(pixels, Size, Size, Color{0, 0, 0, 1});
    everything(Red);
    renderer->End();
    EXPECT_EQ(Px(56, 56), Red);
}

TEST_F(Offscreen, ScreenshotIsThePngOfTheFramebuffer) {
    Put(Square(), 0, 0, 0, {5, 3}).Tint = {0, 1, 0, 1};
    camera.Background = {0.2f, 0.4f, 0.6f, 1};
    Draw();
    auto path =
        std::filesystem::temp_directory_path() / ("quildor-shot-" + std::to_string(::getpid()) + ".png");
    const Result<> saved = renderer->SaveScreenshot(path, Size, Size);
    ASSERT_TRUE(saved) << saved.Error();
    Result<TexturePtr> read = PngFile::Read(path);
    std::filesystem::remove(path);
    ASSERT_TRUE(read) << read.Error();
    TexturePtr shot = std::move(read).Value();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->Bytes(), renderer->ReadPixels(0, 0, Size, Size));
    EXPECT_EQ(shot->PixelBytes(0, 0), Green);
    EXPECT_EQ(shot->PixelBytes(63, 63), (Rgba{51, 102, 153, 255}));
    EXPECT_FALSE(renderer->SaveScreenshot("/nonexistent-dir/x.png", Size, Size));
}

} // namespace
} // namespace Quildor::Engine
