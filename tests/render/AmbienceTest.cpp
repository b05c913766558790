/*
 * Checks an Ambience as its constructor leaves it, before a Tick has run. A test that needs other
 * pictures, a flipped view or other pool tints sets them on the fixture first and only then calls
 * Make, because construction reads them. The results are read back through Glows, Hangings, Motes
 * and the children of the root, and compared with tables. Table rows follow construction order, so
 * an index is enough to identify a pool, an edge band or a hanging piece. The two generated
 * pictures are checked on their own, at chosen texels, without a scene.
 */
#include "render/Ambience.h"

#include <cmath>
#include <map>

#include <gtest/gtest.h>

#include "engine/gfx/SpriteRenderer.h"
#include "tests/render/AmbienceFixture.h"

namespace Quildor::Arena {
namespace {

using Engine::SceneObject;
using Engine::SpriteRenderer;
using Engine::Vec3;
using Rgba = std::array<std::uint8_t, 4>;

// Every child of the ambience's root, counted by name.
std::map<std::string, int> Names(const SceneObject& root) {
    // Only direct children are visited; an object parented below one of them would be missing from
    // the counts. The tables therefore expect the lantern lights beside the lanterns under the
    // root, not beneath them.
    std::map<std::string, int> n;
    for (size_t i = 0; i < root.ChildCount(); ++i) ++n[root.Child(i).Name()];
    return n;
}

// Pools and motes draw from one generator in a fixed order, so a draw spent on a picture that may
// be absent would shift everything after it. Running different sets of art against the same
// numbers shows that neither the foreground pieces nor the plate takes a draw. The first two
// values pin the start of the sequence and the final seed pins its length.
TEST(Ambience, DrawsComeFromItsOwnGeneratorStartingAt2024WhateverArtExists) {
    struct Case {
        const char* what;
        bool pieces, plate;
    };
    const Case cases[] = {
        {"every piece, no plate", true, false},
        {"no foreground pieces", false, false},
        {"a painted plate", true, true},
    };
    for (const auto& c : cases) {
        // The fixture builds its kit once and keeps it, so each case needs a fixture of its own,
        // with the pictures changed before Make.
        AmbienceScene f;
        if (!c.pieces)
            for (const char* p : AmbienceScene::Pieces) f.loader.Sprites.erase(std::string("ArenaArt/") + p);
        if (c.plate) f.loader.Sprites["ArenaArt/plate"] = AmbienceScene::Piece(64, 64, 64, {0, 0});
        auto a = f.Make();
        // The first two draws from 2024 are the first pool's phase and flicker rate.
        EXPECT_FLOAT_EQ(a->Glows()[0].phase, 0.02047408f * 6.28f) << c.what;
        // A draw lies in [0, 1), so the rate runs from 1.6 to just under 3.2; this one comes to
        // about 2.98.
        EXPECT_FLOAT_EQ(a->Glows()[0].speed, 1.6f + 0.86298758f * 1.6f) << c.what;
        // Two draws for each of 20 pools and eight for each of 30 motes: 280 in all.
        EXPECT_EQ(a->Seed(), 3311575520u) << c.what;
        // Building the scene poses it for time zero and must not advance the clock.
        EXPECT_EQ(a->Time(), 0) << c.what;
    }
}

// Runs the same table for both seats. The table is in simulation coordinates, so one row gives the
// expected tint directly and the expected place after the seat's turn.
TEST(Ambience, PoolsStandAtTheTowersLanesAndHallsTintedBySimulationHalf) {
    struct Pool {
        int x, y; // milli-tiles
        float size, alpha;
    };
    // The row order is the order of Glows() and must stay in step with it, since the tick tests
    // address pools by these indices too.
    const Pool pools[] = {
        {3500, 6500, 4.6f, 0.26f},   {14500, 6500, 4.6f, 0.26f},  {3500, 25500, 4.6f, 0.26f},
        {14500, 25500, 4.6f, 0.26f}, {9000, 3000, 6, 0.3f},       {9000, 29000, 6, 0.3f},
        {3500, 10000, 3.4f, 0.17f},  {3500, 12800, 3.4f, 0.17f},  {3500, 22000, 3.4f, 0.17f},
        {3500, 19200, 3.4f, 0.17f},  {3500, 14300, 2.8f, 0.22f},  {3500, 17700, 2.8f, 0.22f},
        {14500, 10000, 3.4f, 0.17f}, {14500, 12800, 3.4f, 0.17f}, {14500, 22000, 3.4f, 0.17f},
        {14500, 19200, 3.4f, 0.17f}, {14500, 14300, 2.8f, 0.22f}, {14500, 17700, 2.8f, 0.22f},
        {9000, 9500, 5, 0.1f},       {9000, 22500, 5, 0.1f},
    };
    // The two tints differ in red, green and blue, so a pool given the wrong half's colour fails
    // on each channel.
    const Color seat0{0.2f, 0.9f, 0.8f, 1}, seat1{1, 0.5f, 0.7f, 1};
    for (int seat : {0, 1}) {
        AmbienceScene f;
        // Set before Make, because the positions are compared straight after construction with no
        // Tick in between. The fixture puts both the flip and the tints back when it goes.
        View::Flip = seat == 1;
        Ambience::HalfGlow = {seat0, seat1};
        auto a = f.Make();
        ASSERT_EQ(a->Glows().size(), std::size(pools)) << "seat " << seat;
        for (size_t k = 0; k < std::size(pools); ++k) {
            const Pool& p = pools[k];
            const Ambience::Glow& g = a->Glows()[k];
            const std::string at = "seat " + std::to_string(seat) + " pool " + std::to_string(k);
            // Seat 1 sees the arena turned a half turn about its centre.
            const float x = static_cast<float>(p.x) / 1000, y = static_cast<float>(p.y) / 1000;
            // For seat 1, pool 0 at (3.5, 6.5) is shown at (14.5, 25.5), which is where seat 0
            // sees pool 3.
            const Vec2 shown = seat == 1 ? Vec2{18 - x, 32 - y} : Vec2{x, y};
            EXPECT_FLOAT_EQ(g.at.x, shown.x) << at;
            EXPECT_FLOAT_EQ(g.at.y, shown.y) << at;
            const Vec3 pos = g.sr->Object().LocalPosition();
            EXPECT_FLOAT_EQ(pos.x, shown.x) << at;
            EXPECT_FLOAT_EQ(pos.y, shown.y * View::Depth) << at;
            // An ellipse `size` tiles across, foreshortened like the ground.
            EXPECT_FLOAT_EQ(g.sr->Object().LocalScale().x * 2, p.size) << at;
            // The soft disc is 2 units wide, so the scale is half the size: 4.6 tiles give 2.3 in
            // x and 2.3 times View::Depth in y.
            EXPECT_FLOAT_EQ(g.sr->Object().LocalScale().y * 2, p.size * View::Depth) << at;
            // The half is decided by the simulation's y, not the displayed one. Pool 0 keeps seat
            // 0's tint for either viewer, although seat 1 sees it on the far half.
            const Color tint = p.y < 16000 ? seat0 : seat1;
            EXPECT_EQ(g.sr->Tint.r, tint.r) << at;
            EXPECT_EQ(g.sr->Tint.g, tint.g) << at;
            EXPECT_EQ(g.sr->Tint.b, tint.b) << at;
            EXPECT_EQ(g.alpha, p.alpha) << at;
            EXPECT_EQ(g.sr->GetSprite(), f.Kit().Soft) << at;
            EXPECT_EQ(g.sr->GetMaterial(), f.Kit().Additive) << at;
            EXPECT_EQ(g.sr->SortingOrder, View::DecalOrder + 5) << at;
            EXPECT_EQ(g.sr->Object().Name(), "light") << at;
            // Full level with a matching target and no flare is the resting state, from which only
            // TowerFell moves a pool in the tick tests.
            EXPECT_EQ(g.level, 1) << at;
            EXPECT_EQ(g.target, 1) << at;
            EXPECT_EQ(g.flare, 0) << at;
        }
    }
}

// The plate alone decides whether the bands are made. The older surroundings picture is tried with
// and without a plate, to show that it changes nothing in either case.
TEST(Ambience, EdgeFadesShadeTheBoardOnlyWithoutAPaintedPlate) {
    struct Case {
        const char* what;
        bool plate, surroundings;
        int fades;
    };
    const Case cases[] = {
        {"no painted art", false, false, 4},
        {"only the older surroundings", false, true, 4},
        {"a plate", true, false, 0},
        {"a plate and the older surroundings", true, true, 0},
    };
    for (const auto& c : cases) {
        AmbienceScene f;
        if (c.plate) f.loader.Sprites["ArenaArt/plate"] = AmbienceScene::Piece(64, 64, 64, {0, 0});
        if (c.surroundings)
            f.loader.Sprites["ArenaArt/surroundings"] = AmbienceScene::Piece(64, 64, 64, {0, 0});
        auto a = f.Make();
        std::vector<const SpriteRenderer*> fades;
        for (size_t i = 0; i < a->Root()->ChildCount(); ++i)
            if (a->Root()->Child(i).Name() == "edge") fades.push_back(a->Root()->Child(i).Renderer());
        ASSERT_EQ(static_cast<int>(fades.size()), c.fades) << c.what;
        if (fades.empty()) continue;

        // Each band starts dark on a board edge and fades over its length toward the middle.
        const float h = View::Depth * 32;
        struct Band {
            Vec2 edge, inner;
            float across;
        };
        // Construction order is left, right, bottom, top. The side bands reach 2.4 units inward
        // and the other two 1.8. The lengths across are one unit more than the board, 19 for its
        // 18 columns, so each band overshoots the corners by half a unit at both ends.
        const Band bands[] = {
            {{0, h / 2}, {2.4f, h / 2}, h + 1},
            {{18, h / 2}, {18 - 2.4f, h / 2}, h + 1},
            {{9, 0}, {9, 1.8f}, 19},
            {{9, h}, {9, h - 1.8f}, 19},
        };
        for (size_t k = 0; k < fades.size(); ++k) {
            const SpriteRenderer& sr = *fades[k];
            const std::string at = std::string(c.what) + ", band " + std::to_string(k);
            // The bands share one picture and differ only in their transforms.
            EXPECT_EQ(sr.GetSprite(), fades[0]->GetSprite()) << at;
            EXPECT_EQ(sr.SortingOrder, -28990) << at;
            // The band is measured through its world matrix, so position, rotation and scale are
            // tested together and any combination giving the same rectangle passes.
            const Engine::Affine2 m = sr.Object().WorldMatrix();
            // The sprite runs one unit from its pivot and a sixteenth across it.
            const Vec2 start = m.Apply({0, 0}), end = m.Apply({1, 0}), side = m.Apply({0, 1.0f / 32});
            EXPECT_NEAR(start.x, bands[k].edge.x, 1e-4) << at;
            EXPECT_NEAR(start.y, bands[k].edge.y, 1e-4) << at;
            EXPECT_NEAR(end.x, bands[k].inner.x, 1e-4) << at;
            EXPECT_NEAR(end.y, bands[k].inner.y, 1e-4) << at;
            // The sprite is 1/16 thick about its pivot line, so the point at 1/32 lies on its long
            // edge. Its distance from the start is half the band's extent, hence the doubling.
            EXPECT_NEAR((side - start).Length() * 2, bands[k].across, 1e-3) << at;
        }
    }
}

TEST(AmbiencePictures, FadeIsDarkestAtItsPivotAndTheLeafIsARedMapleLeafOnAStem) {
    const SpritePtr fade = Ambience::MakeFade();
    const TexturePtr ft = fade->GetTexture();
    ASSERT_EQ(ft->Width(), 64);
    ASSERT_EQ(ft->Height(), 4);
    // With a repeating texture, filtering at the border would mix the dark first column with the
    // clear last one and leave a faint line where the fade should have ended.
    EXPECT_EQ(ft->Wrap(), Engine::WrapMode::Clamp);
    EXPECT_EQ(fade->Pivot(), (Vec2{0, 0.5f}));
    // 64 by 4 texels at 64 to the unit. The edge band test relies on exactly this size when it
    // measures the bands.
    EXPECT_EQ(fade->Size(), (Vec2{1, 1.0f / 16}));
    // alpha = (1 - i / 63)^2 * 0.6 in every row, over a dark plum.
    struct Texel {
        int column;
        std::uint8_t alpha;
    };
    // Worked in bytes: column 0 gives 0.6 * 255 = 153, column 21 gives (2/3)^2 * 153 = 68, column
    // 42 gives (1/3)^2 * 153 = 17, and column 63 gives 0. The colour stays the same even where the
    // alpha is 0.
    for (const Texel t : {Texel{0, 153}, Texel{21, 68}, Texel{42, 17}, Texel{63, 0}})
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(ft->PixelBytes(t.column, row), (Rgba{15, 8, 13, t.alpha}))
                << "column " << t.column << " row " << row;

    const SpritePtr leaf = Ambience::MakeLeaf();
    const TexturePtr lt = leaf->GetTexture();
    ASSERT_EQ(lt->Width(), 48);
    ASSERT_EQ(lt->Height(), 48);
    EXPECT_EQ(lt->Filter(), Engine::FilterMode::Bilinear);
    EXPECT_EQ(leaf->Pivot(), (Vec2{0.5f, 0.5f}));
    // 48 texels to one unit, so a leaf's scale is also its size in world units.
    EXPECT_EQ(leaf->Size(), (Vec2{1, 1}));
    const Rgba red{235, 82, 41, 255}, stem{140, 51, 26, 255}, clear{0, 0, 0, 0};
    struct Probe {
        const char* what;
        int x, y;
        Rgba colour;
    };
    // Rows count upward from the stem, so the stem is probed at y 6 and the top lobe at y 38. The
    // outer lobes are probed at columns 8 and 39, which mirror each other in a picture 48 wide.
    // The clear probes show that the outline is cut in between the lobes and that the stem is
    // narrow.
    const Probe probes[] = {
        {"heart", 24, 22, red},
        {"top lobe", 24, 38, red},
        {"outer left lobe", 8, 27, red},
        {"outer right lobe", 39, 27, red},
        {"stem", 24, 6, stem},
        {"between the lobes", 13, 40, clear},
        {"beside the stem", 18, 6, clear},
        {"bottom corner", 0, 0, clear},
        {"top corner", 47, 47, clear},
    };
    for (const auto& p : probes) EXPECT_EQ(lt->PixelBytes(p.x, p.y), p.colour) << p.what;
}

TEST(Ambience, EveryPieceMakesSixtyTwoObjectsAndMissingPiecesAreSkipped) {
    struct Case {
        const char* what;
        std::vector<std::string> missing;
        std::map<std::string, int> names;
        size_t objects;
    };
    // These do not depend on the foreground pictures: 20 + 4 + 12 + 18 = 54 objects. Three pairs
    // of pieces and one pair of lantern lights bring the total to 62.
    const std::map<std::string, int> common = {{"light", 20}, {"edge", 4}, {"leaf", 12}, {"ember", 18}};
    auto with = [&](std::map<std::string, int> more) {
        // insert keeps entries that are already there, which does no harm because the two sets of
        // names do not overlap.
        more.insert(common.begin(), common.end());
        return more;
    };
    // A missing lantern takes its lights with it, so 62 drops by 4 to 58. Losing both maples also
    // removes 4 objects but leaves the lights in place.
    const Case cases[] = {
        {"every piece",
         {},
         with({{"fg-maple-top", 2}, {"fg-maple-near", 2}, {"fg-lantern", 2}, {"lantern-light", 2}}),
         62},
        {"no lantern", {"fg-lantern"}, with({{"fg-maple-top", 2}, {"fg-maple-near", 2}}), 58},
        {"only the lantern",
         {"fg-maple-top", "fg-maple-near"},
         with({{"fg-lantern", 2}, {"lantern-light", 2}}),
         58},
        {"no pieces", {"fg-maple-top", "fg-maple-near", "fg-lantern"}, common, 54},
    };
    for (const auto& c : cases) {
        AmbienceScene f;
        for (const auto& m : c.missing) f.loader.Sprites.erase("ArenaArt/" + m);
        auto a = f.Make();
        EXPECT_EQ(Names(*a->Root()), c.names) << c.what;
        EXPECT_EQ(a->Root()->ChildCount(), c.objects) << c.what;
        EXPECT_EQ(a->Root()->Parent(), &f.world) << c.what;
        EXPECT_EQ(a->Root()->Name(), "Ambience") << c.what;
    }
}

TEST(Ambience, HangingPiecesAreSizedAndTheRightOnesMirrored) {
    AmbienceScene f;
    auto a = f.Make();
    struct Expect {
        const char* name;
        bool right, fromTop;
        float x, y, rot, amp, period, phase, w; // w: the picture's scale
        int order;
    };
    // The fixture pictures are 2 units wide, 3 wide and 2 tall.
    const float top = 5.3f / 2, nearBranch = 2.8f / 3, lantern = 3.0f / 2;
    // The whole left set comes before the right set. A right piece repeats its partner's numbers
    // with 1.3 added to the phase, so the two sides do not sway in step.
    const Expect pieces[] = {
        {"fg-maple-top", false, true, -0.5f, 2.3f, -14, 1.4f, 5.2f, 0, top, 24000},
        {"fg-maple-near", false, false, -0.45f, 2.4f, 12, 1.6f, 4.4f, 1.1f, nearBranch, 24000},
        {"fg-lantern", false, false, 0.6f, 2.65f, 0, 3.5f, 3.4f, 0.4f, lantern, 24010},
        {"fg-maple-top", true, true, -0.5f, 2.3f, -14, 1.4f, 5.2f, 1.3f, top, 24000},
        {"fg-maple-near", true, false, -0.45f, 2.4f, 12, 1.6f, 4.4f, 1.3f + 1.1f, nearBranch, 24000},
        {"fg-lantern", true, false, 0.6f, 2.65f, 0, 3.5f, 3.4f, 1.3f + 0.4f, lantern, 24010},
    };
    ASSERT_EQ(a->Hangings().size(), std::size(pieces));
    for (size_t k = 0; k < std::size(pieces); ++k) {
        const Expect& e = pieces[k];
        const Ambience::Hanging& h = a->Hangings()[k];
        const std::string at = std::string(e.name) + (e.right ? " right" : " left");
        EXPECT_EQ(h.t->Name(), e.name) << at;
        EXPECT_EQ(h.right, e.right) << at;
        EXPECT_EQ(h.fromTop, e.fromTop) << at;
        EXPECT_EQ(h.x, e.x) << at;
        EXPECT_EQ(h.y, e.y) << at;
        EXPECT_EQ(h.rot, e.rot) << at;
        EXPECT_EQ(h.amp, e.amp) << at;
        EXPECT_EQ(h.period, e.period) << at;
        EXPECT_FLOAT_EQ(h.phase, e.phase) << at;
        // Mirroring is a negative x scale only; the offset and rest angle stay as for the left
        // side and are turned round when the piece is posed.
        EXPECT_FLOAT_EQ(h.t->LocalScale().x, e.right ? -e.w : e.w) << at;
        EXPECT_FLOAT_EQ(h.t->LocalScale().y, e.w) << at;
        EXPECT_EQ(h.t->Renderer()->SortingOrder, e.order) << at;
        EXPECT_EQ(h.t->Renderer()->GetSprite(), f.loader.Sprites[std::string("ArenaArt/") + e.name]) << at;
        const bool lit = std::string(e.name) == "fg-lantern";
        // Asserted rather than expected, because the lines after it dereference the glow. Maples
        // must have none.
        ASSERT_EQ(h.glow != nullptr, lit) << at;
        if (!lit) continue;
        EXPECT_EQ(h.glow->Object().Name(), "lantern-light") << at;
        EXPECT_EQ(h.glow->GetSprite(), f.Kit().Soft) << at;
        EXPECT_EQ(h.glow->GetMaterial(), f.Kit().Additive) << at;
        // The light's order lies between the maples at 24000 and the lantern at 24010.
        EXPECT_EQ(h.glow->SortingOrder, 24005) << at;
        // 3.9 world units across.
        EXPECT_FLOAT_EQ(h.glow->Object().LocalScale().x * f.Kit().Soft->Size().x, 3.9f) << at;
        // The disc measures 2 units, so both scales are 1.95.
        EXPECT_FLOAT_EQ(h.glow->Object().LocalScale().y * f.Kit().Soft->Size().y, 3.9f) << at;
        EXPECT_EQ(h.glowDrop, 1.5f) << at;
        EXPECT_EQ(h.glowAlpha, 0.32f) << at;
    }
}

// The upper bounds are strict because a draw never reaches 1. The first spread covers the whole
// board, 18 by 32 tiles, unlike a relaunch, which starts beyond an edge.
TEST(Ambience, LeavesAndEmbersAreSpreadOverTheBoardWithTheirOwnLooks) {
    AmbienceScene f;
    auto a = f.Make();
    ASSERT_EQ(a->Motes().size(), 30u);
    for (size_t k = 0; k < a->Motes().size(); ++k) {
        const Ambience::Mote& m = a->Motes()[k];
        const std::string at = "mote " + std::to_string(k);
        // The twelve leaves come first, then the eighteen embers.
        EXPECT_EQ(m.leaf, k < 12) << at;
        EXPECT_EQ(m.sr->Object().Name(), m.leaf ? "leaf" : "ember") << at;
        EXPECT_EQ(m.sr->SortingOrder, View::FxOrder - 20) << at;
        // Leaves are drawn plainly, embers add their light.
        EXPECT_EQ(m.sr->GetMaterial(), m.leaf ? Engine::Material::Default() : f.Kit().Additive) << at;
        EXPECT_EQ(m.sr->GetSprite()->Size().x, m.leaf ? 1.0f : 2.0f) << at;
        // One leaf picture for every leaf; embers are the kit's soft disc.
        EXPECT_EQ(m.sr->GetSprite(), m.leaf ? a->Motes()[0].sr->GetSprite() : f.Kit().Soft) << at;
        // Size is scale times picture width. An ember's picture is 2 units wide, so its 0.18 to
        // 0.34 means a scale of 0.09 to 0.17.
        const float size = m.sr->Object().LocalScale().x * m.sr->GetSprite()->Size().x;
        EXPECT_GE(size, m.leaf ? 0.32f : 0.18f) << at;
        EXPECT_LT(size, m.leaf ? 0.5f : 0.34f) << at;
        EXPECT_EQ(m.sr->Object().LocalScale().y, m.sr->Object().LocalScale().x) << at;
        EXPECT_GE(m.pos.x, 0) << at;
        EXPECT_LT(m.pos.x, 18) << at;
        EXPECT_GE(m.pos.y, 0) << at;
        EXPECT_LT(m.pos.y, 32) << at;
        EXPECT_GE(m.phase, 0) << at;
        EXPECT_LT(m.phase, 6.28f) << at;
        EXPECT_GE(m.spin, -1.5f) << at;
        EXPECT_LT(m.spin, 1.5f) << at;
        // Leaves drift down and to the right, embers rise.
        if (m.leaf) {
            EXPECT_GE(m.vel.x, 0.35f) << at;
            EXPECT_LT(m.vel.x, 0.75f) << at;
            // The downward speed is a negated draw, so here the closed end of the range is the
            // upper one, -0.6.
            EXPECT_LE(m.vel.y, -0.6f) << at;
            EXPECT_GT(m.vel.y, -1.1f) << at;
            EXPECT_GE(m.alpha, 0.75f) << at;
            EXPECT_LT(m.alpha, 0.95f) << at;
        } else {
            EXPECT_GE(m.vel.x, -0.1f) << at;
            EXPECT_LT(m.vel.x, 0.1f) << at;
            EXPECT_GE(m.vel.y, 0.5f) << at;
            EXPECT_LT(m.vel.y, 1.0f) << at;
            EXPECT_GE(m.alpha, 0.35f) << at;
            EXPECT_LT(m.alpha, 0.7f) << at;
        }
        // Posed for the first frame already.
        EXPECT_FLOAT_EQ(m.sr->Object().LocalPosition().x, m.pos.x) << at;
        EXPECT_FLOAT_EQ(m.sr->Object().LocalPosition().y, m.pos.y * View::Depth) << at;
    }
}

} // namespace
} // namespace Quildor::Arena
