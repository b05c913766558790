/*
 * Pins what each effect call starts and how many random draws it spends. The table tests list rows
 * of a call with four expected outcomes. Check replays a row on a fresh stage per registry setup,
 * then compares the text from Started and the draw count worked out from the seed. No test here
 * calls Update, so delays and start sizes are read as the call left them. The last two tests run
 * their own generator beside the effects and must take its draws in the recipe's order to predict
 * exact values.
 */
#include <cmath>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "render/Fx.h"
#include "render/View.h"
#include "sim/Cards.h"
#include "tests/render/FxProbe.h"
#include "tools/fxgallery/FxStage.h"

namespace Quildor::Arena {
namespace {

using Engine::Vec3;
using Testing::Mulberry;
using Tools::FxFixture;
using Tools::FxStage;

// What one call starts and how many draws it takes, under four registries: the fixture's (every
// picture and flipbook), none at all (only the kit's five pictures), the fixture's with the
// flipbook player already full, and the fixture's pictures without any flipbook (every fallback
// drawn in code).
struct Outcome {
    // In the sorted form that Started writes, so an expected text must list its tokens in that
    // order. For the full player it leaves out the filler flipbooks.
    std::string started;
    // Counted from the start seed 12345. A seed not reached within 100000 steps reads as -1 and
    // fails the row.
    int draws;
};

// Rows are brace-initialised, so the order of these fields is the order of the columns in the
// tables below.
struct Row {
    // Labels failures and also marks coverage: a card counts as covered only if some row's label
    // equals its id exactly.
    std::string what;
    // Runs four times, once per setup, so it must not carry state from one run to the next.
    std::function<void(Fx&)> call;
    Outcome fixture, none, full, noBooks;
};

// The values index the names array in Check, so both must keep the same order.
enum class Setup { Fixture, None, Full, NoBooks };

// Static, since stages are handed its address. It is built on first use from a copy of the
// fixture's registry.
const Art::UnitRegistry& PicturesOnly() {
    static const Art::UnitRegistry r = [] {
        Art::UnitRegistry out = FxFixture::Registry();
        out.flipbooks.clear();
        return out;
    }();
    return r;
}

void Check(const Row& row) {
    const std::pair<Setup, Outcome> setups[] = {{Setup::Fixture, row.fixture},
                                                {Setup::None, row.none},
                                                {Setup::Full, row.full},
                                                {Setup::NoBooks, row.noBooks}};
    const char* names[] = {"fixture", "no registry", "full player", "no flipbooks"};
    for (const auto& [setup, want] : setups) {
        // A new stage per setup puts the generator back at its start seed, which the draw count
        // depends on.
        FxStage stage(
            {.Registry = setup != Setup::None, .Own = setup == Setup::NoBooks ? &PicturesOnly() : nullptr});
        Fx& fx = stage.Fx();
        // Started folds equal entries into one token with a count, so the fillers appear as a
        // single word: with a cap of 3 it would be "book:smoke-warm*3".
        const std::string filler = "book:smoke-warm*" + std::to_string(Fx::MaxBooks);
        // Fills the player before the call under test. The fillers take no draws, as the zero
        // counts for a full player in rows such as SpawnPuff show, so the row's own draws can be
        // read directly.
        if (setup == Setup::Full)
            for (int i = 0; i < Fx::MaxBooks; ++i) fx.Flipbook("smoke-warm", {0, 0, 0}, 1, {.life = 100});
        row.call(fx);
        std::string started = Testing::Started(fx);
        if (setup == Setup::Full) {
            // The filler stays the only flipbook: a full player starts nothing new.
            std::istringstream in(started);
            std::string token, rest;
            bool filled = false;
            while (in >> token) {
                // An exact match, count included. If the call replaced a filler, the count would
                // drop, the token would not match, and it would stay in the text to fail both
                // checks.
                if (token == filler) {
                    filled = true;
                    continue;
                }
                // Rebuilds the text with single spaces, so that it compares with the expected
                // outcome as in the other setups.
                rest += (rest.empty() ? "" : " ") + token;
            }
            EXPECT_TRUE(filled) << row.what << ": " << started;
            started = rest;
        }
        const char* name = names[static_cast<int>(setup)];
        EXPECT_EQ(started, want.started) << row.what << " under " << name;
        // Draws matter even where the pictures agree: one more or fewer shifts the random numbers
        // of whatever effect comes next.
        EXPECT_EQ(Testing::DrawsTaken(fx.Seed()), want.draws) << row.what << " under " << name;
    }
}

// The two points differ on all three axes, so a recipe that mixes up attacker and target shows in
// the position checks.
const Vec3 From{4, 6, 0.3f}, At{5, 7, 0.4f};

// Read from the game's card table, so a newly added card makes the hit test fail until it has a
// row.
std::vector<std::string> CardIds() {
    std::vector<std::string> ids;
    for (const auto& c : Sim::Cards::All()) ids.emplace_back(c.Id);
    return ids;
}

TEST(FxRecipe, HitOfEveryCard) {
    // The closure copies its arguments, so a row can outlive the call that made it. The default
    // radius is that of an area strike; the radius 0 rows override it.
    auto hit = [](std::string card, float radius = 1.2f, bool big = false) {
        return [=](Fx& fx) { fx.Hit(card, From, At, radius, big); };
    };
    // Five flames 0.03 apart, from 0.08 to 0.08 + 4 * 0.03 = 0.2. The delays are printed without
    // trailing zeros, hence "@0.2".
    const char* flames =
        "flame-tongue@0.08 flame-tongue@0.11 flame-tongue@0.14 flame-tongue@0.17 flame-tongue@0.2";
    const std::string gusts =
        "wind-gust wind-gust@0.03 wind-gust@0.06 wind-gust@0.09 wind-gust@0.12 wind-gust@0.15";
    // Joins the parts with single spaces but does not sort them, so callers must pass them in the
    // order Started gives.
    auto cat = [](std::initializer_list<std::string> parts) {
        std::string s;
        for (const auto& p : parts) s += (s.empty() ? "" : " ") + p;
        return s;
    };
    // A full player costs the same draws as a working one and brings no fallback: the flipbook is
    // known, just not started. Both setups without flipbooks share the higher count, because a
    // fallback draws its numbers even when its picture is missing. For kasa-obake, one draw for
    // the flipbook and four for each of six dust pictures make 1 + 6 * 4 = 25. The star in place
    // of the flipbook takes one more, 26.
    const std::vector<Row> rows = {
        {"nurikabe",
         hit("nurikabe"),
         {"bone-shards*6 book:dust-ring book:hit-blunt ground-crack", 44},
         {"soft", 77},
         {"bone-shards*6 ground-crack", 44},
         {"bone-shards*6 dust-burst*8 ground-crack impact-star soft", 77}},
        {"bakeneko", hit("bakeneko"), {"book:hit-slash", 1}, {"", 3}, {"", 1}, {"claw-marks impact-star", 3}},
        {"bakeneko heavy",
         hit("bakeneko", 1.2f, true),
         {"book:hit-slash dust-burst*5", 21},
         {"", 23},
         {"dust-burst*5", 21},
         {"claw-marks dust-burst*5 impact-star", 23}},
        {"kamaitachi",
         hit("kamaitachi"),
         {"book:hit-slash book:hit-slash@0.08 whirlwind", 2},
         {"", 4},
         {"whirlwind", 2},
         {"impact-star slash-arc slash-arc@0.08 whirlwind", 4}},
        {"tengu",
         hit("tengu"),
         {cat({"book:hit-wind@0.12 feathers*3", gusts}), 34},
         {"", 35},
         {cat({"feathers*3", gusts}), 34},
         {cat({"feathers*3 impact-star", gusts}), 35}},
        {"chochin-obake",
         hit("chochin-obake"),
         {cat({"book:hit-fire book:smoke-warm@0.15 embers*10", flames, "shock-ring soft*3"}), 72},
         {"soft*3", 108},
         {cat({"embers*10", flames, "shock-ring soft*3"}), 72},
         {cat({"embers*10 explosion", flames, "shock-ring smoke-puff@0.15*6 soft*3"}), 108}},
        {"yosuzume",
         hit("yosuzume"),
         {"book:hit-slash feathers*2", 15},
         {"", 16},
         {"feathers*2", 15},
         {"feathers*2 impact-star", 16}},
        {"bake-zori",
         hit("bake-zori"),
         {"book:hit-blunt dust-burst*3", 13},
         {"", 14},
         {"dust-burst*3", 13},
         {"dust-burst*3 impact-star", 14}},
        {"tanuki",
         hit("tanuki"),
         {"book:hit-blunt drum-wave drum-wave@0.1 dust-burst*6", 27},
         {"", 28},
         {"drum-wave drum-wave@0.1 dust-burst*6", 27},
         {"drum-wave drum-wave@0.1 dust-burst*6 impact-star", 28}},
        {"nue",
         hit("nue"),
         {"book:hit-spirit lightning-bolt shock-ring smoke-puff soft spark*6", 44},
         {"soft spark*6", 44},
         {"lightning-bolt shock-ring smoke-puff soft spark*6", 44},
         {"lightning-bolt lightning-burst shock-ring smoke-puff soft spark*6", 44}},
        {"kasa-obake",
         hit("kasa-obake"),
         {"book:hit-blunt dust-burst*6", 25},
         {"", 26},
         {"dust-burst*6", 25},
         {"dust-burst*6 impact-star", 26}},
        {"taiko-tower",
         hit("taiko-tower"),
         {"book:hit-blunt drum-wave drum-wave@0.1 shock-ring@0.05", 4},
         {"", 5},
         {"drum-wave drum-wave@0.1 shock-ring@0.05", 4},
         {"drum-wave drum-wave@0.1 impact-star shock-ring@0.05", 5}},
        {"gashadokuro-skull",
         hit("gashadokuro-skull"),
         {"bone-shards*3 book:hit-blunt", 22},
         {"", 23},
         {"bone-shards*3", 22},
         {"bone-shards*3 impact-star", 23}},
        {"rokurokubi",
         hit("rokurokubi"),
         {"book:hit-blunt", 1},
         {"soft", 2},
         {"", 1},
         {"impact-star soft", 2}},
        {"oni",
         hit("oni"),
         {"bone-shards*6 book:dust-ring book:hit-blunt ground-crack shock-ring", 45},
         {"soft", 74},
         {"bone-shards*6 ground-crack shock-ring", 45},
         {"bone-shards*6 dust-burst*7 ground-crack impact-star shock-ring soft", 74}},
        {"ittan-momen",
         hit("ittan-momen"),
         {"book:hit-wind whirlwind", 1},
         {"", 2},
         {"whirlwind", 1},
         {"impact-star whirlwind", 2}},
        {"gashadokuro",
         hit("gashadokuro"),
         {"bone-shards*10 book:dust-ring book:hit-blunt ground-crack shock-ring shock-ring@0.08", 74},
         {"soft", 115},
         {"bone-shards*10 ground-crack shock-ring shock-ring@0.08", 74},
         {"bone-shards*10 dust-burst*10 ground-crack impact-star shock-ring shock-ring@0.08 soft", 115}},
        // The default recipe: the card's flipbook, else a star. Without a registry there is no
        // star picture, so nothing at all is drawn.
        {"hanabi", hit("hanabi"), {"book:hit-fire", 1}, {"", 2}, {"", 1}, {"impact-star", 2}},
        {"hitodama", hit("hitodama"), {"book:hit-spirit", 1}, {"", 2}, {"", 1}, {"impact-star", 2}},
        {"kappa", hit("kappa"), {"book:hit-water", 1}, {"", 2}, {"", 1}, {"impact-star", 2}},
        {"kaze", hit("kaze"), {"book:hit-wind", 1}, {"", 2}, {"", 1}, {"impact-star", 2}},
        {"kitsune", hit("kitsune"), {"book:hit-foxfire", 1}, {"", 2}, {"", 1}, {"impact-star", 2}},
        {"tsutsu", hit("tsutsu"), {"book:hit-fire", 1}, {"", 2}, {"", 1}, {"impact-star", 2}},
        {"uchiage", hit("uchiage"), {"book:hit-fire", 1}, {"", 2}, {"", 1}, {"impact-star", 2}},
        {"yatai", hit("yatai"), {"book:hit-blunt", 1}, {"", 2}, {"", 1}, {"impact-star", 2}},
        {"yuki-onna", hit("yuki-onna"), {"book:hit-ice", 1}, {"", 2}, {"", 1}, {"impact-star", 2}},
        {"tower", hit("tower"), {"book:hit-fire", 1}, {"", 2}, {"", 1}, {"impact-star", 2}},
        {"an unknown id", hit("no-such-card"), {"book:hit-blunt", 1}, {"", 2}, {"", 1}, {"impact-star", 2}},
        {"no id", hit(""), {"book:hit-blunt", 1}, {"", 2}, {"", 1}, {"impact-star", 2}},
        // A single-target strike by an area recipe: its rings and cracks are drawn at size 0,
        // its fixed-size layers as usual.
        {"oni, radius 0",
         hit("oni", 0),
         {"bone-shards*6 book:dust-ring=0 book:hit-blunt ground-crack=0 shock-ring=0", 45},
         {"soft", 74},
         {"bone-shards*6 ground-crack=0 shock-ring=0", 45},
         {"bone-shards*6 dust-burst*7 ground-crack=0 impact-star shock-ring=0 soft", 74}},
        {"gashadokuro, radius 0",
         hit("gashadokuro", 0),
         {"bone-shards*10 book:dust-ring=0 book:hit-blunt ground-crack=0 shock-ring=0 shock-ring@0.08=0", 74},
         {"soft", 115},
         {"bone-shards*10 ground-crack=0 shock-ring=0 shock-ring@0.08=0", 74},
         {"bone-shards*10 dust-burst*10 ground-crack=0 impact-star shock-ring=0 shock-ring@0.08=0 soft",
          115}},
        {"chochin-obake, radius 0",
         hit("chochin-obake", 0),
         {cat({"book:hit-fire=0 book:smoke-warm@0.15=0 embers*10", flames, "shock-ring=0 soft=0*3"}), 72},
         {"soft=0*3", 108},
         {cat({"embers*10", flames, "shock-ring=0 soft=0*3"}), 72},
         {cat({"embers*10 explosion=0", flames, "shock-ring=0 smoke-puff@0.15*6 soft=0*3"}), 108}},
        {"nue, radius 0",
         hit("nue", 0),
         {"book:hit-spirit lightning-bolt shock-ring=0 smoke-puff soft spark*6", 44},
         {"soft spark*6", 44},
         {"lightning-bolt shock-ring=0 smoke-puff soft spark*6", 44},
         {"lightning-bolt lightning-burst shock-ring=0 smoke-puff soft spark*6", 44}},
        {"tanuki, radius 0",
         hit("tanuki", 0),
         {"book:hit-blunt drum-wave=0 drum-wave@0.1=0 dust-burst*6", 27},
         {"", 28},
         {"drum-wave=0 drum-wave@0.1=0 dust-burst*6", 27},
         {"drum-wave=0 drum-wave@0.1=0 dust-burst*6 impact-star", 28}},
        {"taiko-tower, radius 0",
         hit("taiko-tower", 0),
         {"book:hit-blunt drum-wave=0 drum-wave@0.1=0 shock-ring@0.05=0", 4},
         {"", 5},
         {"drum-wave=0 drum-wave@0.1=0 shock-ring@0.05=0", 4},
         {"drum-wave=0 drum-wave@0.1=0 impact-star shock-ring@0.05=0", 5}},
    };
    std::set<std::string> covered;
    for (const auto& r : rows) {
        Check(r);
        covered.insert(r.what);
    }
    // Labels such as "oni, radius 0" are in the set too but equal no id, so they cannot hide a
    // card that lacks its plain row.
    for (const auto& id : CardIds()) EXPECT_TRUE(covered.count(id)) << id << " has no row";
}

TEST(FxRecipe, ImpactOfEveryShooter) {
    // The size is fixed at 1, so the rows vary only in the card and the heavy flag.
    auto impact = [](std::string card, bool big = false) {
        return [=](Fx& fx) { fx.Impact(card, At, 1, big); };
    };
    // Not const, unlike the hit table, because the default cards are appended below.
    std::vector<Row> rows = {
        {"kitsune",
         impact("kitsune"),
         {"book:hit-foxfire embers*7 shock-ring soft", 51},
         {"soft", 51},
         {"embers*7 shock-ring soft", 51},
         {"embers*7 foxfire-burst shock-ring soft", 51}},
        {"kappa",
         impact("kappa"),
         {"book:hit-water droplets*5", 36},
         {"", 36},
         {"droplets*5", 36},
         {"droplets*5 water-splash", 36}},
        {"yuki-onna", impact("yuki-onna"), {"book:hit-ice", 1}, {"", 1}, {"", 1}, {"ice-burst", 1}},
        {"yuki-onna heavy",
         impact("yuki-onna", true),
         {"book:hit-ice ice-shard*6 soft", 43},
         {"soft", 43},
         {"ice-shard*6 soft", 43},
         {"ice-burst ice-shard*6 soft", 43}},
        {"tsutsu", impact("tsutsu"), {"book:hit-fire", 1}, {"", 2}, {"", 1}, {"hanabi-burst impact-star", 2}},
        {"tower", impact("tower"), {"book:hit-fire", 1}, {"", 2}, {"", 1}, {"hanabi-burst impact-star", 2}},
        {"an unknown id",
         impact("no-such-card"),
         {"book:hit-blunt", 1},
         {"", 2},
         {"", 1},
         {"hanabi-burst impact-star", 2}},
        {"no id", impact(""), {"book:hit-blunt", 1}, {"", 2}, {"", 1}, {"hanabi-burst impact-star", 2}},
    };
    std::set<std::string> covered;
    // Gathers the labels before any row is added. Appending while walking the rows themselves
    // could invalidate the loop's references.
    for (const auto& r : rows) covered.insert(r.what);
    // Every other card takes the default: its own hit flipbook, else a burst and a star.
    for (const auto& id : CardIds()) {
        if (covered.count(id)) continue;
        // The expected name comes from Fx::HitBook itself, so these rows pin that an impact
        // follows that lookup, not which flipbook it names.
        const std::string book = "book:" + std::string(Fx::HitBook(id));
        // The fallback starts two pictures but takes just one draw more than the flipbook.
        rows.push_back({id, impact(id), {book, 1}, {"", 2}, {"", 1}, {"hanabi-burst impact-star", 2}});
    }
    for (const auto& r : rows) Check(r);
}

TEST(FxRecipe, SpellOfEveryCard) {
    auto spell = [](std::string card) { return [=](Fx& fx) { fx.Spell(card, At, 1.5f); }; };
    // Here the fallbacks cost no extra draws: each spell spends the same number under all four
    // setups, such as 114 for hanabi.
    std::vector<Row> rows = {
        {"hanabi",
         spell("hanabi"),
         {"book:hit-fire@0.05 hanabi-burst shock-ring soft*3 spark*16", 114},
         {"soft*3 spark*16", 114},
         {"hanabi-burst shock-ring soft*3 spark*16", 114},
         {"hanabi-burst shock-ring soft*3 spark*16", 114}},
        {"kaze",
         spell("kaze"),
         {"book:hit-wind feathers*6 shock-ring soft*2 wind-gust*10", 44},
         {"soft*2", 44},
         {"feathers*6 shock-ring soft*2 wind-gust*10", 44},
         {"feathers*6 shock-ring soft*2 whirlwind wind-gust*10", 44}},
        {"hitodama",
         spell("hitodama"),
         {"book:hit-spirit shock-ring soft*15", 86},
         {"soft*15", 86},
         {"shock-ring soft*15", 86},
         {"explosion shock-ring soft*15", 86}},
        {"uchiage",
         spell("uchiage"),
         {"book:hit-fire book:smoke-warm@0.2 ground-crack hanabi-burst shock-ring soft*3 spark*18", 129},
         {"soft*3 spark*18", 129},
         {"ground-crack hanabi-burst shock-ring soft*3 spark*18", 129},
         {"explosion ground-crack hanabi-burst shock-ring soft*3 spark*18", 129}},
    };
    std::set<std::string> covered;
    for (const auto& r : rows) covered.insert(r.what);
    // A card without a spell recipe must start nothing and leave the seed untouched, so a draw
    // taken before the card is looked up would fail here.
    for (std::string id : CardIds())
        if (!covered.count(id)) rows.push_back({id, spell(id), {"", 0}, {"", 0}, {"", 0}, {"", 0}});
    // Ids added by hand to check that they are ignored in the same way.
    rows.push_back({"tower", spell("tower"), {"", 0}, {"", 0}, {"", 0}, {"", 0}});
    rows.push_back({"no id", spell(""), {"", 0}, {"", 0}, {"", 0}, {"", 0}});
    for (const auto& r : rows) Check(r);
}

TEST(FxRecipe, OneCallEffectsAndTrails) {
    // The tokens at "@0.5" match the delay passed as the last argument in the rows below. Each
    // piece of the literal but the last needs its closing space, or two tokens would merge.
    const char* fallCaptain =
        "bone-shards@0.5*16 book:dust-ring@0.5 book:lantern-sparks book:lantern-sparks@0.04 "
        "book:smoke-warm@0.03 book:smoke-warm@0.1 book:smoke-warm@0.17 book:smoke-warm@0.6 "
        "embers@0.5*14 soft*2";
    // Differs from the captain's text only in counts: four bone shards and four embers fewer. At
    // seven draws each that is 56, the gap between the two rows' totals both with flipbooks (215
    // and 159) and without (494 and 438).
    const char* fallGuard =
        "bone-shards@0.5*12 book:dust-ring@0.5 book:lantern-sparks book:lantern-sparks@0.04 "
        "book:smoke-warm@0.03 book:smoke-warm@0.1 book:smoke-warm@0.17 book:smoke-warm@0.6 "
        "embers@0.5*10 soft*2";
    // With the flipbooks gone, the smoke ones become groups of four or eight puffs at the same
    // delays, and the dust ring becomes eight dust pictures and a shock ring.
    const char* fallCaptainCode =
        "bone-shards@0.5*16 dust-burst@0.5*8 embers@0.5*14 shock-ring@0.5 "
        "smoke-puff@0.03*4 smoke-puff@0.1*4 smoke-puff@0.17*4 smoke-puff@0.6*8 soft*4 spark*18";
    auto trail = [](std::string kind) {
        return [=](Fx& fx) {
            // Starts at zero so that this one call spawns at once. It is local so that each of the
            // four setups begins with the same timer.
            float timer = 0;
            fx.Trail(kind, At, timer, 0.016f);
        };
    };
    // In UchiageMarker the rings start a third of the delay apart: 0.4 and 0.8 for a delay of 1.2.
    // The shell waits for the delay less 0.45, here 0.75, and for 0.3 that would be negative, so
    // it starts at once. The shell is a flyer, so a full flipbook player does not hold it back.
    const std::vector<Row> rows = {
        {"Land",
         [](Fx& fx) { fx.Land(At, View::Own); },
         {"book:dust-ring ring soft*2", 0},
         {"ring soft*2", 33},
         {"ring soft*2", 0},
         {"dust-burst*8 ring shock-ring soft*2", 33}},
        {"UchiageMarker, delay 0.3: the shell drops at once",
         [](Fx& fx) { fx.UchiageMarker(At, 1, 0.3f); },
         {"fly:firework-shell ring ring@0.1 ring@0.2 shadow", 0},
         {"ring ring@0.1 ring@0.2 shadow", 0},
         {"fly:firework-shell ring ring@0.1 ring@0.2 shadow", 0},
         {"fly:firework-shell ring ring@0.1 ring@0.2 shadow", 0}},
        {"UchiageMarker, delay 1.2",
         [](Fx& fx) { fx.UchiageMarker(At, 1, 1.2f); },
         {"fly:firework-shell@0.75 ring ring@0.4 ring@0.8 shadow", 0},
         {"ring ring@0.4 ring@0.8 shadow", 0},
         {"fly:firework-shell@0.75 ring ring@0.4 ring@0.8 shadow", 0},
         {"fly:firework-shell@0.75 ring ring@0.4 ring@0.8 shadow", 0}},
        {"SpawnPuff",
         [](Fx& fx) { fx.SpawnPuff(At, 1); },
         {"spawn-ring", 0},
         {"", 0},
         {"spawn-ring", 0},
         {"spawn-ring", 0}},
        {"Death",
         [](Fx& fx) {
             // Without a registry nothing starts, yet the 24 draws are still taken, so a missing
             // picture does not shift later random numbers.
             fx.Death(At, {9, 0, 0});
         },
         {"fly:hitodama@0.2 smoke-puff*4", 24},
         {"", 24},
         {"fly:hitodama@0.2 smoke-puff*4", 24},
         {"fly:hitodama@0.2 smoke-puff*4", 24}},
        {"Dust",
         [](Fx& fx) { fx.Dust(At, 0.8f); },
         {"dust-burst*5", 20},
         {"", 20},
         {"dust-burst*5", 20},
         {"dust-burst*5", 20}},
        {"Splash",
         [](Fx& fx) { fx.Splash(At); },
         {"droplets*6 water-splash", 42},
         {"", 42},
         {"droplets*6 water-splash", 42},
         {"droplets*6 water-splash", 42}},
        {"Muzzle", [](Fx& fx) { fx.Muzzle(At); }, {"sparks", 0}, {"", 0}, {"sparks", 0}, {"sparks", 0}},
        {"Awake",
         [](Fx& fx) { fx.Awake(At); },
         {"impact-star soft", 0},
         {"soft", 0},
         {"impact-star soft", 0},
         {"impact-star soft", 0}},
        {"TowerFall, captain's hall",
         [](Fx& fx) {
             // The flag picks the captain's larger counts. With a full player just the bone
             // shards, embers and two soft discs remain, since the flipbooks are refused and their
             // fallbacks stay off.
             fx.TowerFall({9, 28, 0}, true, 3, 0.5f);
         },
         {fallCaptain, 215},
         {"soft*4 spark*18", 494},
         {"bone-shards@0.5*16 embers@0.5*14 soft*2", 215},
         {fallCaptainCode, 494}},
        {"TowerFall, guard tower",
         [](Fx& fx) {
             // The same call with the flag off. The smaller size changes no count, as sizes above
             // zero do not show in the text.
             fx.TowerFall({3, 25, 0}, false, 2, 0.5f);
         },
         {fallGuard, 159},
         {"soft*4 spark*18", 438},
         {"bone-shards@0.5*12 embers@0.5*10 soft*2", 159},
         {"bone-shards@0.5*12 dust-burst@0.5*8 embers@0.5*10 shock-ring@0.5 smoke-puff@0.03*4 "
          "smoke-puff@0.1*4 "
          "smoke-puff@0.17*4 smoke-puff@0.6*8 soft*4 spark*18",
          438}},
        {"Trail shell", trail("shell"), {"spark", 3}, {"spark", 3}, {"spark", 3}, {"spark", 3}},
        {"Trail tsutsu", trail("tsutsu"), {"spark", 6}, {"spark", 6}, {"spark", 6}, {"spark", 6}},
        {"Trail tower", trail("tower"), {"spark", 6}, {"spark", 6}, {"spark", 6}, {"spark", 6}},
        {"Trail hitodama", trail("hitodama"), {"soft", 4}, {"soft", 4}, {"soft", 4}, {"soft", 4}},
        // The first draw from 12345 is 0.98: the soft disc rather than an ember.
        {"Trail kitsune", trail("kitsune"), {"soft", 6}, {"soft", 6}, {"soft", 6}, {"soft", 6}},
        {"Trail kappa", trail("kappa"), {"droplets", 5}, {"", 5}, {"droplets", 5}, {"droplets", 5}},
        {"Trail yuki-onna", trail("yuki-onna"), {"soft", 4}, {"soft", 4}, {"soft", 4}, {"soft", 4}},
        {"Trail of another kind", trail("oni"), {"", 0}, {"", 0}, {"", 0}, {"", 0}},
        {"Trail of no kind", trail(""), {"", 0}, {"", 0}, {"", 0}, {"", 0}},
    };
    for (const auto& r : rows) Check(r);
}

// The counts follow from a timer that loses dt on each call, spawns once it has run out and is
// then set to the full interval, dropping the overshoot. For tsutsu at 0.016 it goes 0.02, 0.004,
// -0.012, a spawn every second frame and 30 in 60. At 0.008 it needs three frames, giving 40 in
// 120.
TEST(FxRecipe, TrailIntervals) {
    struct Case {
        const char* kind;
        // Draws per spawn, which turn the draw count back into spawns. The kind "nothing" expects
        // no spawns, so its 1 has no effect.
        int drawsEach;
        int at16ms;  // spawns in 60 frames of 0.016 s
        int at8ms;   // spawns in 120 frames of 0.008 s
        // Equals the spawn interval and is the same for both frame lengths, which shows that the
        // timer is set, not added to. An unknown kind leaves 1.
        float timer; // left after the first call
    };
    const Case cases[] = {
        {"shell", 3, 60, 60, 0.015f},    {"tsutsu", 6, 30, 40, 0.02f},   {"tower", 6, 30, 40, 0.02f},
        {"hitodama", 4, 30, 40, 0.02f},  {"kitsune", 6, 30, 30, 0.025f}, {"kappa", 5, 30, 30, 0.03f},
        {"yuki-onna", 4, 30, 30, 0.03f}, {"nothing", 1, 0, 0, 1},
    };
    for (const auto& c : cases) {
        // Both runs cover 0.96 s, so a difference between the two counts comes from the frame
        // length alone.
        for (auto [dt, frames, want] : {std::tuple{0.016f, 60, c.at16ms}, std::tuple{0.008f, 120, c.at8ms}}) {
            FxStage stage({});
            Fx& fx = stage.Fx();
            float timer = 0;
            // The first call stands apart so that the timer can be read. The loop below starts at
            // 1 to keep the total at the given number of frames.
            fx.Trail(c.kind, At, timer, dt);
            EXPECT_FLOAT_EQ(timer, c.timer) << c.kind;
            for (int i = 1; i < frames; ++i) fx.Trail(c.kind, At, timer, dt);
            // For tsutsu at 0.016 this expects 30 * 6 = 180 draws. A single missed or extra spawn
            // changes the product by a whole spawn's draws.
            EXPECT_EQ(Testing::DrawsTaken(fx.Seed()), want * c.drawsEach) << c.kind << " at dt " << dt;
        }
    }

    // The kitsune trail's even odds: an ember for a first draw below one half.
    FxStage stage({});
    Fx& fx = stage.Fx();
    // Starts from the same seed as the fresh stage, so both see the same sequence as long as they
    // take equally many draws.
    Mulberry m;
    std::vector<std::string> want, got;
    for (int i = 0; i < 12; ++i) {
        want.push_back(m.Next() < 0.5f ? "embers" : "soft");
        // A kitsune spawn takes six draws and only the first picks the picture. The other five are
        // skipped to keep the two generators in step.
        for (int d = 0; d < 5; ++d) m.Next();
        // Reset on each turn. A timer kept across turns would suppress some of the twelve spawns
        // and break the pairing with the expected list.
        float timer = 0;
        fx.Trail("kitsune", At, timer, 0.016f);
    }
    // Nothing has been updated, so the particles are still in the order in which they were
    // started.
    for (const auto& p : fx.Particles()) got.push_back(Testing::SpriteName(p.sr));
    EXPECT_EQ(got, want);
}

TEST(FxRecipe, DetailsOfTheSpecialHits) {
    // Kamaitachi with its book: the second slash turns by up to 3 radians, 0.08 book-seconds later.
    {
        FxStage stage({});
        Fx& fx = stage.Fx();
        fx.Hit("kamaitachi", From, At, 0);
        Mulberry m;
        // The first slash turns by at most 0.8 either way. With a first draw of about 0.98 this
        // gives 1.6 * 0.98 - 0.8, about 0.77.
        const float first = 1.6f * m.Next() - 0.8f;
        const float second = 6 * m.Next() - 3;
        // Stops the test here if the count is wrong, because the lines below index both entries.
        ASSERT_EQ(fx.Playing().size(), 2u);
        EXPECT_FLOAT_EQ(fx.Playing()[0].rot, first);
        EXPECT_FLOAT_EQ(fx.Playing()[1].rot, second);
        EXPECT_FLOAT_EQ(fx.Playing()[1].size0, 0.95f);
        // The two slashes lie at different heights, 0.8 and 0.9 with this target, so they do not
        // share one depth.
        EXPECT_FLOAT_EQ(fx.Playing()[0].pos.z, At.z + 0.4f);
        EXPECT_FLOAT_EQ(fx.Playing()[1].pos.z, At.z + 0.5f);
        // Compared exactly because the attacker's x should arrive without any arithmetic.
        EXPECT_EQ(fx.Particles()[0].pos.x, From.x) << "the gust at the attacker";
        EXPECT_FLOAT_EQ(fx.Particles()[0].pos.z, From.z + 0.4f);
    }
    // Bakeneko: the slash is larger for a heavy hit.
    for (bool big : {false, true}) {
        FxStage stage({});
        stage.Fx().Hit("bakeneko", From, At, 0, big);
        // The flipbook is 1.6 times the size of the drawn claws: 1.2 for a normal hit and 1.76 for
        // a heavy one.
        EXPECT_FLOAT_EQ(stage.Fx().Playing()[0].size0, (big ? 1.1f : 0.75f) * 1.6f);
        FxStage code({.Own = &PicturesOnly()});
        code.Fx().Hit("bakeneko", From, At, 0, big);
        const auto& claws = code.Fx().Particles()[0];
        // The drawn claws grow from 70 percent to full size: 0.525 to 0.75, or 0.77 to 1.1 when
        // heavy.
        EXPECT_FLOAT_EQ(claws.size0, (big ? 1.1f : 0.75f) * 0.7f);
        EXPECT_FLOAT_EQ(claws.size1, big ? 1.1f : 0.75f);
    }
    // Tengu on its target's spot: the gusts still fire, straight up toward the gust height.
    {
        FxStage stage({});
        Fx& fx = stage.Fx();
        // Attacker and target coincide, so there is no horizontal direction to normalise. The
        // exact zeros below would fail on a NaN.
        fx.Hit("tengu", At, At, 0.9f);
        Mulberry m;
        for (int i = 0; i < 6; ++i) {
            // Each gust takes two draws, and the first has no part in its height. It must still be
            // taken, or all later heights would be off.
            m.Next();
            const float z = At.z + m.Range(-0.15f, 0.15f);
            const Fx::Particle& g = fx.Particles()[static_cast<size_t>(i)];
            EXPECT_EQ(Testing::SpriteName(g.sr), "wind-gust");
            EXPECT_EQ(g.vel.x, 0) << i;
            EXPECT_EQ(g.vel.y, 0) << i;
            // The gust covers the way from its start height to 0.5 in 0.45 s. From 0.4 that is 0.1
            // / 0.45, about 0.22, and from above 0.5 it is negative.
            EXPECT_FLOAT_EQ(g.vel.z, (0.5f - z) / 0.45f) << i;
            EXPECT_FLOAT_EQ(g.pos.z, z) << i;
        }
    }
    // Tengu toward a target 3 tiles away: the fan's speed is distance / 0.45.
    {
        FxStage stage({});
        Fx& fx = stage.Fx();
        fx.Hit("tengu", {0, 0, 0.3f}, {3, 0, 0.3f}, 0);
        for (int i = 0; i < 6; ++i) {
            const Fx::Particle& g = fx.Particles()[static_cast<size_t>(i)];
            // The fan turns the gusts but keeps their speed, 3 / 0.45 or about 6.67. The tolerance
            // allows for the rounding of the rotation and of hypot.
            EXPECT_NEAR(std::hypot(g.vel.x, g.vel.y), 3 / 0.45f, 1e-4f) << i;
            // However far a gust is turned, it must still head toward the target.
            EXPECT_GT(g.vel.x, 0) << i;
        }
    }
    // Nue: the bolt is stretched from the cloud to the ground.
    {
        FxStage stage({});
        Fx& fx = stage.Fx();
        fx.Hit("nue", From, At, 1);
        const Fx::Particle& bolt = fx.Particles()[1];
        // The index depends on the order in which the recipe starts its pictures, so the name is
        // checked before the numbers are trusted.
        ASSERT_EQ(Testing::SpriteName(bolt.sr), "lightning-bolt");
        // The scale times the picture's own height is the drawn length, so the check holds for a
        // bolt picture of any height.
        EXPECT_NEAR(bolt.width * fx.Pic("lightning-bolt")->Bounds().h, 3.15f * View::Height, 1e-5f);
        // Half the length of 3.15 is 1.575, so a bolt centred at 1.645 reaches from 0.07 up to
        // 3.22.
        EXPECT_FLOAT_EQ(bolt.pos.z, 1.645f);
    }
}

} // namespace
} // namespace Quildor::Arena
