#include "sim/Bot.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "sim/BotSettings.h"
#include "sim/Cards.h"
#include "sim/Match.h"
#include "sim/Rng.h"

namespace Quildor::Sim {

// Reaches the bot's private rules so that each can be checked on its own.
struct BotTestAccess {
    static std::vector<PlayInput> Candidates(Bot& bot, const Match& m) {
        return bot.Candidates(m, bot.MainThreat(m));
    }
    static bool Saving(Bot& bot, const Match& m, int& big) {
        return bot.Saving(m, m.Players[static_cast<std::size_t>(bot.Player())], bot.MainThreat(m), big);
    }
    static const Entity* MainThreat(const Bot& bot, const Match& m) { return bot.MainThreat(m); }
    static std::int64_t Evaluate(const Bot& bot, const Match& m, const std::optional<PlayInput>& play) {
        return bot.Evaluate(m, play);
    }
    static std::uint32_t GeneratorState(const Bot& bot) { return bot.rng.State; }
};

namespace {

using Cell = std::pair<int, int>;

constexpr int BakeZori = 0, Kappa = 3, KasaObake = 4, Oni = 5, Bakeneko = 7, Nurikabe = 9, Gashadokuro = 16,
              TaikoTower = 17, Tsutsu = 18, Yatai = 19, Hanabi = 20, Kaze = 21, Hitodama = 22, Uchiage = 23,
              Skull = 24;

const std::array<int, 8> Deck0{0, 1, 3, 4, 17, 6, 20, 2};
const std::array<int, 8> Deck1{5, 3, 2, 11, 9, 18, 20, 21};

Match NewMatch(std::uint32_t seed = 12345) {
    return Match(seed, Deck0, Deck1);
}

// Puts a unit or building of `card` straight onto the board, already deployed.
Entity& Place(Match& m, int card, int owner, int x, int y, int hp = -1) {
    const CardDef& def = Cards::Get(card);
    Entity e;
    e.Id = m.NextId++;
    e.Owner = owner;
    e.Kind = def.Kind == CardKind::Building ? EntityKind::Building : EntityKind::Unit;
    e.Card = card;
    e.Stats = &*def.Unit;
    e.X = x;
    e.Y = y;
    e.MaxHp = def.Unit->Hp;
    e.Hp = hp < 0 ? def.Unit->Hp : hp;
    e.Lane = x > 8999 ? 1 : 0;
    e.LifeTicks = def.Unit->Lifetime;
    m.Entities.push_back(e);
    return m.Entities.back();
}

void Remove(Match& m, int id) {
    std::erase_if(m.Entities, [&](const Entity& e) { return e.Id == id; });
}

std::vector<Cell> CellsOf(const std::vector<PlayInput>& plays, int card) {
    std::vector<Cell> cells;
    for (const PlayInput& p : plays)
        if (p.Card == card) cells.emplace_back(p.CellX, p.CellY);
    return cells;
}

// How many draws take a generator from state `before` to `after` (-1: not within a few).
int DrawsBetween(std::uint32_t before, std::uint32_t after) {
    Rng r(before);
    for (int k = 0; k <= 8; ++k, r.Next())
        if (r.State == after) return k;
    return -1;
}

TEST(BotSettingsTest, PresetsHoldTheirTuning) {
    struct Row {
        const char* name;
        BotSettings settings;
        std::array<int, 5> expected; // ThinkEvery, Horizon, CellsPerCard, Slack, SaveForBig
    };
    const Row rows[] = {
        {"new", BotSettings{}, {10, 60, 5, 20, 0}},
        {"Default", BotSettings::Default(), {10, 60, 5, 20, 0}},
        {"Practice(0)", BotSettings::Practice(0), {40, 30, 2, 300, 0}},
        {"Practice(1)", BotSettings::Practice(1), {24, 45, 3, 120, 0}},
        {"Practice(2)", BotSettings::Practice(2), {10, 100, 5, 20, 300}},
        {"Practice(-1)", BotSettings::Practice(-1), {10, 100, 5, 20, 300}},
        {"Practice(9)", BotSettings::Practice(9), {10, 100, 5, 20, 300}},
        {"Novice", BotSettings::Novice(), {60, 20, 1, 1000, 0}},
        {"Fast", BotSettings::Fast(), {20, 40, 3, 20, 0}},
    };
    for (const Row& row : rows) {
        const BotSettings& s = row.settings;
        EXPECT_EQ((std::array<int, 5>{s.ThinkEvery, s.Horizon, s.CellsPerCard, s.Slack, s.SaveForBig}),
                  row.expected)
            << row.name;
    }
    EXPECT_EQ(Bot(0, 1).Settings(), BotSettings::Default());
    EXPECT_EQ(Bot(1, 1, BotSettings::Fast()).Settings(), BotSettings::Fast());
}

TEST(BotScoreTest, EndedMatchScoresOnlyTheResult) {
    struct Row {
        int winner;
        int me;
        std::int64_t expected;
    };
    for (const Row row : {Row{0, 0, 1000000000}, Row{1, 0, -1000000000}, Row{1, 1, 1000000000},
                          Row{0, 1, -1000000000}, Row{-1, 0, 0}, Row{-1, 1, 0}}) {
        Match m = NewMatch();
        // A board that would score far from zero if it counted.
        Remove(m, m.Players[1].CaptainId);
        m.Players[0].Energy = 10000;
        m.Players[0].Crowns = 3;
        m.Ended = true;
        m.Winner = row.winner;
        EXPECT_EQ(Bot::Score(m, row.me), row.expected) << "winner " << row.winner << " me " << row.me;
    }
}

TEST(BotScoreTest, WeighsCrownsEnergyTowersAndUnits) {
    // An even start scores zero for both seats; each row changes one thing and gives seat 0's score.
    struct Row {
        const char* what;
        void (*change)(Match&);
        std::int64_t expected;
    };
    const Row rows[] = {
        {"nothing", [](Match&) {}, 0},
        {"own guard gone", [](Match& m) { Remove(m, m.Players[0].GuardIds[0]); }, -7200},
        {"enemy guard gone", [](Match& m) { Remove(m, m.Players[1].GuardIds[1]); }, 7200},
        {"enemy captain at 1000 hp", [](Match& m) { m.Get(m.Players[1].CaptainId)->Hp = 1000; },
         (4800 - 1000) * 3},
        {"dead tower counts nothing", [](Match& m) { m.Get(m.Players[1].GuardIds[0])->Hp = 0; }, 7200},
        {"a crown and 500 energy",
         [](Match& m) {
             m.Players[0].Crowns = 1;
             m.Players[0].Energy += 500;
         },
         10500},
        // Kappa: cost 3, one unit, worth 3000 at full hp; at y 16000 it is half way up the board.
        {"own kappa mid-board", [](Match& m) { Place(m, Kappa, 0, 9000, 16000); }, 3000 + 3000 * 500 / 2000},
        {"own kappa at home", [](Match& m) { Place(m, Kappa, 0, 9000, 0); }, 3000},
        {"own kappa at half hp", [](Match& m) { Place(m, Kappa, 0, 9000, 16000, 300); },
         1500 + 1500 * 500 / 2000},
        // Seat 1 advances towards small y: y 8000 is three quarters of its way.
        {"enemy kappa deep", [](Match& m) { Place(m, Kappa, 1, 9000, 8000); }, -(3000 + 3000 * 750 / 2000)},
        // Bake-zori comes eight to a card: each is worth 2000 / 8.
        {"own bake-zori", [](Match& m) { Place(m, BakeZori, 0, 9000, 3200, 85); }, 250 + 250 * 100 / 2000},
        {"own hidden skull", [](Match& m) { Place(m, Skull, 0, 9000, 0); }, 500},
        // Buildings never gain the advance bonus.
        {"own tsutsu far up", [](Match& m) { Place(m, Tsutsu, 0, 9000, 14000); }, 4000},
        {"enemy yatai at 1/3 hp", [](Match& m) { Place(m, Yatai, 1, 9000, 20000, 333); },
         -(333 * 5000 / 1000)},
    };
    for (const Row& row : rows) {
        Match m = NewMatch();
        row.change(m);
        EXPECT_EQ(Bot::Score(m, 0), row.expected) << row.what;
        EXPECT_EQ(Bot::Score(m, 1), -row.expected) << row.what;
    }
}

TEST(BotDecideTest, ThinksOnlyOnItsOwnTicks) {
    // Full energy forces a play whenever the bot thinks at all.
    for (const int seat : {0, 1}) {
        Bot bot(seat, 99);
        std::vector<int> thinking;
        for (int tick = 0; tick <= 30; ++tick) {
            Match m = NewMatch();
            m.Tick = tick;
            m.Players[static_cast<std::size_t>(seat)].Energy = 10000;
            const std::uint32_t before = BotTestAccess::GeneratorState(bot);
            if (bot.Decide(m).has_value()) {
                thinking.push_back(tick);
            } else {
                EXPECT_EQ(BotTestAccess::GeneratorState(bot), before) << "seat " << seat << " tick " << tick;
            }
        }
        EXPECT_EQ(thinking, seat == 0 ? (std::vector<int>{0, 10, 20, 30}) : (std::vector<int>{5, 15, 25}));
    }
    Bot slow(0, 99, BotSettings::Practice(0));
    Match m = NewMatch();
    m.Players[0].Energy = 10000;
    m.Tick = 20;
    EXPECT_FALSE(slow.Decide(m).has_value());
    m.Tick = 40;
    EXPECT_TRUE(slow.Decide(m).has_value());
}

TEST(BotDecideTest, EndedMatchOrNothingAffordableMeansWait) {
    Bot bot(0, 5);
    Match ended = NewMatch();
    ended.Players[0].Energy = 10000;
    ended.Ended = true;
    EXPECT_FALSE(bot.Decide(ended).has_value());

    Match poor = NewMatch();
    poor.Players[0].Hand = {Kappa, Oni, Hanabi, KasaObake};
    poor.Players[0].Energy = 1999; // hanabi costs 2
    EXPECT_FALSE(bot.Decide(poor).has_value());
}

TEST(BotDecideTest, NeverWaitsFrom9500Energy) {
    // Only spells in hand and nothing but towers to hit: any cast loses more energy than it deals, so
    // below 9500 the bot waits, and from 9500 it plays anyway rather than waste the refill.
    struct Row {
        int energy;
        bool plays;
    };
    for (const Row row : {Row{5000, false}, Row{9499, false}, Row{9500, true}, Row{10000, true}}) {
        Match m = NewMatch();
        m.Players[0].Hand = {Hanabi, Kaze, Hitodama, Uchiage};
        m.Players[0].Energy = row.energy;
        Bot bot(0, 3);
        const std::optional<PlayInput> play = bot.Decide(m);
        EXPECT_EQ(play.has_value(), row.plays) << row.energy;
        if (play) {
            EXPECT_EQ(Cards::Get(play->Card).Kind, CardKind::Spell);
            EXPECT_FALSE(m.CheckPlay(*play).has_value());
        }
    }
}

TEST(BotDecideTest, BelowFullEnergyPlaysOnlyWhatBeatsWaiting) {
    // Against an enemy oni walking at the bot's guard tower, a play of kappa in its path is worth
    // more than standing by; whatever the bot picks must score strictly above waiting.
    Match m = NewMatch();
    Place(m, Oni, 1, 3500, 12000);
    m.Players[0].Hand = {Kappa, Hanabi, Kaze, Bakeneko};
    m.Players[0].Energy = 6000;
    Bot probe(0, 11);
    const std::int64_t waiting = BotTestAccess::Evaluate(probe, m, std::nullopt);
    Bot bot(0, 11);
    const std::optional<PlayInput> play = bot.Decide(m);
    ASSERT_TRUE(play.has_value());
    EXPECT_GT(BotTestAccess::Evaluate(probe, m, play), waiting);
}

TEST(BotDecideTest, SlackWidensTheChoiceAroundTheBest) {
    // The same position decided by many generators: every pick lies inside the slack window of the
    // best candidate, and the wide window admits picks that the narrow one rejects.
    Match m = NewMatch();
    m.Players[0].Energy = 10000;
    const auto windowOf = [&](const BotSettings& settings, std::uint32_t seed) {
        Bot probe(0, seed, settings);
        const std::vector<PlayInput> list = BotTestAccess::Candidates(probe, m);
        std::int64_t best = INT64_MIN;
        for (const PlayInput& p : list) best = std::max(best, BotTestAccess::Evaluate(probe, m, p));
        return best;
    };
    BotSettings narrow = BotSettings::Default();
    BotSettings wide = narrow;
    wide.Slack = 1000;
    bool wideReachedOutside = false;
    std::set<PlayInput, bool (*)(const PlayInput&, const PlayInput&)> widePicks(
        [](const PlayInput& a, const PlayInput& b) {
            return std::tie(a.Card, a.CellX, a.CellY) < std::tie(b.Card, b.CellX, b.CellY);
        });
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        for (const bool isWide : {false, true}) {
            const BotSettings& settings = isWide ? wide : narrow;
            const std::int64_t best = windowOf(settings, seed);
            Bot bot(0, seed, settings);
            const std::optional<PlayInput> play = bot.Decide(m);
            ASSERT_TRUE(play.has_value());
            const std::int64_t score = BotTestAccess::Evaluate(bot, m, play);
            const std::int64_t magnitude = best < 0 ? -best : best;
            EXPECT_GE(score, best - settings.Slack * magnitude / 1000) << "seed " << seed;
            if (isWide) {
                widePicks.insert(*play);
                if (score < best - 20 * magnitude / 1000) wideReachedOutside = true;
            }
        }
    }
    EXPECT_TRUE(wideReachedOutside);
    EXPECT_GT(widePicks.size(), 1u);
}

TEST(BotCandidatesTest, LaneCellsForAUnitWithoutThreat) {
    // Kappa alone is affordable: before each bridge, then the middle cell on the side of the first
    // lane; no back row for a card of cost 3.
    for (const int seat : {0, 1}) {
        const auto own = [&](int x, int y) { return Cell{x, seat == 0 ? y : 31 - y}; };
        for (std::uint32_t seed = 1; seed <= 4; ++seed) {
            Match m = NewMatch();
            auto& side = m.Players[static_cast<std::size_t>(seat)];
            side.Hand = {Kappa, Oni, Uchiage, Gashadokuro};
            side.Energy = 3000;
            Bot bot(seat, seed);
            const std::vector<Cell> cells = CellsOf(BotTestAccess::Candidates(bot, m), Kappa);
            ASSERT_EQ(cells.size(), 3u);
            const bool rightFirst = cells[0] == own(14, 13);
            const std::vector<Cell> expected = rightFirst
                                                   ? std::vector<Cell>{own(14, 13), own(3, 13), own(11, 11)}
                                                   : std::vector<Cell>{own(3, 13), own(14, 13), own(6, 11)};
            EXPECT_EQ(cells, expected) << "seat " << seat << " seed " << seed;
        }
    }
}

TEST(BotCandidatesTest, PocketCellAppearsOnceTheEnemyGuardIsGone) {
    for (const int seat : {0, 1}) {
        for (const int lane : {0, 1}) {
            const auto own = [&](int x, int y) { return Cell{x, seat == 0 ? y : 31 - y}; };
            const Cell pocket = own(lane == 1 ? 14 : 3, 18);
            Match m = NewMatch();
            auto& side = m.Players[static_cast<std::size_t>(seat)];
            side.Hand = {Kappa, Oni, Uchiage, Gashadokuro};
            side.Energy = 3000;
            Bot before(seat, 8);
            const std::vector<Cell> closed = CellsOf(BotTestAccess::Candidates(before, m), Kappa);
            EXPECT_EQ(std::count(closed.begin(), closed.end(), pocket), 0);
            Remove(m, m.Players[static_cast<std::size_t>(1 - seat)].GuardIds[static_cast<std::size_t>(lane)]);
            Bot after(seat, 8);
            const std::vector<Cell> cells = CellsOf(BotTestAccess::Candidates(after, m), Kappa);
            const auto at = std::find(cells.begin(), cells.end(), pocket);
            ASSERT_NE(at, cells.end()) << "seat " << seat << " lane " << lane;
            // The pocket comes just before the same lane's bridge cell.
            ASSERT_NE(at + 1, cells.end());
            EXPECT_EQ(*(at + 1), own(lane == 1 ? 14 : 3, 13));
        }
    }
}

TEST(BotCandidatesTest, BuildingsSpellsAndTheBackRow) {
    Match m = NewMatch();
    m.Players[0].Hand = {TaikoTower, Hanabi, Oni, Kappa};
    m.Players[0].Energy = 10000;
    Bot bot(0, 4);
    const std::vector<PlayInput> list = BotTestAccess::Candidates(bot, m);
    EXPECT_EQ(CellsOf(list, TaikoTower), (std::vector<Cell>{{8, 8}, {9, 8}, {5, 9}, {12, 9}}));
    // No enemy on the board: a spell is aimed at the enemy towers in list order.
    EXPECT_EQ(CellsOf(list, Hanabi), (std::vector<Cell>{{9, 29}, {3, 25}, {14, 25}}));
    // Oni costs 5: a back-row cell comes after the two bridge cells.
    const std::vector<Cell> oni = CellsOf(list, Oni);
    ASSERT_EQ(oni.size(), 4u);
    EXPECT_TRUE(oni[2] == Cell(8, 0) || oni[2] == Cell(9, 0));
    // Candidates come in hand-slot order.
    EXPECT_EQ(list.front().Card, TaikoTower);
    EXPECT_EQ(list.back().Card, Kappa);
}

TEST(BotCandidatesTest, SpellsAimAtTheMostValuableDeployedEnemyFirst) {
    Match m = NewMatch();
    Place(m, BakeZori, 1, 4000, 20000);             // 2 * 100 / 8 = 25
    Place(m, Nurikabe, 1, 12000, 22000);            // 500
    Place(m, Kappa, 1, 2000, 18000);                // 300
    Place(m, Oni, 1, 16000, 24000).DeployTicks = 5; // still deploying: not a target
    Place(m, Oni, 1, 6000, 21000, 0);               // dead: not a target
    Place(m, Kappa, 0, 9000, 10000);                // own unit: not a target
    m.Players[0].Hand = {Hanabi, Kappa, Oni, KasaObake};
    m.Players[0].Energy = 2000;
    BotSettings many;
    many.CellsPerCard = 10;
    Bot bot(0, 4, many);
    EXPECT_EQ(CellsOf(BotTestAccess::Candidates(bot, m), Hanabi),
              (std::vector<Cell>{{12, 22}, {2, 18}, {4, 20}, {9, 29}, {3, 25}, {14, 25}}));
}

TEST(BotCandidatesTest, ThreatCellsAreCheckedDeduplicatedAndCapped) {
    // An enemy oni on the bridge approach of lane 0, heading for the bot's left guard at (3500, 6500).
    Match m = NewMatch();
    Place(m, Oni, 1, 3500, 12500);
    m.Players[0].Hand = {Kappa, Kappa, Bakeneko, Gashadokuro};
    m.Players[0].Energy = 3000;
    Bot bot(0, 21);
    const std::vector<PlayInput> list = BotTestAccess::Candidates(bot, m);
    const std::vector<Cell> kappa = CellsOf(list, Kappa);
    // Kappa reaches 5000, so it stands 4000 short of the threat towards the tower: (3, 8); then 5500
    // short and 1500 to either side: (5, 7) is free but (2, 7) is on the guard tower and refused;
    // straight behind the threat is (3, 8) again and not repeated; then the lane cells fill the cap.
    ASSERT_EQ(kappa.size(), 5u);
    EXPECT_EQ(kappa[0], Cell(3, 8));
    EXPECT_EQ(kappa[1], Cell(5, 7));
    EXPECT_EQ(std::count(kappa.begin(), kappa.end(), Cell(2, 7)), 0);
    // The second kappa adds nothing; bakeneko (range 800) stands 2000 short: (3, 10).
    const std::vector<Cell> bakeneko = CellsOf(list, Bakeneko);
    ASSERT_FALSE(bakeneko.empty());
    EXPECT_EQ(bakeneko[0], Cell(3, 10));
    EXPECT_EQ(list.size(), kappa.size() + bakeneko.size());
    for (const PlayInput& p : list) EXPECT_FALSE(m.CheckPlay(p).has_value()) << p.ToString();
}

TEST(BotThreatTest, ZoneEdgesAndNearestTower) {
    struct Row {
        int seat;
        int card;
        int y;
        bool threat;
    };
    const Row rows[] = {
        {0, Kappa, 20000, true},       {0, Kappa, 20001, false},  {1, Kappa, 12000, true},
        {1, Kappa, 11999, false},      {0, Tsutsu, 10000, false}, // buildings are never threats
        {1, TaikoTower, 20000, false},
    };
    for (const Row& row : rows) {
        Match m = NewMatch();
        Place(m, row.card, 1 - row.seat, 9000, row.y);
        Bot bot(row.seat, 1);
        EXPECT_EQ(BotTestAccess::MainThreat(bot, m) != nullptr, row.threat)
            << "seat " << row.seat << " card " << row.card << " y " << row.y;
    }
    // Of two enemies, the one nearer to any of the bot's towers; a dead one does not count.
    Match m = NewMatch();
    Place(m, Oni, 1, 3000, 8000, 0);
    Place(m, Kappa, 1, 9000, 14000);
    const int nearer = Place(m, Kappa, 1, 15000, 10000).Id;
    Bot bot(0, 1);
    ASSERT_NE(BotTestAccess::MainThreat(bot, m), nullptr);
    EXPECT_EQ(BotTestAccess::MainThreat(bot, m)->Id, nearer);
    // Equal distances: the earlier unit in the list wins.
    Match tie = NewMatch();
    const int first = Place(tie, Kappa, 1, 3500, 10000).Id;
    Place(tie, Kappa, 1, 14500, 10000);
    EXPECT_EQ(BotTestAccess::MainThreat(bot, tie)->Id, first);
}

TEST(BotSavingTest, WaitsForTheBigCardThenGivesUp) {
    // Kappa, hanabi, uchiage (cost 6) and taiko-tower at 4000 energy: uchiage is the big card.
    Match m = NewMatch();
    m.Players[0].Hand = {Kappa, Hanabi, Uchiage, TaikoTower};
    m.Players[0].Energy = 4000;
    Bot bot(0, 2, BotSettings::Practice(2));
    struct Step {
        int tick;
        bool saving;
        int big;
    };
    // Saving starts at tick 100 and lasts 300 ticks; the start tick is kept after it runs out.
    for (const Step step : {Step{100, true, Uchiage}, Step{250, true, Uchiage}, Step{390, true, Uchiage},
                            Step{400, false, -1}, Step{600, false, -1}}) {
        m.Tick = step.tick;
        int big = 99;
        EXPECT_EQ(BotTestAccess::Saving(bot, m, big), step.saving) << step.tick;
        if (step.saving) {
            EXPECT_FALSE(bot.Decide(m).has_value()) << step.tick;
        } else {
            EXPECT_EQ(big, step.big) << step.tick;
        }
    }

    // Once affordable, only uchiage plays are considered (full energy makes the bot play).
    m.Players[0].Energy = 9600;
    m.Tick = 610;
    int big = -1;
    EXPECT_FALSE(BotTestAccess::Saving(bot, m, big));
    EXPECT_EQ(big, Uchiage);
    m.Tick = 620;
    const std::optional<PlayInput> play = bot.Decide(m);
    ASSERT_TRUE(play.has_value());
    EXPECT_EQ(play->Card, Uchiage);

    // After spending, a fresh shortfall starts a fresh wait.
    m.Players[0].Energy = 4000;
    m.Tick = 700;
    EXPECT_TRUE(BotTestAccess::Saving(bot, m, big));
    m.Tick = 999;
    EXPECT_TRUE(BotTestAccess::Saving(bot, m, big));
    m.Tick = 1000;
    EXPECT_FALSE(BotTestAccess::Saving(bot, m, big));
}

TEST(BotSavingTest, NoSavingWithoutABigCardOrUnderThreatOrWhenSwitchedOff) {
    struct Row {
        const char* what;
        std::array<int, 4> hand;
        bool threat;
        int saveForBig;
        bool saving;
        int big;
    };
    const Row rows[] = {
        {"no card above 5", {Kappa, Hanabi, Oni, TaikoTower}, false, 300, false, -1},
        {"spawner building", {Kappa, Hanabi, Yatai, TaikoTower}, false, 300, true, Yatai},
        {"highest cost wins", {Uchiage, Gashadokuro, Yatai, Kappa}, false, 300, true, Gashadokuro},
        {"enemy in the zone", {Kappa, Hanabi, Uchiage, TaikoTower}, true, 300, false, -1},
        {"switched off", {Kappa, Hanabi, Uchiage, TaikoTower}, false, 0, false, -1},
    };
    for (const Row& row : rows) {
        Match m = NewMatch();
        m.Players[0].Hand = row.hand;
        m.Players[0].Energy = 4000;
        if (row.threat) Place(m, Kappa, 1, 3500, 13000);
        BotSettings settings = BotSettings::Practice(2);
        settings.SaveForBig = row.saveForBig;
        Bot bot(0, 2, settings);
        int big = 99;
        EXPECT_EQ(BotTestAccess::Saving(bot, m, big), row.saving) << row.what;
        EXPECT_EQ(big, row.big) << row.what;
    }
}

TEST(BotGeneratorTest, DrawsOncePerAffordableUnitCardTwiceAboveCostFour) {
    struct Row {
        const char* what;
        int seat;
        std::array<int, 4> hand;
        int energy;
        int draws;
    };
    const Row rows[] = {
        {"unit, costly unit, spell, building", 0, {Kappa, Oni, Hanabi, TaikoTower}, 10000, 3},
        {"same hand, seat 1", 1, {Kappa, Oni, Hanabi, TaikoTower}, 10000, 3},
        {"unaffordable cards draw nothing", 0, {Kappa, Oni, Hanabi, TaikoTower}, 3000, 1},
        {"two copies draw twice", 0, {Gashadokuro, Kappa, Kappa, Yatai}, 10000, 4},
        {"cost 4 has no back row", 0, {KasaObake, Hanabi, Kaze, Uchiage}, 10000, 1},
        {"spells only", 0, {Hanabi, Kaze, Hitodama, Uchiage}, 10000, 0},
    };
    for (const Row& row : rows) {
        Match m = NewMatch();
        auto& side = m.Players[static_cast<std::size_t>(row.seat)];
        side.Hand = row.hand;
        side.Energy = row.energy;
        Bot bot(row.seat, 31);
        const std::uint32_t before = BotTestAccess::GeneratorState(bot);
        const std::vector<PlayInput> list = BotTestAccess::Candidates(bot, m);
        EXPECT_EQ(DrawsBetween(before, BotTestAccess::GeneratorState(bot)), row.draws) << row.what;
        // The first draw picks the lane the first unit card tries first.
        const int firstUnit = row.hand[0] == Kappa ? Kappa : (row.hand[0] == KasaObake ? KasaObake : -1);
        if (firstUnit >= 0) {
            Rng reference(before);
            const int lane = static_cast<int>(reference.Next() & 1u);
            const std::vector<Cell> cells = CellsOf(list, firstUnit);
            ASSERT_FALSE(cells.empty()) << row.what;
            EXPECT_EQ(cells[0], Cell(lane == 1 ? 14 : 3, row.seat == 0 ? 13 : 18)) << row.what;
        }
    }
}

TEST(BotGeneratorTest, DecideDrawsOnceMoreOnlyAmongSeveralNearTheBest) {
    Match m = NewMatch();
    Place(m, Oni, 1, 3500, 12500);
    m.Players[0].Energy = 10000;
    // No slack at all usually leaves the best alone; the widest admits several.
    BotSettings exact = BotSettings::Default();
    exact.Slack = 0;
    BotSettings wide = exact;
    wide.Slack = 1000;
    bool sawOne = false, sawSeveral = false;
    for (const BotSettings& settings : {exact, wide}) {
        for (std::uint32_t seed = 1; seed <= 4; ++seed) {
            Bot probe(0, seed, settings);
            const std::uint32_t start = BotTestAccess::GeneratorState(probe);
            const std::vector<PlayInput> list = BotTestAccess::Candidates(probe, m);
            const int candidateDraws = DrawsBetween(start, BotTestAccess::GeneratorState(probe));
            std::vector<std::int64_t> score;
            for (const PlayInput& p : list) score.push_back(BotTestAccess::Evaluate(probe, m, p));
            const std::int64_t best = *std::max_element(score.begin(), score.end());
            const std::int64_t threshold = best - settings.Slack * (best < 0 ? -best : best) / 1000;
            const auto near =
                std::count_if(score.begin(), score.end(), [&](std::int64_t v) { return v >= threshold; });
            (near > 1 ? sawSeveral : sawOne) = true;

            Bot bot(0, seed, settings);
            ASSERT_TRUE(bot.Decide(m).has_value());
            EXPECT_EQ(DrawsBetween(start, BotTestAccess::GeneratorState(bot)),
                      candidateDraws + (near > 1 ? 1 : 0))
                << "seed " << seed << " slack " << settings.Slack;
        }
    }
    EXPECT_TRUE(sawOne);
    EXPECT_TRUE(sawSeveral);
}

TEST(BotDeterminismTest, SameSeatAndSeedChooseAlike) {
    // Two identical matches, each driven by its own pair of bots from the same seed.
    const auto run = [](std::uint32_t seed) {
        Match m = NewMatch(seed);
        Bot bots[2] = {Bot(0, seed, BotSettings::Fast()), Bot(1, seed, BotSettings::Fast())};
        std::vector<PlayInput> chosen;
        while (m.Tick < 400 && !m.Ended) {
            std::vector<PlayInput> plays;
            for (Bot& bot : bots) {
                if (auto play = bot.Decide(m)) plays.push_back(*play);
            }
            chosen.insert(chosen.end(), plays.begin(), plays.end());
            m.Step(plays);
        }
        return std::pair(chosen, m.Hash());
    };
    const auto a = run(77);
    const auto b = run(77);
    EXPECT_FALSE(a.first.empty());
    EXPECT_EQ(a.first, b.first);
    EXPECT_EQ(a.second, b.second);

    // The seat enters the generator's seed.
    EXPECT_NE(BotTestAccess::GeneratorState(Bot(0, 77)), BotTestAccess::GeneratorState(Bot(1, 77)));
    EXPECT_EQ(BotTestAccess::GeneratorState(Bot(0, 77)), 77u ^ 0x9E3779B9u);
    EXPECT_EQ(BotTestAccess::GeneratorState(Bot(1, 77)), 77u ^ (2u * 0x9E3779B9u));
}

TEST(BotDecideTest, LeavesTheMatchUntouched) {
    Match m = NewMatch();
    Place(m, Oni, 1, 3500, 12500);
    m.Players[0].Energy = 10000;
    const std::uint64_t before = m.Hash();
    Bot bot(0, 1);
    ASSERT_TRUE(bot.Decide(m).has_value());
    EXPECT_EQ(m.Hash(), before);
    EXPECT_EQ(m.Tick, 0);
}

} // namespace
} // namespace Quildor::Sim
