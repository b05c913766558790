/*
 * Plays a packed clip into a texture, unpacks that into a second one, draws both as sprites and
 * reads framebuffer pixels back. The camera maps one world unit to one pixel, so sprite positions
 * and probe points share the same coordinates. For each picture the order matters: wait for it,
 * unpack it, render, probe, and only then move the clock.
 */
#include "engine/gfx/TextureCopy.h"
#include "tests/engine/video/VideoFixture.h"
#include "tests/support/FramebufferProbe.h"
#include "tests/support/OffscreenGl.h"

namespace Quildor::Engine {
namespace {

constexpr int Size = 64;

// The target of a player is an ordinary texture: drawn as a sprite it shows each new picture, and
// so does the picture unpacked from it.
struct VideoSpriteTest : Testing::OffscreenGl<Size, Size, VideoFixture> {
    void SetUp() override {
        OffscreenGl::SetUp();
        // The base SetUp can return without a renderer, and this one would otherwise carry on.
        if (!renderer) return;
        camera.SetViewport(Size, Size);
        // Half of 64 is 32, and the camera sits at (32, 32), so the view spans exactly 0 to 64 on
        // both axes.
        camera.HalfHeight = Size / 2.0f;
        camera.Position = {Size / 2.0f, Size / 2.0f, -10};
        camera.Background = {0, 0, 1, 1};
    }

    void Put(TexturePtr texture, float x, float y) {
        auto& o = scene.Create("video");
        o.SetLocalPosition({x, y, 0});
        o.AddSpriteRenderer().SetSprite(Sprite::Whole(std::move(texture), {0, 0}, 1));
    }
    std::array<std::uint8_t, 4> Px(int x, int y) { return Testing::PixelBytes(*renderer, x, y); }
    static void ExpectNear(std::array<std::uint8_t, 4> got, Testing::Rgb want, const char* where) {
        // Alpha is not compared; 24 leaves room for the codec's error.
        for (int c = 0; c < 3; ++c) EXPECT_LE(Near(got[c], want[c]), 24) << where << " channel " << c;
    }

    Scene scene;
    Camera camera;
};

TEST_F(VideoSpriteTest, SpritesOfTheTargetAndOfItsUnpackedPictureShowEachNewPicture) {
    Write("clip.mp4", {.Width = 64, .Height = 32, .Frames = 3, .FramesPerSecond = 10});
    auto packed = std::make_shared<Texture>(64, 32);
    auto out = std::make_shared<Texture>(32, 32);
    const Material alphaPack(BlendKind::AlphaPack, "QuildorAlphaPack");
    Put(packed, 0, 0); // the lower half of the framebuffer
    Put(out, 0, 32);   // its upper left quarter
    player.SetTarget(packed);
    player.SetSource("clip.mp4");
    player.Play();
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // Pumping does not move the clock, so it waits for decoding without skipping a picture.
        ASSERT_TRUE(PumpUntil([&] { return player.Frame() == k; }));
        ASSERT_TRUE(CopyTexture(*packed, *out, alphaPack));
        renderer->Render(scene, camera);
        ExpectNear(Px(16, 16), Testing::ClipColour(k), "packed colour");
        ExpectNear(Px(48, 26), {255, 255, 255}, "packed grey, upper");
        ExpectNear(Px(48, 6), {0, 0, 0}, "packed grey, lower");
        ExpectNear(Px(16, 58), Testing::ClipColour(k), "unpacked, opaque");
        // This is row 6 of the unpacked picture, in its clear lower half, so the blue background
        // comes through.
        ExpectNear(Px(16, 38), {0, 0, 255}, "unpacked, clear: the background shows");
        // At 10 pictures a second, 0.1 makes just the next one due.
        player.Update(0.1);
    }
}

} // namespace
} // namespace Quildor::Engine
