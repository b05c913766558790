#include "engine/gfx/FolderAssetLoader.h"
#include "engine/gfx/TextureCopy.h"
#include "tests/engine/video/VideoFixture.h"

namespace Quildor::Engine {
namespace {

// The end screen's clip: a packed video 1440 by 896 whose pictures are unpacked into a picture
// half as wide, colour from the left, opacity from the grey on the right.
struct AlphaPackClipTest : VideoFixture {
    TexturePtr packed = std::make_shared<Texture>(1440, 896);
    TexturePtr out = std::make_shared<Texture>(720, 896);
};

TEST_F(AlphaPackClipTest, UnpackedPictureHasTheLeftColourAndTheRightOpacity) {
    Write("end-cheer-kitsune.mp4", {.Width = 1440, .Height = 896, .Frames = 3, .FramesPerSecond = 10});
    auto kind = FolderAssetLoader::BuiltInShader("QuildorAlphaPack");
    ASSERT_EQ(kind, BlendKind::AlphaPack);
    const Material alphaPack(*kind, "QuildorAlphaPack");
    player.SetTarget(packed);
    player.SetSource("end-cheer-kitsune.mp4");
    player.Play();
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(PumpUntil([&] { return player.Frame() == k; }));
        ASSERT_TRUE(CopyTexture(*packed, *out, alphaPack));
        const auto colour = Testing::ClipColour(k);
        // Away from the picture's edges and from the seam between opaque and clear rows.
        for (float fx : {0.05f, 0.3f, 0.6f, 0.95f}) {
            for (float fy : {0.05f, 0.3f, 0.7f, 0.95f}) {
                auto p = At(*out, fx, fy);
                for (int c = 0; c < 3; ++c) EXPECT_LE(Near(p[c], colour[c]), 24) << fx << ", " << fy;
                if (fy > 0.5f)
                    EXPECT_GE(p[3], 235) << fx << ", " << fy; // the upper half is opaque
                else
                    EXPECT_LE(p[3], 20) << fx << ", " << fy;
            }
        }
        player.Update(0.1);
    }
    EXPECT_TRUE(errors.empty());
}

} // namespace
} // namespace Quildor::Engine
