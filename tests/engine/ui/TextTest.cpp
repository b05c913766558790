#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>

#include <gtest/gtest.h>

#include "engine/ui/FreeTypeText.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextLayout.h"

namespace Quildor::Engine::Ui {
namespace {

const std::filesystem::path Dejavu = Font::StockFolder() / "DejaVuSans.ttf";

// The width FreeType itself gives a line: unhinted advances at the size, plus the kerning of each
// neighbouring pair, unfitted (FreeType's own arithmetic, not the toolkit's).
struct FreeTypeWidth {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    explicit FreeTypeWidth(const std::filesystem::path& path) {
        FT_Init_FreeType(&lib);
        if (FT_New_Face(lib, path.c_str(), 0, &face) != 0) face = nullptr;
    }
    ~FreeTypeWidth() {
        if (face) FT_Done_Face(face);
        FT_Done_FreeType(lib);
    }
    double Advance(char32_t c, float size) {
        FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(size * 64), 72, 72);
        FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_NO_HINTING);
        return face->glyph->linearHoriAdvance / 65536.0;
    }
    double Line(std::u32string_view s, float size, float spacing) {
        double w = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            w += Advance(s[i], size);
            if (i + 1 < s.size()) {
                FT_Vector k{0, 0};
                FT_Get_Kerning(face, FT_Get_Char_Index(face, s[i]), FT_Get_Char_Index(face, s[i + 1]),
                               FT_KERNING_UNFITTED, &k);
                w += k.x / 64.0 + spacing;
            }
        }
        return w;
    }
};

struct TextTest : ::testing::Test {
    FreeTypeText text;
    void SetUp() override {
        if (!text.HasStockFont()) GTEST_SKIP() << "no DejaVu Sans (package fonts-dejavu-core)";
    }
};

TEST_F(TextTest, ALabelIsAsWideAsFreeTypesAdvancesWithKerningAndLetterSpacing) {
    FreeTypeWidth ft(Dejavu);
    ASSERT_NE(ft.face, nullptr);
    struct Case {
        const char* text;
        float size, spacing;
    };
    const Case cases[] = {
        {"AVATAR", 40, 0}, {"To Tyrol, LT", 72, 0}, {"Quildor!", 150, 0}, {"Vadeve", 33, 6}, {"a", 10, 5}};
    for (const Case& c : cases) {
        double want = ft.Line(DecodeUtf8(c.text), c.size, c.spacing);
        // FreeType's kerning at a size comes in 64ths of a pixel, one rounding per pair.
        double tolerance = static_cast<double>(std::strlen(c.text)) / 64 + 1e-3;
        // Through a panel: an absolutely placed label sizes itself to its text.
        Panel panel{
            Panel::Options{std::shared_ptr<FreeTypeText>(std::shared_ptr<FreeTypeText>{}, &text), nullptr}};
        auto& label = panel.Root().Add(Make<Label>(c.text));
        label.Style().Position = Position::Absolute;
        label.Style().FontSize = c.size;
        label.Style().LetterSpacing = c.spacing;
        panel.Update(0);
        EXPECT_NEAR(label.Layout().w, want, tolerance) << c.text << " at " << c.size;
        // It is the font's line height high, whatever the window.
        EXPECT_NEAR(label.Layout().h, text.Metrics({nullptr, false, c.size}).LineHeight, 1e-3) << c.text;
        panel.SetScreen(333, 999);
        panel.Update(0);
        EXPECT_NEAR(label.Layout().w, want, tolerance) << c.text << " in another window";
    }
    // Kerning really counts: "AV" is narrower than "A" and "V" apart.
    FontSpec f{nullptr, false, 40};
    EXPECT_LT(text.Kerning(f, U'A', U'V'), -1);
}

TEST_F(TextTest, WrapsBreakAtWordsAndNewLines) {
    FontSpec f{nullptr, false, 40};
    std::string s = "festival of yokai under lanterns";
    float full = LayOutText(text, s, {f}).Size.x;
    float words = LayOutText(text, "festival of yokai", {f}).Size.x;
    TextBlock b = LayOutText(text, s, {f, 0, words + 1});
    ASSERT_EQ(b.Lines.size(), 2u);
    EXPECT_NEAR(b.Lines[0].Width, words, 1e-3);
    EXPECT_NEAR(b.Lines[1].Width, LayOutText(text, "under lanterns", {f}).Size.x, 1e-3);
    EXPECT_LT(b.Size.x, full);
    // Every line holds whole words: the first character of a line follows a dropped space.
    EXPECT_EQ(b.Glyphs[17].Char, U'u');
    EXPECT_EQ(b.Glyphs[17].Line, 1);
    EXPECT_EQ(b.Glyphs[17].X, 0);
    // A word wider than the line stands alone and overflows.
    TextBlock narrow = LayOutText(text, "a festival", {f, 0, 30});
    ASSERT_EQ(narrow.Lines.size(), 2u);
    EXPECT_GT(narrow.Lines[1].Width, 30);
    // "\n" always breaks; the block is as many lines high.
    TextBlock two = LayOutText(text, "one\ntwo", {f});
    EXPECT_EQ(two.Lines.size(), 2u);
    EXPECT_NEAR(two.Size.y, 2 * text.Metrics(f).LineHeight, 1e-3);
}

TEST_F(TextTest, OutlineAndShadowAddNothingToTheSize) {
    Panel panel{
        Panel::Options{std::shared_ptr<FreeTypeText>(std::shared_ptr<FreeTypeText>{}, &text), nullptr}};
    auto add = [&](bool dressed) -> Label& {
        auto& l = panel.Root().Add(Make<Label>("Lantern lit!"));
        l.Style().Position = Position::Absolute;
        l.Style().FontSize = 84;
        if (dressed) {
            l.Style().OutlineWidth = 2.4f;
            l.Style().OutlineColor = Color{0.16f, 0.07f, 0.14f, 0.85f};
            l.Style().TextShadow = TextShadow{{0, 6}, 3, {0, 0, 0, 0.55f}};
        }
        return l;
    };
    Label& plain = add(false);
    Label& dressed = add(true);
    panel.Update(0);
    EXPECT_EQ(plain.Layout().w, dressed.Layout().w);
    EXPECT_EQ(plain.Layout().h, dressed.Layout().h);
    // While their pictures do grow: the outline by its width, the blur by its radius.
    FontSpec f{nullptr, false, 84};
    auto fill = text.Glyph(f, U'L', 84, FreeTypeText::Layer::Fill, 0, 0);
    auto outline = text.Glyph(f, U'L', 84, FreeTypeText::Layer::Outline, 2.4f, 0);
    auto blurred = text.Glyph(f, U'L', 84, FreeTypeText::Layer::Fill, 0, 3);
    ASSERT_GE(fill.Page, 0);
    EXPECT_NEAR(outline.Width - fill.Width, 2 * 2.4f, 2);
    EXPECT_NEAR(blurred.Width - fill.Width, 2 * 3, 0.01);
    EXPECT_EQ(text.Glyph(f, U' ', 84, FreeTypeText::Layer::Fill, 0, 0).Page, -1) << "a space draws nothing";
}

TEST_F(TextTest, BoldAndAFontOfOurOwnWithTheStockFontForWhatItLacks) {
    FontSpec regular{nullptr, false, 40}, bold{nullptr, true, 40};
    EXPECT_GT(LayOutText(text, "Battle", {bold}).Size.x, LayOutText(text, "Battle", {regular}).Size.x);

    auto own = Font::FromFile(Font::StockFolder() / "DejaVuMathTeXGyre.ttf");
    ASSERT_NE(own, nullptr);
    FontSpec mine{own, false, 40};
    FreeTypeWidth math(Font::StockFolder() / "DejaVuMathTeXGyre.ttf"), sans(Dejavu);
    // Its own glyphs from itself; U+0416 (which it lacks) from DejaVu Sans.
    EXPECT_NEAR(text.Advance(mine, U'A'), math.Advance(U'A', 40), 1e-3);
    EXPECT_NEAR(text.Advance(mine, U'\u0416'), sans.Advance(U'\u0416', 40), 1e-3);
    EXPECT_NE(math.Advance(U'A', 40), sans.Advance(U'A', 40));
    EXPECT_GE(text.Glyph(mine, U'\u0416', 40, FreeTypeText::Layer::Fill, 0, 0).Page, 0);
    // A bold style it has no face for is made by thickening.
    EXPECT_NEAR(text.Advance({own, true, 40}, U'A'), math.Advance(U'A', 40) + 40.0 / 24, 1e-3);
}

TEST_F(TextTest, UnderlineTagsMarkTheirSpanAndAreNotShown) {
    FontSpec f{nullptr, false, 32};
    TextBlock b = LayOutText(text, "<u>Top up</u> on the web", {f});
    TextBlock plain = LayOutText(text, "Top up on the web", {f});
    EXPECT_NEAR(b.Size.x, plain.Size.x, 1e-3);
    ASSERT_EQ(b.Underlines.size(), 1u);
    EXPECT_EQ(b.Underlines[0].X0, 0);
    EXPECT_NEAR(b.Underlines[0].X1, LayOutText(text, "Top up", {f}).Size.x, 1e-3);
    EXPECT_GT(b.Metrics.UnderlineThickness, 0);
    // Without rich text the tags are text.
    TextBlock raw = LayOutText(text, "<u>x</u>", {f, 0, 0, false});
    EXPECT_EQ(raw.Glyphs.size(), 8u);
    EXPECT_TRUE(raw.Underlines.empty());
}

TEST(Utf8Test, BadBytesReadAsReplacementCharacters) {
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xE2\x80\xA6"), U"a\u00E9\u2026");
    EXPECT_EQ(DecodeUtf8("\xFF"
                         "b"),
              U"\uFFFD"
              "b");
    EXPECT_EQ(DecodeUtf8("\xE2\x80"), U"\uFFFD\uFFFD") << "cut short";
    EXPECT_EQ(DecodeUtf8("\xC0\xAF"), U"\uFFFD\uFFFD") << "overlong";
    EXPECT_EQ(EncodeUtf8(U"Rp 1.000 \u00B7 \U0001F600"), "Rp 1.000 \xC2\xB7 \xF0\x9F\x98\x80");
}

} // namespace
} // namespace Quildor::Engine::Ui
