/*
 * Chooses a card play by simulating each option on a copy of the match and scoring where it leads.
 * On its thinking ticks Decide finds the main threat, lets Saving hold back for a big card,
 * collects legal plays from Candidates and rates them with Evaluate against doing nothing. One of
 * the near-best plays is then drawn at random. UnitCells and that final draw share one generator,
 * so adding, dropping or reordering its calls changes the decisions a given seed leads to.
 */
#include "sim/Bot.h"

#include <algorithm>
#include <limits>

#include "sim/Arena.h"
#include "sim/Cards.h"
#include "sim/IntMath.h"

namespace Quildor::Sim {

namespace {

constexpr std::uint32_t GoldenRatio = 0x9E3779B9u;
// At this much energy (or more) the bot never waits: energy that would overflow the cap is wasted.
constexpr int NeverWaitEnergy = 9500;
// The bot's zone: enemy units past these lines (seat 0 from the bottom, seat 1 from the top) are
// threats it answers.
constexpr int ZoneSeat0 = 20000;
constexpr int ZoneSeat1 = 12000;
constexpr std::int64_t WinScore = 1000000000;

// Energy is counted in thousandths of a cost point: a card of cost 4 needs 4000.
bool Affordable(const PlayerState& side, int card) {
    return side.Energy >= Cards::Get(card).Cost * 1000;
}

} // namespace

// Using player + 1 keeps seat 0 from multiplying by zero, so two bots given the same seed still
// start their generators differently.
Bot::Bot(int player, std::uint32_t seed, const BotSettings& settings)
    : player(player), settings(settings), rng(seed ^ (static_cast<std::uint32_t>(player + 1) * GoldenRatio)) {
}

std::optional<PlayInput> Bot::Decide(const Match& m) {
    // The offset staggers the seats: with ThinkEvery at 10, seat 0 thinks on ticks 0, 10, 20 and
    // seat 1 on 5, 15, 25. ThinkEvery must not be zero.
    if (m.Ended || (m.Tick + player * 5) % settings.ThinkEvery != 0) return std::nullopt;
    const PlayerState& me = m.Players[static_cast<std::size_t>(player)];
    if (std::none_of(me.Hand.begin(), me.Hand.end(), [&](int card) { return Affordable(me, card); }))
        return std::nullopt;

    // The threat that both the saving rule and the candidate cells look at, found once.
    const Entity* threat = MainThreat(m);
    int big = -1;
    if (Saving(m, me, threat, big)) return std::nullopt;

    std::vector<PlayInput> list = Candidates(m, threat);
    // Here a set `big` is affordable, so it crowds out the other cards, but only if it has a legal
    // cell; otherwise the rest stay in play.
    if (big >= 0 && std::any_of(list.begin(), list.end(), [&](const PlayInput& p) { return p.Card == big; }))
        std::erase_if(list, [&](const PlayInput& p) { return p.Card != big; });
    if (list.empty()) return std::nullopt;

    // With the lowest possible baseline any real score beats waiting, and the simulation of doing
    // nothing is skipped.
    const std::int64_t baseline =
        me.Energy < NeverWaitEnergy ? Evaluate(m, std::nullopt) : std::numeric_limits<std::int64_t>::min();

    std::vector<std::int64_t> score;
    score.reserve(list.size());
    for (const PlayInput& play : list) score.push_back(Evaluate(m, play));
    const std::int64_t best = *std::max_element(score.begin(), score.end());
    if (best <= baseline) return std::nullopt;

    // The margin is taken from the magnitude so that it lies below the best score for negative
    // scores too: with Slack 50, a best of 2000 accepts 1900 and a best of -2000 accepts -2100.
    // While Slack is not negative the best play itself qualifies, so `near` is never empty.
    const std::int64_t magnitude = best < 0 ? -best : best;
    const std::int64_t threshold = best - (std::int64_t{settings.Slack} * magnitude) / 1000;
    std::vector<std::size_t> near;
    for (std::size_t j = 0; j < score.size(); ++j)
        if (score[j] >= threshold) near.push_back(j);
    return list[near[static_cast<std::size_t>(rng.Below(static_cast<int>(near.size())))]];
}

std::int64_t Bot::Score(const Match& m, int me) {
    if (m.Ended) {
        if (m.Winner == me) return WinScore;
        return m.Winner < 0 ? 0 : -WinScore;
    }
    const PlayerState& mine = m.Players[static_cast<std::size_t>(me)];
    const PlayerState& theirs = m.Players[static_cast<std::size_t>(1 - me)];
    // A crown lead weighs as much as ten cost points of energy.
    std::int64_t s = std::int64_t{mine.Crowns - theirs.Crowns} * 10000 + (mine.Energy - theirs.Energy);
    for (const Entity& e : m.Entities) {
        if (e.Hp <= 0) continue;
        std::int64_t value = 0;
        if (e.IsTower()) {
            value = std::int64_t{e.Hp} * 3;
        } else {
            const CardDef& card = Cards::Get(e.Card);
            // The cost is shared among the card's bodies, then scaled by remaining health: one of
            // two units from a cost 4 card is worth 2000, or 1000 at half health. Halfway up the
            // board `advance` is 500, which lifts that 1000 to 1250.
            const std::int64_t worth =
                card.Hidden ? 500 : std::int64_t{card.Cost} * 1000 / std::max(1, card.Count);
            value = std::int64_t{e.Hp} * worth / std::max(1, e.MaxHp);
            if (e.Kind == EntityKind::Unit) {
                // Up to half as much again as the unit advances towards the enemy's end.
                const std::int64_t advance =
                    std::int64_t{Arena::MirrorY(e.Owner, e.Y)} * 1000 / Arena::Height;
                value += value * advance / 2000;
            }
        }
        s += e.Owner == me ? value : -value;
    }
    return s;
}

// Returns true while the bot should hold its cards. `big` comes back as the card to favour, or -1
// for no preference; `savingSince` carries the tick at which the wait began from call to call, -1
// meaning none is running.
bool Bot::Saving(const Match& m, const PlayerState& me, const Entity* threat, int& big) {
    big = -1;
    if (settings.SaveForBig <= 0) return false;

    int bigCost = -1;
    for (int card : me.Hand) {
        const CardDef& def = Cards::Get(card);
        const bool spawner = def.Unit.has_value() && !def.Unit->Spawns.empty();
        if ((def.Cost > 5 || spawner) && def.Cost > bigCost) {
            big = card;
            bigCost = def.Cost;
        }
    }
    if (big < 0) return false;

    // Defence comes first: a threat cancels the wait and frees all cards.
    if (threat != nullptr) {
        savingSince = -1;
        big = -1;
        return false;
    }
    // With SaveForBig at 200, a wait begun on tick 1000 holds through 1199 and gives up at 1200.
    // `savingSince` is kept on giving up, so the next call does not start a fresh wait.
    if (me.Energy < bigCost * 1000) {
        if (savingSince == -1) savingSince = m.Tick;
        if (m.Tick - savingSince < settings.SaveForBig) return true;
        big = -1;
        return false;
    }
    savingSince = -1;
    return false;
}

std::vector<PlayInput> Bot::Candidates(const Match& m, const Entity* threat) {
    const PlayerState& me = m.Players[static_cast<std::size_t>(player)];
    std::vector<PlayInput> list;
    // Every spell card aims at the same cells: they are worked out for the first one.
    std::optional<std::vector<Point>> spellCells;
    for (int card : me.Hand) {
        if (!Affordable(me, card)) continue;
        std::vector<Point> unitCells;
        if (Cards::Get(card).Kind == CardKind::Spell) {
            if (!spellCells) spellCells = SpellCells(m);
        } else {
            unitCells = UnitCells(m, card, threat);
        }
        const std::vector<Point>& cells = Cards::Get(card).Kind == CardKind::Spell ? *spellCells : unitCells;
        int accepted = 0;
        for (const Point& cell : cells) {
            // Cells come in order of preference, and illegal or repeated ones do not use up the
            // card's allowance.
            if (accepted >= settings.CellsPerCard) break;
            const PlayInput play(player, card, cell.X, cell.Y);
            if (m.CheckPlay(play).has_value()) continue;
            if (std::find(list.begin(), list.end(), play) != list.end()) continue;
            list.push_back(play);
            ++accepted;
        }
    }
    return list;
}

std::int64_t Bot::Evaluate(const Match& m, const std::optional<PlayInput>& play) const {
    // The scratch match is reused between calls, so each evaluation overwrites the one before.
    if (lookAhead)
        m.CloneInto(*lookAhead);
    else
        lookAhead.emplace(m.Clone());
    Match& c = *lookAhead;
    if (play.has_value())
        c.Step(std::span<const PlayInput>(&*play, 1));
    else
        c.Step();
    // The first step above counts towards Horizon, and later steps get no input: a Horizon of 60
    // means 60 steps unless the match ends sooner.
    for (int steps = 1; steps < settings.Horizon && !c.Ended; ++steps) c.Step();
    return Score(c, player);
}

// Picks the living enemy unit in the zone that is closest to any standing tower of ours; ties keep
// the earlier entity. The pointer leads into m.Entities, so it must not outlive a change to that
// list.
const Entity* Bot::MainThreat(const Match& m) const {
    const Entity* threat = nullptr;
    std::int64_t nearest = 0;
    for (const Entity& unit : m.Entities) {
        if (unit.Owner == player || unit.Kind != EntityKind::Unit || unit.Hp <= 0) continue;
        if (player == 0 ? unit.Y > ZoneSeat0 : unit.Y < ZoneSeat1) continue;
        for (const Entity& tower : m.Entities) {
            if (tower.Owner != player || !tower.IsTower() || tower.Hp <= 0) continue;
            const std::int64_t d = IntMath::DistSq(unit.X, unit.Y, tower.X, tower.Y);
            if (threat == nullptr || d < nearest) {
                threat = &unit;
                nearest = d;
            }
        }
    }
    return threat;
}

std::vector<Bot::Point> Bot::UnitCells(const Match& m, int card, const Entity* threat) {
    const CardDef& def = Cards::Get(card);
    const bool building = def.Kind == CardKind::Building;
    std::vector<Point> cells;
    if (threat != nullptr) {
        // Between the threat and the tower it is heading for, and beside that spot.
        const int len = (def.Unit.has_value() && def.Unit->Range >= 3000) || building ? 4000 : 2000;
        if (const Entity* tower = NearestOwnTower(m, *threat)) {
            const int dx = tower->X - threat->X;
            const int dy = tower->Y - threat->Y;
            int ox = 0;
            int oy = 0;
            IntMath::Scale(dx, dy, len, ox, oy);
            cells.push_back(Cell(threat->X + ox, threat->Y + oy));
            // The side spots use a length 1.5 tiles greater and then shift 1.5 tiles either way in
            // x.
            IntMath::Scale(dx, dy, len + 1500, ox, oy);
            cells.push_back(Cell(threat->X + ox + 1500, threat->Y + oy));
            cells.push_back(Cell(threat->X + ox - 1500, threat->Y + oy));
        }
        // Straight back towards our end, also when no tower stands: for seat 0 a threat at y 15000
        // with len 2000 gives row 13.
        cells.push_back(Cell(threat->X, player == 0 ? threat->Y - len : threat->Y + len));
    }
    if (building) {
        cells.push_back(Own(8, 8));
        cells.push_back(Own(9, 8));
        cells.push_back(Own(5, 9));
        cells.push_back(Own(12, 9));
        return cells;
    }
    // The random lane goes first because CellsPerCard may cut the list before the second lane is
    // reached.
    const int first = static_cast<int>(rng.Next() & 1u);
    for (const int lane : {first, 1 - first}) {
        const int x = lane == 1 ? 14 : 3;
        // Row 18 has its centre at 18500, inside the pocket beyond the canal, so it is offered
        // only while that pocket is open.
        if (m.PocketOpen(player, lane)) cells.push_back(Own(x, 18));
        cells.push_back(Own(x, 13));
    }
    if (def.Cost > 4) cells.push_back(Own(8 + static_cast<int>(rng.Next() & 1u), 0));
    cells.push_back(first == 1 ? Own(11, 11) : Own(6, 11));
    return cells;
}

std::vector<Bot::Point> Bot::SpellCells(const Match& m) const {
    std::vector<const Entity*> targets;
    for (const Entity& e : m.Entities)
        if (e.Owner != player && !e.IsTower() && e.Hp > 0 && e.DeployTicks <= 0) targets.push_back(&e);
    // Scaling by 100 keeps fractions in the integer division: cost 3 over four bodies gives 75,
    // not 0.
    const auto value = [](const Entity* e) {
        const CardDef& card = Cards::Get(e->Card);
        return card.Cost * 100 / std::max(1, card.Count);
    };
    // Dearest bodies come first. std::sort is not stable, so equal values are ordered by Id to
    // keep the result repeatable.
    std::sort(targets.begin(), targets.end(), [&](const Entity* a, const Entity* b) {
        const int va = value(a);
        const int vb = value(b);
        return va != vb ? va > vb : a->Id < b->Id;
    });
    std::vector<Point> cells;
    cells.reserve(targets.size() + 3);
    for (const Entity* e : targets) cells.push_back(Cell(e->X, e->Y));
    // Towers follow all other targets, so they are tried only if the allowance lasts.
    for (const Entity& e : m.Entities)
        if (e.Owner != player && e.IsTower() && e.Hp > 0) cells.push_back(Cell(e.X, e.Y));
    return cells;
}

const Entity* Bot::NearestOwnTower(const Match& m, const Entity& threat) const {
    const Entity* nearest = nullptr;
    std::int64_t best = 0;
    for (const Entity& tower : m.Entities) {
        if (tower.Owner != player || !tower.IsTower() || tower.Hp <= 0) continue;
        const std::int64_t d = IntMath::DistSq(threat.X, threat.Y, tower.X, tower.Y);
        if (nearest == nullptr || d < best) {
            nearest = &tower;
            best = d;
        }
    }
    return nearest;
}

// Clamping keeps shifted spots on the board: x 18000 divides to 18 and becomes column 17.
Bot::Point Bot::Cell(int x, int y) {
    return {IntMath::Clamp(x / Arena::Tile, 0, Arena::CellsX - 1),
            IntMath::Clamp(y / Arena::Tile, 0, Arena::CellsY - 1)};
}

// Only the row is mirrored: row 8 becomes 23 for seat 1, while columns stay absolute.
Bot::Point Bot::Own(int cx, int cy) const {
    return {cx, player == 0 ? cy : Arena::CellsY - 1 - cy};
}

} // namespace Quildor::Sim
