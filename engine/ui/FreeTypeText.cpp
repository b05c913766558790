/*
 * Turns characters into measurements and into glyph images packed on shared atlas textures. A font
 * and its bold flag select a Chain, which tries the font's own face and then the stock face; Info
 * remembers which face serves a character. Measuring works in fractions of an em and multiplies by
 * the size at the end, so it rasterises nothing. Glyph loads the outline, thickens, strokes or
 * blurs it as asked, has Place find room, writes the alpha and caches the result. Place may empty
 * the whole atlas when the pages run out, and glyph images obtained before that no longer hold.
 */
#include "engine/ui/FreeTypeText.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H
#include FT_ADVANCES_H

#include "engine/core/Log.h"

namespace Quildor::Engine::Ui {

// FreeType reads the font bytes in place, so owner must outlive face: the destructor body closes
// the face first, and owner is released afterwards with the other members.
struct FreeTypeText::Face {
    FT_Face face = nullptr;
    std::shared_ptr<const void> owner; // keeps the bytes FreeType reads from
    bool synthBold = false;
    float upem = 1000;
    // The size last set on the face, in 64ths of a pixel. -1 matches no request, so the first use
    // sets it.
    FT_F26Dot6 size = -1;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

// The face pointers are borrowed from the list that OpenFace fills, and several chains may share
// one stock face.
struct FreeTypeText::Chain {
    std::vector<Face*> faces; // the font's face first, then the stock face
    std::unordered_map<char32_t, CharInfo> chars;
    FontMetrics em; // at a size of one
};

namespace {

FT_Library Lib(void* p) {
    return static_cast<FT_Library>(p);
}

std::shared_ptr<std::vector<std::uint8_t>> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(in),
                                                             std::istreambuf_iterator<char>());
    return bytes->empty() ? nullptr : bytes;
}

// A separable Gaussian of the given radius (sigma half of it) over an alpha bitmap, grown by the
// radius on every side.
std::vector<std::uint8_t> Blur(const std::vector<std::uint8_t>& src, int w, int h, int radius, int& ow,
                               int& oh) {
    ow = w + 2 * radius;
    oh = h + 2 * radius;
    float sigma = std::max(0.5f, static_cast<float>(radius) / 2.0f);
    std::vector<float> kernel(static_cast<size_t>(2 * radius + 1));
    float sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        float v = std::exp(-0.5f * static_cast<float>(i * i) / (sigma * sigma));
        kernel[static_cast<size_t>(i + radius)] = v;
        sum += v;
    }
    // With weights that add up to one, an evenly covered area keeps its value after blurring.
    for (float& k : kernel) k /= sum;
    std::vector<float> rows(static_cast<size_t>(ow * h), 0.0f);
    // The first pass runs across and fills just the h source rows; the second adds the padding
    // above and below. Output column x is centred on source column x - radius, and columns outside
    // the source count as empty. With radius 2, output column 0 spans source columns -4 to 0, so
    // it picks up column 0 alone.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < ow; ++x) {
            float acc = 0;
            for (int k = -radius; k <= radius; ++k) {
                int sx = x - radius + k;
                if (sx >= 0 && sx < w)
                    acc += kernel[static_cast<size_t>(k + radius)] * src[static_cast<size_t>(y * w + sx)];
            }
            rows[static_cast<size_t>(y * ow + x)] = acc;
        }
    std::vector<std::uint8_t> out(static_cast<size_t>(ow * oh), 0);
    for (int y = 0; y < oh; ++y)
        for (int x = 0; x < ow; ++x) {
            float acc = 0;
            for (int k = -radius; k <= radius; ++k) {
                int sy = y - radius + k;
                if (sy >= 0 && sy < h)
                    acc += kernel[static_cast<size_t>(k + radius)] * rows[static_cast<size_t>(sy * ow + x)];
            }
            out[static_cast<size_t>(y * ow + x)] =
                static_cast<std::uint8_t>(std::clamp(acc + 0.5f, 0.0f, 255.0f));
        }
    return out;
}

// Rounds to FreeType's 26.6 fixed point, 64 steps to the pixel: 12.5 becomes 800.
FT_F26Dot6 To26(float v) {
    return static_cast<FT_F26Dot6>(std::lround(v * 64.0f));
}

} // namespace

size_t FreeTypeText::GlyphKeyHash::operator()(const GlyphKey& k) const {
    // The values are mixed in order, so swapping two of them changes the hash. The casts to 32
    // bits keep a negative number from filling the upper half with its sign.
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    mix(k.chain);
    mix(k.c);
    mix(static_cast<std::uint32_t>(k.pixels64));
    mix(static_cast<std::uint32_t>(k.outline64));
    mix(static_cast<std::uint32_t>(k.blur64));
    mix(static_cast<std::uint64_t>(k.layer));
    return static_cast<size_t>(h);
}

// Without a library no face opens, so chains stay empty and measuring falls back on fixed figures.
// Without a stroker measuring works as usual, but Glyph makes no image for any layer, not just for
// outlines.
FreeTypeText::FreeTypeText() {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        Log("Quildor ui: FreeType does not start; text is not drawn");
        return;
    }
    library = lib;
    FT_Stroker s = nullptr;
    if (FT_Stroker_New(lib, &s) == 0) stroker = s;
}

FreeTypeText::~FreeTypeText() {
    // The order matters: chains point into faces, and faces must be closed while the library still
    // exists, because FT_Done_FreeType destroys whatever faces it still has and closing one later
    // would touch freed memory.
    chains.clear();
    faces.clear();
    if (stroker) FT_Stroker_Done(static_cast<FT_Stroker>(stroker));
    if (library) FT_Done_FreeType(Lib(library));
}

const std::shared_ptr<FreeTypeText>& FreeTypeText::Shared() {
    static const std::shared_ptr<FreeTypeText> shared = std::make_shared<FreeTypeText>();
    return shared;
}

// Works with a short-lived library of its own, so the test adds nothing to the shared instance.
// Fonts holding just bitmaps are refused, since glyphs are drawn from outlines at whatever size is
// asked for.
bool FreeTypeText::Opens(const std::vector<std::uint8_t>& bytes) {
    FT_Library lib = nullptr;
    if (bytes.empty() || FT_Init_FreeType(&lib) != 0) return false;
    FT_Face face = nullptr;
    bool ok = FT_New_Memory_Face(lib, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face) == 0 &&
              FT_IS_SCALABLE(face);
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return ok;
}

FreeTypeText::Face* FreeTypeText::OpenFace(std::shared_ptr<const void> owner, const std::uint8_t* data,
                                           size_t size, bool synthBold) {
    if (!library) return nullptr;
    auto f = std::make_unique<Face>();
    if (FT_New_Memory_Face(Lib(library), data, static_cast<FT_Long>(size), 0, &f->face) != 0 ||
        !FT_IS_SCALABLE(f->face)) {
        f->face = nullptr;
        return nullptr;
    }
    f->owner = std::move(owner);
    f->synthBold = synthBold;
    f->upem = f->face->units_per_EM > 0 ? static_cast<float>(f->face->units_per_EM) : 1000.0f;
    // The list owns each Face through its own allocation, so pointers handed out earlier stay
    // valid when the list grows.
    faces.push_back(std::move(f));
    return faces.back().get();
}

FreeTypeText::Face* FreeTypeText::StockFace(bool bold) {
    int i = bold ? 1 : 0;
    if (stockTried[i]) return stock[i];
    // Marked before the attempt, so a missing font costs one look at the disk and one log line,
    // not one per lookup.
    stockTried[i] = true;
    auto path = Font::StockFolder() / (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
    if (auto bytes = ReadFile(path)) stock[i] = OpenFace(bytes, bytes->data(), bytes->size(), false);
    if (!stock[i] && bold) {
        // Without the bold file the regular face is thickened.
        if (Face* regular = StockFace(false))
            stock[i] = OpenFace(regular->owner, static_cast<const std::uint8_t*>(regular->face->stream->base),
                                regular->face->stream->size, true);
    }
    if (!stock[i] && !bold)
        Log("Quildor ui: no stock font in " + Font::StockFolder().string() + "; text is not drawn");
    return stock[i];
}

bool FreeTypeText::HasStockFont() {
    return StockFace(false) != nullptr;
}

FreeTypeText::Chain& FreeTypeText::ChainFor(const FontSpec& spec) {
    // Each font takes two keys: id 3 gives 6 for regular and 7 for bold, while 0 and 1 belong to
    // the stock font alone. Glyph repeats this formula for its cache key, so the two must change
    // together.
    std::uint64_t key = (spec.Font ? spec.Font->Id() : 0) * 2 + (spec.Bold ? 1 : 0);
    auto it = chains.find(key);
    if (it != chains.end()) return *it->second;
    auto chain = std::make_unique<Chain>();
    if (spec.Font) {
        const auto& bytes = spec.Font->Bytes();
        // A bold request thickens the font's own face. If the face does not open, the chain starts
        // with the stock face instead.
        if (Face* f = OpenFace(spec.Font, bytes.data(), bytes.size(), spec.Bold)) chain->faces.push_back(f);
    }
    if (Face* s = StockFace(spec.Bold)) chain->faces.push_back(s);
    if (!chain->faces.empty()) {
        // The first face alone sets the line metrics, so a character taken from the stock face
        // does not change the line height. Font units are divided by units per em: 1900 of 2000
        // gives 0.95.
        FT_Face f = chain->faces[0]->face;
        float u = chain->faces[0]->upem;
        chain->em.Ascender = static_cast<float>(f->ascender) / u;
        chain->em.Descender = static_cast<float>(f->descender) / u;
        chain->em.LineHeight =
            f->height > 0 ? static_cast<float>(f->height) / u : chain->em.Ascender - chain->em.Descender;
        // The sign flips so that the offset counts downwards. At 1000 units per em, position -200
        // and thickness 100 give 0.2 and 0.1; taking off half the thickness below leaves 0.15, the
        // line's top edge.
        chain->em.UnderlineOffset = -static_cast<float>(f->underline_position) / u;
        chain->em.UnderlineThickness = std::max(static_cast<float>(f->underline_thickness) / u, 0.04f);
        chain->em.UnderlineOffset -= chain->em.UnderlineThickness / 2; // FreeType gives its centre
    } else {
        chain->em = {0.8f, -0.2f, 1.2f, 0.1f, 0.05f};
    }
    auto& ref = *chain;
    chains.emplace(key, std::move(chain));
    return ref;
}

// The reference stays valid while other characters are added, since an unordered_map does not move
// its elements. Kerning relies on this when it holds two at once.
const FreeTypeText::CharInfo& FreeTypeText::Info(Chain& chain, char32_t c) {
    auto it = chain.chars.find(c);
    if (it != chain.chars.end()) return it->second;
    CharInfo info;
    for (size_t i = 0; i < chain.faces.size(); ++i) {
        unsigned g = FT_Get_Char_Index(chain.faces[i]->face, c);
        // Index 0 means that the face lacks the character, so the search goes on. If the last face
        // lacks it too, the entry becomes glyph 0 of the first face.
        if (g != 0 || i + 1 == chain.faces.size()) {
            // The last face's missing-glyph box stands for a character no face has.
            info.face = g != 0 ? static_cast<int>(i) : 0;
            info.glyph = g != 0 ? g : 0;
            Face& f = *chain.faces[static_cast<size_t>(info.face)];
            FT_Fixed adv = 0;
            FT_Get_Advance(f.face, info.glyph, FT_LOAD_NO_SCALE, &adv);
            // A thickened face advances 1/24 em further, matching the strength Glyph emboldens
            // with: 600 of 1000 units becomes about 0.642 em.
            info.advanceEm = static_cast<float>(adv) / f.upem + (f.synthBold ? 1.0f / 24.0f : 0.0f);
            break;
        }
    }
    // With no face to ask, characters still take up width, so layout goes on working.
    if (chain.faces.empty()) info.advanceEm = 0.55f;
    return chain.chars.emplace(c, info).first->second;
}

FontMetrics FreeTypeText::Metrics(const FontSpec& spec) {
    const FontMetrics& em = ChainFor(spec).em;
    float s = spec.Size;
    return {em.Ascender * s, em.Descender * s, em.LineHeight * s, em.UnderlineOffset * s,
            em.UnderlineThickness * s};
}

float FreeTypeText::Advance(const FontSpec& spec, char32_t c) {
    return Info(ChainFor(spec), c).advanceEm * spec.Size;
}

float FreeTypeText::Kerning(const FontSpec& spec, char32_t left, char32_t right) {
    Chain& chain = ChainFor(spec);
    const CharInfo& a = Info(chain, left);
    const CharInfo& b = Info(chain, right);
    // Kerning pairs exist within one face, so characters from different faces get none. Within a
    // face, -80 of 1000 units at size 20 gives -1.6.
    if (a.face < 0 || a.face != b.face) return 0;
    Face& f = *chain.faces[static_cast<size_t>(a.face)];
    if (!FT_HAS_KERNING(f.face)) return 0;
    FT_Vector k{0, 0};
    if (FT_Get_Kerning(f.face, a.glyph, b.glyph, FT_KERNING_UNSCALED, &k) != 0) return 0;
    return static_cast<float>(k.x) / f.upem * spec.Size;
}

const TexturePtr& FreeTypeText::SolidPage() {
    if (pages.empty()) ClearAtlas();
    return pages[0];
}

void FreeTypeText::ClearAtlas() {
    // The generation moves on when existing contents are thrown away, not on the first set-up.
    // Clearing glyphs also ends the life of references that Glyph returned.
    if (!pages.empty()) ++generation;
    glyphs.clear();
    pages.resize(1);
    if (!pages[0]) pages[0] = std::make_shared<Texture>(PageSize, PageSize, FilterMode::Bilinear);
    // White everywhere, so that filtering at a glyph's edge never pulls in black; a 4 by 4 solid
    // block in the corner for plain colour.
    auto& bytes = pages[0]->MutableBytes();
    for (size_t i = 0; i < bytes.size(); i += 4)
        bytes[i] = bytes[i + 1] = bytes[i + 2] = 255, bytes[i + 3] = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) bytes[static_cast<size_t>(4 * (x + y * PageSize) + 3)] = 255;
    pages[0]->MarkChanged();
    // The first shelf goes on to the right of the solid block: four pixels of block and one of
    // gap.
    shelfX = 5;
    shelfY = 0;
    shelfH = 4;
}

// Packs glyphs left to right on shelves as tall as their tallest glyph, with a one-pixel gap so
// that filtering does not reach a neighbour. On a page 512 wide, a glyph of width 12 at shelfX 500
// needs 513 and opens a new shelf. Gives false for a glyph larger than a page.
bool FreeTypeText::Place(int w, int h, int& x, int& y, int& page) {
    if (pages.empty()) ClearAtlas();
    if (w + 1 > PageSize || h + 1 > PageSize) return false;
    if (shelfX + w + 1 > PageSize) {
        shelfY += shelfH + 1;
        shelfX = 0;
        shelfH = 0;
    }
    // Tested after the shelf step, because a new shelf may itself start too low for this glyph.
    if (shelfY + h + 1 > PageSize) {
        if (static_cast<int>(pages.size()) >= MaxPages) {
            ClearAtlas();
            shelfY = shelfH + 1; // below the solid block's shelf
            shelfX = 0;
            shelfH = 0;
        } else {
            auto t = std::make_shared<Texture>(PageSize, PageSize, FilterMode::Bilinear);
            auto& bytes = t->MutableBytes();
            for (size_t i = 0; i < bytes.size(); i += 4) bytes[i] = bytes[i + 1] = bytes[i + 2] = 255;
            t->MarkChanged();
            pages.push_back(std::move(t));
            shelfX = shelfY = shelfH = 0;
        }
    }
    x = shelfX;
    y = shelfY;
    // Just the newest page is filled; gaps left on earlier pages are not revisited.
    page = static_cast<int>(pages.size()) - 1;
    shelfX += w + 1;
    shelfH = std::max(shelfH, h);
    return true;
}

const FreeTypeText::GlyphImage& FreeTypeText::Glyph(const FontSpec& spec, char32_t c, float pixels,
                                                    Layer layer, float outlinePixels, float blurPixels) {
    // These draw nothing, so they skip the cache and the atlas.
    if (c == U' ' || c == U'\n' || pixels <= 0) return none;
    std::uint64_t chainKey = (spec.Font ? spec.Font->Id() : 0) * 2 + (spec.Bold ? 1 : 0);
    // Sizes are rounded to 64ths, so 20.0 and 20.005 both become 1280 and share an image. The
    // outline width counts for the outline layer alone; elsewhere it is zeroed to avoid duplicate
    // images.
    GlyphKey key{chainKey,
                 c,
                 static_cast<std::int32_t>(To26(pixels)),
                 layer == Layer::Outline ? static_cast<std::int32_t>(To26(outlinePixels)) : 0,
                 static_cast<std::int32_t>(To26(std::max(0.0f, blurPixels))),
                 layer};
    if (auto it = glyphs.find(key); it != glyphs.end()) return it->second;
    if (pages.empty()) ClearAtlas();

    GlyphImage image;
    Chain& chain = ChainFor(spec);
    const CharInfo& info = Info(chain, c);
    if (info.face >= 0 && stroker) {
        Face& f = *chain.faces[static_cast<size_t>(info.face)];
        // The size is state of the face, which chains may share, so it is compared with what the
        // face last had. At 72 dpi a point is one pixel.
        if (f.size != key.pixels64) {
            FT_Set_Char_Size(f.face, 0, key.pixels64, 72, 72);
            f.size = key.pixels64;
        }
        FT_Glyph glyph = nullptr;
        if (FT_Load_Glyph(f.face, info.glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
            f.face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            // This must come before FT_Get_Glyph, which copies the outline. At 48 pixels the
            // strength is 3072 / 24 = 128, or two pixels.
            if (f.synthBold) FT_Outline_Embolden(&f.face->glyph->outline, key.pixels64 / 24);
            if (FT_Get_Glyph(f.face->glyph, &glyph) != 0) glyph = nullptr;
        }
        if (glyph && layer == Layer::Outline && key.outline64 > 0) {
            FT_Stroker_Set(static_cast<FT_Stroker>(stroker), key.outline64, FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
            // Keeps the outer border, which gives the letter's shape grown by the outline width.
            // On success the old glyph is replaced; on failure it is still ours to free.
            if (FT_Glyph_StrokeBorder(&glyph, static_cast<FT_Stroker>(stroker), 0, 1) != 0) {
                FT_Done_Glyph(glyph);
                glyph = nullptr;
            }
        }
        if (glyph && FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
            auto* bg = reinterpret_cast<FT_BitmapGlyph>(glyph);
            const FT_Bitmap& bm = bg->bitmap;
            int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
            std::vector<std::uint8_t> alpha(static_cast<size_t>(w * h));
            // FreeType's rows may be padded, so they are stepped by pitch and copied into tightly
            // packed ones.
            for (int r = 0; r < h; ++r)
                for (int x = 0; x < w; ++x)
                    alpha[static_cast<size_t>(r * w + x)] = bm.buffer[r * bm.pitch + x];
            float left = static_cast<float>(bg->left), top = static_cast<float>(bg->top);
            // Rounded up to whole pixels: a blur of 2.5 gives radius 3.
            int radius = static_cast<int>(std::ceil(static_cast<float>(key.blur64) / 64.0f));
            if (radius > 0 && w > 0 && h > 0) {
                int ow = 0, oh = 0;
                alpha = Blur(alpha, w, h, radius, ow, oh);
                w = ow;
                h = oh;
                // The blurred bitmap starts a radius further left and higher. Top counts upwards
                // from the baseline, hence the plus.
                left -= static_cast<float>(radius);
                top += static_cast<float>(radius);
            }
            int x0 = 0, y0 = 0, page = 0;
            // Place may clear the glyph cache and drop pages, so the page is looked up after it
            // and the new entry is added last.
            if (w > 0 && h > 0 && Place(w, h, x0, y0, page)) {
                Texture& t = *pages[static_cast<size_t>(page)];
                auto& bytes = t.MutableBytes();
                for (int r = 0; r < h; ++r) {
                    // With y0 20 and h 10, the top row r = 0 lands on row 29, which is why V0, the
                    // top edge, is the larger coordinate.
                    int ty = y0 + (h - 1 - r); // rows run bottom-up in a texture
                    for (int x = 0; x < w; ++x)
                        bytes[static_cast<size_t>(4 * ((x0 + x) + ty * PageSize) + 3)] =
                            alpha[static_cast<size_t>(r * w + x)];
                }
                t.MarkChanged();
                const float ps = PageSize;
                image.Page = page;
                image.U0 = static_cast<float>(x0) / ps;
                image.U1 = static_cast<float>(x0 + w) / ps;
                image.V0 = static_cast<float>(y0 + h) / ps; // top edge
                image.V1 = static_cast<float>(y0) / ps;     // bottom edge
                image.Left = left;
                image.Top = top;
                image.Width = static_cast<float>(w);
                image.Height = static_cast<float>(h);
            }
        }
        if (glyph) FT_Done_Glyph(glyph);
    }
    // Failures are cached too, as an image left at its defaults, so a glyph that cannot be drawn
    // is not tried again until the atlas is cleared.
    return glyphs.emplace(key, image).first->second;
}

} // namespace Quildor::Engine::Ui
