/*
 * Runs the unit art loader on real files: a painted PNG sheet and JSON in a temporary folder, read
 * back as units, clips, sprites and a registry. The fixture paints the sheet first; each test then
 * writes its JSON, loads it and compares texel rectangles, defaults and log lines. Bad input
 * should cost only the field, clip or entry that holds it, or the whole file when the JSON cannot
 * be parsed, and leave a log line. UnitLibrary is static state shared by the tests, so the fixture
 * resets it before and after each one.
 */
#include "render/UnitArtFolder.h"

#include <fstream>

#include <gtest/gtest.h>

#include "engine/gfx/PngFile.h"
#include "render/UnitLibrary.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace Quildor::Art {
namespace {

using Rgba = std::array<std::uint8_t, 4>;
namespace fs = std::filesystem;

// The colour painted into cell n of the fixture sheet.
Rgba CellColour(int n) {
    // Red runs from 10 at cell 0 to 150 at cell 7 and green from 200 to 60, so both fit a byte and
    // one texel tells which cell it came from.
    return {static_cast<std::uint8_t>(20 * n + 10), static_cast<std::uint8_t>(200 - 20 * n), 90, 255};
}

// A temporary resource folder with a painted sheet of 4 by 2 cells of 16 pixels, numbered left to
// right from the top row, and the JSON files each test writes.
struct ArtFolder : ::testing::Test {
    Testing::TempFolder temp{"quildor-unit-art"};
    // Initialised from temp, so it must stay declared after it: members are built in declaration
    // order.
    const fs::path root = temp.Path();
    Testing::LogCapture log;

    void SetUp() override {
        fs::create_directories(root / "Units");
        fs::create_directories(root / "UnitSheets");
        Engine::Texture sheet(64, 32);
        // Cells count down from the top row but texel y counts up from the bottom, hence the 31
        // minus. Cell 5 has column 1 and row 1, so it fills x 16 to 31 and y 15 down to 0.
        for (int n = 0; n < 8; ++n)
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    sheet.SetPixelBytes((n % 4) * 16 + x, 31 - (n / 4) * 16 - y, CellColour(n));
        const Engine::Result<> written = Engine::PngFile::Write(root / "UnitSheets/body.png", sheet);
        ASSERT_TRUE(written) << written.Error();
        UnitLibrary::Reset();
    }
    void TearDown() override { UnitLibrary::Reset(); }
    void Write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is written out
        // before a loader opens the file. It does not create folders: a name under Units relies on
        // SetUp.
        std::ofstream(root / (name + ".json")) << text;
    }
    bool Logged(const std::string& part) const { return log.Contains(part); }
};

// A JSON member without outer braces or a trailing comma, so each test can paste it among others
// and must supply the commas itself.
const char* Sheets = R"("sheets": {"body": {"texture": "UnitSheets/body", "cell": [16, 16],
                                             "pivot": [0.5, 0.1], "pixelsPerUnit": 32}})";

TEST_F(ArtFolder, ReadsAUnitWithItsClipsCutFromTheSheet) {
    // Sprites are listed direction by direction, so attack, with 2 frames in 5 directions, needs
    // 10 entries. An entry's index is direction * frames + frame: direction 1, frame 0 is entry 2,
    // the one named wide.
    Write("Units/oni", std::string(R"({"id": "oni", "tiles": 1.5, "layer": "air", "fly": 0.8,
        "building": false, "periodTicks": 24, "hitTick": 10, )") +
                           Sheets + R"(,
        "clips": [
          {"name": "idle", "frames": 1, "duration": 0.5, "loop": true, "sheet": "body",
           "sprites": [0, 1, 2, 3, 4]},
          {"name": "attack", "frames": 2, "duration": 0.4, "hitFrame": 1,
           "sprites": [{"sheet": "body", "cell": 7}, {"sheet": "body", "cell": 6},
                       {"sheet": "body", "rect": [0, 0, 32, 16], "pivot": [0, 0], "name": "wide"},
                       {"sheet": "body", "cell": 0}, {"sheet": "body", "cell": 1}, {"sheet": "body", "cell": 2},
                       {"sheet": "body", "cell": 3}, {"sheet": "body", "cell": 4}, {"sheet": "body", "cell": 5},
                       {"sheet": "body", "cell": 5}]}]})");
    UnitArtFolder folder(root);
    UnitArtPtr art = folder.Load("oni");
    ASSERT_TRUE(art);
    // front() would be undefined on an empty list, but the message is evaluated only when the
    // expectation fails, and then there is a line.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    EXPECT_EQ(art->id, "oni");
    EXPECT_FLOAT_EQ(art->tiles, 1.5f);
    EXPECT_TRUE(art->IsAir());
    EXPECT_FLOAT_EQ(art->fly, 0.8f);
    EXPECT_EQ(art->periodTicks, 24);
    EXPECT_EQ(art->hitTick, 10);
    ASSERT_EQ(art->clips.size(), 2u);
    const ClipArt& idle = *art->Get("idle");
    EXPECT_TRUE(idle.loop);
    EXPECT_EQ(idle.hitFrame, -1);
    // Cell 5 is the second cell of the bottom row: texels x 16..32, y 0..16.
    const auto& s = idle.Frame(4, 0);
    // Direction 4 holds cell 4: column 0 of the bottom row, so x 0 and y 0. Direction 1 holds cell
    // 1 in the top row, so its y is 16.
    EXPECT_EQ(s->TexelRect(), (Engine::Rect{0, 0, 16, 16}));
    EXPECT_EQ(idle.Frame(1, 0)->TexelRect(), (Engine::Rect{16, 16, 16, 16}));
    EXPECT_EQ(s->Pivot(), (Engine::Vec2{0.5f, 0.1f}));
    EXPECT_EQ(s->PixelsPerUnit(), 32);
    for (int d = 0; d < 5; ++d) {
        const auto& f = idle.Frame(d, 0);
        // Idle lists cells 0 to 4 in order, so the direction is also the cell number. A sheet read
        // upside down would show cell 4's colour for direction 0.
        EXPECT_EQ(f->GetTexture()->PixelBytes(static_cast<int>(f->TexelRect().x) + 3,
                                              static_cast<int>(f->TexelRect().y) + 3),
                  CellColour(d))
            << d;
    }
    const ClipArt& attack = *art->Get("attack");
    EXPECT_EQ(attack.hitFrame, 1);
    EXPECT_EQ(attack.Frame(0, 0)->TexelRect(), (Engine::Rect{48, 0, 16, 16}));
    EXPECT_EQ(attack.Frame(1, 0)->Name(), "wide");
    // A rect is taken in bottom-up texels as written, with no flip, and its own pivot replaces the
    // sheet's.
    EXPECT_EQ(attack.Frame(1, 0)->TexelRect(), (Engine::Rect{0, 0, 32, 16}));
    EXPECT_EQ(attack.Frame(1, 0)->Pivot(), (Engine::Vec2{0, 0}));
    EXPECT_EQ(attack.Frame(0, 0)->GetTexture(), idle.Frame(0, 0)->GetTexture()); // one sheet, read once
}

TEST_F(ArtFolder, DisagreeingClipsAreDroppedWithALogLine) {
    struct Case {
        const char* clip;
        const char* logged;
    };
    // Two frames need 10 sprites, not 5. Zero frames would agree with an empty sprite list, so the
    // count needs its own check, and 1e12 is beyond a 32-bit int. Cell 8 is one past the last, 7,
    // and the rectangle at x 60 ends at 76 on a sheet 64 wide.
    const Case cases[] = {
        {R"({"name": "walk", "frames": 2, "duration": 0.5, "sheet": "body", "sprites": [0, 1, 2, 3, 4]})",
         "clip \"walk\" dropped: 5 sprites for 2 frames"},
        {R"({"name": "walk", "frames": 1, "duration": 0, "sheet": "body", "sprites": [0, 1, 2, 3, 4]})",
         "clip \"walk\" dropped: its duration"},
        {R"({"name": "walk", "frames": 1, "duration": -1, "sheet": "body", "sprites": [0, 1, 2, 3, 4]})",
         "clip \"walk\" dropped: its duration"},
        {R"({"name": "walk", "frames": 0, "duration": 1, "sheet": "body", "sprites": []})",
         "clip \"walk\" dropped: its frame count"},
        {R"({"name": "walk", "frames": 1e12, "duration": 1, "sheet": "body", "sprites": []})",
         "clip \"walk\" dropped: its frame count"},
        {R"({"name": "walk", "frames": 1, "duration": 1, "sheet": "body", "sprites": [0, 1, 2, 3, 8]})",
         "clip \"walk\" dropped: sprite 4 is a cell outside sheet \"body\" (8 cells)"},
        {R"({"name": "walk", "frames": 1, "duration": 1, "sheet": "body", "sprites": [0, 1, 2, 3, -1]})",
         "sprite 4 is a cell outside"},
        {R"({"name": "walk", "frames": 1, "duration": 1, "sheet": "cape", "sprites": [0, 1, 2, 3, 4]})",
         "sprite 0 is the unusable sheet \"cape\""},
        {R"({"name": "walk", "frames": 1, "duration": 1, "sprites": [0, 1, 2, 3, 4]})",
         "sprite 0 is a sprite with no sheet"},
        {R"({"name": "walk", "frames": 1, "duration": 1, "sheet": "body",
             "sprites": [0, 1, 2, 3, {"rect": [60, 0, 16, 16]}]})",
         "sprite 4 is a rectangle outside sheet \"body\""},
        {R"({"name": "walk", "frames": 1, "duration": 1, "sheet": "body", "sprites": [0, 1, 2, 3, "x"]})",
         "neither a cell number nor an object"},
        {R"({"frames": 1, "duration": 1, "sheet": "body", "sprites": [0, 1, 2, 3, 4]})",
         "clip 1 dropped: it has no name"},
    };
    for (const auto& c : cases) {
        log.Clear();
        // A good idle comes first, to show that the loss stops at the bad clip. Clips count from
        // 0, so the nameless one is reported as clip 1.
        Write("Units/kappa", std::string("{") + Sheets + R"(, "clips": [
            {"name": "idle", "frames": 1, "duration": 0.5, "sheet": "body", "sprites": [0, 1, 2, 3, 4]}, )" +
                                 c.clip + "]}");
        UnitArtPtr art = UnitArtFolder(root).Load("kappa");
        ASSERT_TRUE(art) << c.clip;
        EXPECT_EQ(art->id, "kappa"); // named by its resource when the file does not say
        ASSERT_EQ(art->clips.size(), 1u) << c.clip;
        EXPECT_EQ(art->clips[0].name, "idle");
        ASSERT_EQ(log.Lines().size(), 1u) << c.clip;
        EXPECT_EQ(log.Lines()[0].rfind("Quildor art: Units/kappa: ", 0), 0u) << log.Lines()[0];
        EXPECT_TRUE(Logged(c.logged)) << log.Lines()[0];
    }
}

TEST_F(ArtFolder, BadValuesAndFilesAreLoggedAndSkipped) {
    // Each field has a wrong type or range, and each sheet fails in its own way: no such file, a
    // name that climbs out of the folder, a cell of zero width. The unit still loads, with
    // defaults for the refused values.
    Write("Units/tengu", R"({"tiles": "big", "fly": -2, "periodTicks": 1.5, "layer": 3,
                             "sheets": {"a": {"texture": "UnitSheets/none"}, "b": {"texture": "../x"},
                                        "c": {"texture": "UnitSheets/body", "cell": [0, 16]}},
                             "clips": {}})");
    UnitArtPtr art = UnitArtFolder(root).Load("tengu");
    ASSERT_TRUE(art);
    EXPECT_FLOAT_EQ(art->tiles, 1.2f);
    EXPECT_EQ(art->fly, 0);
    EXPECT_EQ(art->periodTicks, 0);
    EXPECT_EQ(art->layer, "ground");
    EXPECT_TRUE(art->clips.empty());
    for (const char* part :
         {"\"tiles\" should be", "\"fly\" should be", "\"periodTicks\" should be", "\"layer\" should be",
          "texture \"UnitSheets/none\" is missing", "refused the texture name \"../x\"", "\"cell\" should be",
          "\"clips\" should be"})
        EXPECT_TRUE(Logged(part)) << part;

    log.Clear();
    Write("Units/broken", "{\"clips\": [");
    EXPECT_EQ(UnitArtFolder(root).Load("broken"), nullptr);
    EXPECT_TRUE(Logged("Quildor art: Units/broken: unreadable, skipped"));
    log.Clear();
    EXPECT_EQ(UnitArtFolder(root).Load("missing"), nullptr); // missing is not an error
    EXPECT_TRUE(log.Lines().empty());
    // Null alone would look the same as a missing unit; the log, empty until now, is what shows
    // the name was refused.
    EXPECT_EQ(UnitArtFolder(root).Load("../Units/oni"), nullptr);
    EXPECT_TRUE(Logged("refused the unsafe resource name"));
}

TEST_F(ArtFolder, RegistryHoldsIdsInlineUnitsEffectsAndFlipbooks) {
    // Good and bad entries are mixed in each list to show that the good ones survive. Entries
    // without a name are reported by index, so the nameless effect is effect 1.
    Write("UnitRegistry", std::string(R"({"unitIds": ["oni", "ghost", 7], )") + Sheets + R"(,
        "units": [{"id": "nue", "clips": [{"name": "hover", "frames": 1, "duration": 1, "sheet": "body",
                                            "sprites": [4, 5, 6, 7, 0]}]},
                  {"tiles": 2}],
        "effects": [{"name": "impact-star", "sheet": "body", "cell": 2}, {"sheet": "body", "cell": 1},
                    {"name": "embers", "sheet": "body", "cell": 99}],
        "flipbooks": [{"name": "burst", "sheet": "body", "frames": [0, 1, 2], "fps": 12, "additive": true},
                      {"name": "bad", "sheet": "body", "frames": [0, 42]},
                      {"name": "slow", "sheet": "body", "frames": [3], "fps": 0}]})");
    Write("Units/oni", std::string("{") + Sheets + "}");
    UnitArtFolder folder(root);
    auto registry = folder.LoadRegistry();
    ASSERT_TRUE(registry);
    EXPECT_EQ(registry->unitIds, (std::vector<std::string>{"oni", "ghost"}));
    ASSERT_EQ(registry->units.size(), 1u);
    EXPECT_EQ(registry->units[0]->Get("hover")->Frame(0, 0)->TexelRect(), (Engine::Rect{0, 0, 16, 16}));
    ASSERT_TRUE(registry->Effect("impact-star"));
    EXPECT_EQ(registry->Effect("impact-star")->TexelRect(), (Engine::Rect{32, 16, 16, 16}));
    EXPECT_EQ(registry->effects.size(), 1u);
    ASSERT_EQ(registry->flipbooks.size(), 2u);
    EXPECT_EQ(registry->flipbooks[0].name, "burst");
    EXPECT_EQ(registry->flipbooks[0].frames.size(), 3u);
    EXPECT_FLOAT_EQ(registry->flipbooks[0].fps, 12);
    EXPECT_TRUE(registry->flipbooks[0].additive);
    // The bad flipbook is gone, so index 1 is slow, kept with 24 frames a second in place of the
    // refused 0.
    EXPECT_FLOAT_EQ(registry->flipbooks[1].fps, 24);
    for (const char* part :
         {"a unit id that is not a name", "a unit without an id", "effect 1 skipped",
          "effect \"embers\" skipped", "flipbook \"bad\" dropped: frame 1", "\"fps\" should be"})
        EXPECT_TRUE(Logged(part)) << part;

    auto all = registry->LoadAll(folder);
    EXPECT_EQ(all, registry->units); // the inline units win
    // With no inline units left, LoadAll goes through unitIds: oni loads and ghost, which has no
    // file, is left out.
    registry->units.clear();
    all = registry->LoadAll(folder);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->id, "oni");
}

TEST_F(ArtFolder, LibraryPrefetchesFromTheFolderInTheBackground) {
    Write("Units/kitsune", std::string("{") + Sheets + R"(, "clips": [
        {"name": "idle", "frames": 1, "duration": 0.5, "sheet": "body", "sprites": [0, 1, 2, 3, 4]}]})");
    UnitLibrary::SetSource(std::make_shared<UnitArtFolder>(root));
    UnitLibrary::Prefetch("kitsune");
    UnitLibrary::Prefetch("tanuki"); // missing: the background load finds nothing
    // Holds only if a load counts as under way until Get collects it, even when the background
    // work has already ended.
    EXPECT_TRUE(UnitLibrary::IsLoading("kitsune"));
    UnitArtPtr art = UnitLibrary::Get("kitsune");
    ASSERT_TRUE(art);
    EXPECT_EQ(art->Get("idle")->Frame(3, 0)->TexelRect(), (Engine::Rect{48, 16, 16, 16}));
    EXPECT_EQ(UnitLibrary::Get("tanuki"), nullptr);
    EXPECT_FALSE(UnitLibrary::IsLoading("tanuki"));
}

} // namespace
} // namespace Quildor::Art
