#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/gfx/Texture.h"
#include "engine/gfx/Vec2.h"
#include "engine/ui/TextMeasurer.h"

namespace Quildor::Engine::Ui {

// The text engine on FreeType: measures text unhinted in panel units (advances and kerning from
// the font's design units, so a layout is alike at any window size) and rasterises glyphs at the
// device's size into atlas pages: the plain glyph, its outline (FT_Stroker, round joins) and a
// blurred copy for soft shadows. A character the font lacks comes from the stock font (DejaVu
// Sans); bold uses DejaVu Sans Bold for the stock font and thickened outlines for others.
// Main thread only.
class FreeTypeText : public ITextMeasurer {
public:
    FreeTypeText();
    ~FreeTypeText() override;
    FreeTypeText(const FreeTypeText&) = delete;
    FreeTypeText& operator=(const FreeTypeText&) = delete;

    // One engine shared by every panel that is not handed its own.
    static const std::shared_ptr<FreeTypeText>& Shared();

    FontMetrics Metrics(const FontSpec& font) override;
    float Advance(const FontSpec& font, char32_t c) override;
    float Kerning(const FontSpec& font, char32_t left, char32_t right) override;

    // Whether the stock font was found (without it text measures as a plain 0.55 em per character
    // and draws nothing).
    bool HasStockFont();
    // Whether a font's bytes open as a face.
    static bool Opens(const std::vector<std::uint8_t>& bytes);

    enum class Layer : std::uint8_t { Fill, Outline };
    // A glyph's picture in an atlas page: texture coordinates and its place in device pixels from
    // the pen position on the baseline (Left to the right, Top up to its top row).
    struct GlyphImage {
        int Page = -1; // index into Pages(); -1: nothing to draw (a space)
        float U0 = 0, V0 = 0, U1 = 0, V1 = 0;
        float Left = 0, Top = 0, Width = 0, Height = 0;
    };
    // The glyph of c at `pixels` device pixels per em; Outline grows it by outlinePixels; a blur
    // above zero softens either picture by that radius.
    const GlyphImage& Glyph(const FontSpec& font, char32_t c, float pixels, Layer layer, float outlinePixels,
                            float blurPixels);
    // The atlas pages (each page a texture; the first holds a block of solid white).
    const std::vector<TexturePtr>& Pages() const { return pages; }
    const TexturePtr& SolidPage();
    Vec2 SolidUv() const { return {2.0f / PageSize, 2.0f / PageSize}; }
    // Moves on whenever the atlas was emptied to make room (every glyph picture was dropped).
    std::uint32_t Generation() const { return generation; }

    static constexpr int PageSize = 1024;
    static constexpr int MaxPages = 8;

private:
    struct Face;
    struct Chain;
    struct GlyphKey {
        std::uint64_t chain;
        char32_t c;
        std::int32_t pixels64, outline64, blur64;
        Layer layer;
        bool operator==(const GlyphKey&) const = default;
    };
    struct GlyphKeyHash {
        size_t operator()(const GlyphKey& k) const;
    };
    struct CharInfo {
        int face = -1; // index into the chain
        unsigned glyph = 0;
        float advanceEm = 0;
    };
    Chain& ChainFor(const FontSpec& font);
    const CharInfo& Info(Chain& chain, char32_t c);
    Face* StockFace(bool bold);
    Face* OpenFace(std::shared_ptr<const void> owner, const std::uint8_t* data, size_t size, bool synthBold);
    bool Place(int w, int h, int& x, int& y, int& page);
    void ClearAtlas();

    void* library = nullptr; // FT_Library
    std::vector<std::unique_ptr<Face>> faces;
    std::unordered_map<std::uint64_t, std::unique_ptr<Chain>> chains;
    Face* stock[2] = {nullptr, nullptr};
    bool stockTried[2] = {false, false};
    void* stroker = nullptr; // FT_Stroker

    std::vector<TexturePtr> pages;
    int shelfX = 0, shelfY = 0, shelfH = 0; // packing on the last page
    std::unordered_map<GlyphKey, GlyphImage, GlyphKeyHash> glyphs;
    std::uint32_t generation = 0;
    GlyphImage none;
};

} // namespace Quildor::Engine::Ui
