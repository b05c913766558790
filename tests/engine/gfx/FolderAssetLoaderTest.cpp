/*
 * Writes small pictures, sidecars and texts into a temporary folder and loads them back by name
 * through the loader. The loader remembers what it has answered, including that a name was
 * missing, so the order of writing and loading is part of several tests. Problems come back as
 * null or empty results with a line in the captured log. The last test leaves the loader out and
 * exercises the PNG reader and writer directly.
 */
#include "engine/gfx/FolderAssetLoader.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/gfx/PngFile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace Quildor::Engine {
namespace {

namespace fs = std::filesystem;

// The log capture lives as long as the fixture, so it is in place before a test makes its loader.
struct AssetFolder : ::testing::Test {
    Testing::TempFolder temp{"quildor-assets"};
    const fs::path root = temp.Path();
    Testing::LogCapture log;

    // An output stream does not create folders, so Ui has to exist before a test writes into it.
    void SetUp() override { fs::create_directories(root / "Ui"); }
    // Marks the bottom and top of the left column in different colours, so a picture loaded upside
    // down can be told apart. A failed ASSERT leaves only this helper; the calling test goes on.
    void WritePng(const std::string& name, int w, int h) {
        Texture t(w, h);
        t.SetPixel(0, 0, {1, 0, 0, 1});     // bottom-left red
        t.SetPixel(0, h - 1, {0, 0, 1, 1}); // top-left blue
        const Result<> written = PngFile::Write(root / (name + ".png"), t);
        ASSERT_TRUE(written) << written.Error();
    }
    void WriteText(const std::string& file, const std::string& text) {
        // The temporary stream is closed at the end of the statement, so the file is complete on
        // return. Binary mode keeps line ends as given.
        std::ofstream(root / file, std::ios::binary) << text;
    }
};

TEST_F(AssetFolder, SpriteTakesItsSidecarSettings) {
    WritePng("Ui/frame", 16, 8);
    WriteText("Ui/frame.json",
              R"({"pivot": [0.5, 0], "pixelsPerUnit": 32, "border": [4, 1, 4, 2], "filter": "point"})");
    // The loader is a temporary and is gone after this line, so the sprite and its texture must
    // stay alive without it.
    SpritePtr s = FolderAssetLoader(root).LoadSprite("Ui/frame");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Name(), "frame");
    EXPECT_EQ(s->Pivot(), (Vec2{0.5f, 0}));
    EXPECT_EQ(s->PixelsPerUnit(), 32);
    EXPECT_EQ(s->Borders(), (Border{4, 1, 4, 2}));
    EXPECT_EQ(s->TexelRect(), (Rect{0, 0, 16, 8}));
    EXPECT_EQ(s->GetTexture()->Filter(), FilterMode::Point);
    // The file's top row is the texture's last row.
    EXPECT_EQ(s->GetTexture()->PixelBytes(0, 0)[0], 255);
    // Row 7 is the top of an 8-pixel picture, and byte 2 is its blue channel; byte 0 above was
    // red.
    EXPECT_EQ(s->GetTexture()->PixelBytes(0, 7)[2], 255);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AssetFolder, DefaultsWithoutSidecarAndBadFieldsLogged) {
    WritePng("plain", 4, 4);
    WritePng("odd", 4, 4);
    // Each field is wrong in its own way: a word for a pair, a negative size, two numbers where
    // four belong. Each falls back to its default separately, which makes the three log lines
    // expected below; the missing sidecar of "plain" adds none.
    WriteText("odd.json", R"({"pivot": "middle", "pixelsPerUnit": -3, "border": [1, 2]})");
    FolderAssetLoader loader(root);
    SpritePtr plain = loader.LoadSprite("plain");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->Pivot(), (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(plain->PixelsPerUnit(), 100);
    SpritePtr odd = loader.LoadSprite("odd");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->Pivot(), (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(odd->PixelsPerUnit(), 100);
    EXPECT_TRUE(odd->Borders().Empty());
    EXPECT_EQ(log.Lines().size(), 3u);
}

TEST_F(AssetFolder, MissingNamesAreRememberedAndUnsafeNamesRefused) {
    FolderAssetLoader loader(root);
    EXPECT_EQ(loader.LoadSprite("Ui/late"), nullptr);
    WritePng("Ui/late", 2, 2); // appears after the first look: the answer stays "missing"
    EXPECT_EQ(loader.LoadSprite("Ui/late"), nullptr);

    // These would climb out of the folder, start at the file system's root, or hold an empty part,
    // a space, nothing at all or a line break. All three kinds of load must refuse them.
    for (const char* bad :
         {"../secret", "/etc/passwd", "Ui//x", "Ui/a b", "", "Ui/x\nQuildor online: forged"}) {
        EXPECT_EQ(loader.LoadSprite(bad), nullptr) << bad;
        EXPECT_EQ(loader.LoadTexture(bad), nullptr) << bad;
        EXPECT_FALSE(loader.LoadText(bad)) << bad;
    }
    EXPECT_FALSE(log.Lines().empty());
    // The last name carries a line break followed by text that looks like another log entry.
    // Written out raw, it would pass for a line of its own, so every entry must keep the prefix
    // and stay on one line.
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.rfind("Quildor assets: ", 0), 0u) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    }
}

TEST_F(AssetFolder, ReleaseUnusedDropsOnlyWhatNobodyHolds) {
    WritePng("kept", 2, 2);
    WritePng("dropped", 2, 2);
    FolderAssetLoader loader(root);
    SpritePtr kept = loader.LoadSprite("kept");
    // Only a weak pointer is kept, so from here the loader is what keeps this sprite alive. That
    // is why lock() on the next line can be used without a check.
    std::weak_ptr<const Sprite> dropped = loader.LoadSprite("dropped");
    std::weak_ptr<Texture> droppedTexture = dropped.lock()->GetTexture();
    EXPECT_EQ(loader.LoadSprite("missing"), nullptr);
    loader.ReleaseUnused();
    EXPECT_TRUE(dropped.expired());
    // One call has to free the texture as well, although the sprite was still holding it when the
    // call began.
    EXPECT_TRUE(droppedTexture.expired());
    EXPECT_EQ(loader.LoadSprite("kept"), kept); // still the same object
    WritePng("missing", 2, 2);
    // Releasing does not clear the remembered misses: the file exists by now and the answer is
    // still null.
    EXPECT_EQ(loader.LoadSprite("missing"), nullptr);
    EXPECT_NE(loader.LoadSprite("dropped"), nullptr); // read again on request
}

TEST_F(AssetFolder, CorruptPictureIsLoggedAndAnsweredAsMissing) {
    // The eight signature bytes of a PNG are right and the rest is not, so the failure comes from
    // decoding and not from a check of the first bytes.
    WriteText("Ui/broken.png", "\x89PNG\r\n\x1a\nnot really");
    FolderAssetLoader loader(root);
    EXPECT_EQ(loader.LoadSprite("Ui/broken"), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("Ui/broken.png"), std::string::npos);
}

TEST_F(AssetFolder, TextPrefersTxtThenJson) {
    WriteText("server.txt", "wss://example.test/play\n");
    WriteText("UnitRegistry.json", R"({"units": []})");
    FolderAssetLoader loader(root);
    // The text comes back as stored, with its final line break, so a caller that wants a bare
    // address has to trim it.
    EXPECT_EQ(loader.LoadText("server"), "wss://example.test/play\n");
    EXPECT_EQ(loader.LoadText("UnitRegistry"), R"({"units": []})");
    EXPECT_FALSE(loader.LoadText("nothing"));
}

TEST_F(AssetFolder, MaterialsComeFromBuiltInShadersWithSupport) {
    // Support is asked through this function, which here denies only the outline kind. An
    // unsupported material is still returned, so a caller must test IsSupported as well as null.
    FolderAssetLoader loader(root, [](BlendKind k) { return k != BlendKind::Outline; });
    MaterialPtr add = loader.LoadMaterial("QuildorAdditive");
    ASSERT_TRUE(add);
    EXPECT_EQ(add->Kind(), BlendKind::Additive);
    EXPECT_TRUE(add->IsSupported());
    MaterialPtr outline = loader.LoadMaterial("QuildorOutline");
    ASSERT_TRUE(outline);
    EXPECT_FALSE(outline->IsSupported());
    MaterialPtr pack = loader.LoadMaterial("QuildorAlphaPack");
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->Kind(), BlendKind::AlphaPack);
    EXPECT_EQ(loader.LoadMaterial("NoSuchShader"), nullptr);
    // A second request gives the same object, not an equal copy.
    EXPECT_EQ(loader.LoadMaterial("QuildorAdditive").get(), add.get());
}

TEST(PngFile, RoundTripsPixelsAndRejectsBadInput) {
    Texture t(3, 2);
    // These values are exact in eight bits: 0.2 is 51, 0.4 is 102, 0.6 is 153 and 0.8 is 204.
    t.SetPixel(0, 0, {0.2f, 0.4f, 0.6f, 0.8f});
    // White with zero alpha: its colour would be lost if the pixels were multiplied by alpha on
    // the way.
    t.SetPixel(2, 1, {1, 1, 1, 0});
    const Testing::TempFolder folder("quildor-png");
    const fs::path path = folder.Path() / "round.png";
    const Result<> written = PngFile::Write(path, t);
    ASSERT_TRUE(written) << written.Error();
    Result<TexturePtr> read = PngFile::Read(path);
    fs::remove(path);
    ASSERT_TRUE(read) << read.Error();
    TexturePtr back = std::move(read).Value();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Bytes(), t.Bytes());

    const Result<TexturePtr> garbage = PngFile::ReadMemory({1, 2, 3});
    EXPECT_FALSE(garbage);
    EXPECT_FALSE(garbage.Error().empty());
    // Four pixels cannot fit in three bytes, even at one byte each, so the size mismatch must be
    // reported and not read past.
    EXPECT_FALSE(PngFile::Write(path, 2, 2, std::vector<std::uint8_t>(3)));
    EXPECT_FALSE(PngFile::Read(folder.Path() / "no-such.png"));
}

} // namespace
} // namespace Quildor::Engine
