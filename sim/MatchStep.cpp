/*
 * Advances a match one tick at a time and decides which card plays are legal. Step applies the
 * plays, then runs energy, spells, entities, projectiles, collisions and deaths in that fixed
 * order, each phase working on what the one before it left. CheckPlay only tests a play, while
 * TryPlay tests it again, then pays, cycles the hand and casts or spawns the card. The lookup
 * built at the start of a step holds for that step alone; with its flags down, code such as
 * SteerAround scans the entity list instead.
 */
#include <algorithm>
#include <stdexcept>
#include <string>

#include "sim/Arena.h"
#include "sim/Cards.h"
#include "sim/IntMath.h"
#include "sim/Match.h"
#include "sim/MatchRules.h"

namespace Quildor::Sim {

namespace {

// Holds the step's lookups for the length of one step, whichever way it leaves.
class StepScope {
public:
    explicit StepScope(Match& m) : m(m) { MatchRules::BeginLookup(m); }
    ~StepScope() { MatchRules::EndLookup(m); }
    StepScope(const StepScope&) = delete;
    StepScope& operator=(const StepScope&) = delete;

private:
    Match& m;
};

} // namespace

const std::vector<SimEvent>& Match::Step(std::span<const PlayInput> inputs) {
    events.clear();
    if (Ended) return events;
    const StepScope scope(*this);
    // Each play is checked against what the earlier ones left: with 5000 milli-energy, a first
    // card of cost 3 goes through and a second one is refused at 2000.
    for (const PlayInput& input : inputs) MatchRules::TryPlay(*this, input);
    MatchRules::RegenerateEnergy(*this);
    // Spells cast above are already counted down here, so a Delay of 1 lands in the same step that
    // cast it.
    MatchRules::UpdateSpells(*this);
    // Entities spawned during the loop wait for the next tick; the dead are skipped, not removed.
    const std::size_t n = Entities.size();
    MatchRules::BeginTargetGrid(*this);
    for (std::size_t i = 0; i < n; ++i)
        if (Entities[i].Hp > 0) MatchRules::UpdateEntity(*this, i);
    // Later phases can move bodies without telling the grid, as Collide does, so it must not be
    // read past this point.
    lookup.Grid = false;
    MatchRules::UpdateProjectiles(*this);
    MatchRules::ResolveCollisions(*this);
    MatchRules::ProcessDeaths(*this);
    Tick += 1;
    MatchRules::UpdateClock(*this);
    return events;
}

// Gives the reason for a refusal, or nullopt for a legal play. The seat and card range tests come
// first because the lines after them index Players and call Cards::Get with those numbers.
std::optional<std::string_view> Match::CheckPlay(const PlayInput& input) const {
    if (Ended) return "match over";
    if (input.Player != 0 && input.Player != 1) return "no such player";
    if (input.Card < 0 || input.Card >= Cards::Count) return "no such card";
    const PlayerState& p = Players[static_cast<std::size_t>(input.Player)];
    if (std::find(p.Hand.begin(), p.Hand.end(), input.Card) == p.Hand.end()) return "card not in hand";
    const CardDef& card = Cards::Get(input.Card);
    if (p.Energy < card.Cost * 1000) return "not enough energy";
    if (input.CellX < 0 || input.CellX >= Arena::CellsX || input.CellY < 0 || input.CellY >= Arena::CellsY)
        return "off the arena";
    if (card.Kind != CardKind::Spell) {
        const int other = 1 - input.Player;
        const bool left = Guard(other, 0) == nullptr;
        const bool right = Guard(other, 1) == nullptr;
        if (!Arena::CanPlace(input.Player, input.CellX, input.CellY, left, right)) return "not your side";
        const int cx = Arena::CellCentre(input.CellX);
        const int cy = Arena::CellCentre(input.CellY);
        for (const Entity& e : Entities) {
            if (!e.IsTower() || e.Hp <= 0) continue;
            const int r = e.Stats->Radius;
            // A square test with its edge allowed: at a radius of 1000, an offset of 999 on both
            // axes is refused, while 1000 on either axis passes.
            if (IntMath::Abs(cx - e.X) < r && IntMath::Abs(cy - e.Y) < r) return "on a tower";
        }
    }
    return std::nullopt;
}

int Match::EnergyRate() const {
    return MatchRules::EnergyRate(*this);
}

void Match::Formation(int n, int i, int& ox, int& oy) {
    MatchRules::Formation(n, i, ox, oy);
}

Entity& Match::Spawn(int cardIndex, int owner, int x, int y, int deployTicks) {
    if (cardIndex < 0 || cardIndex >= Cards::Count || !Cards::Get(cardIndex).Unit)
        throw std::invalid_argument("Card " + std::to_string(cardIndex) + " is not a unit or building");
    return MatchRules::Spawn(*this, cardIndex, owner, x, y, deployTicks);
}

bool Match::Hits(Targets mask, const Entity& t) {
    return MatchRules::Hits(mask, t);
}

bool Match::CanTarget(const Entity& e, const Entity* t) {
    return MatchRules::CanTarget(e, t);
}

bool Match::InRange(const Entity& e, const Entity& t) {
    return MatchRules::InRange(e, t);
}

bool MatchRules::TryPlay(Match& m, const PlayInput& input) {
    // A value here is a refusal, and nothing has been changed yet. Past this line the card is
    // known to be in the hand, so the find below cannot miss.
    if (m.CheckPlay(input)) return false;
    PlayerState& p = m.Players[static_cast<std::size_t>(input.Player)];
    const CardDef& card = Cards::Get(input.Card);
    p.Energy -= card.Cost * 1000;
    // The first slot holding the card takes the next queued card; the played card queues last.
    auto slot = std::find(p.Hand.begin(), p.Hand.end(), input.Card);
    *slot = p.Queue[0];
    // With A played and a queue of B, C, D, E, B is already in the hand; the shift gives C, D, E,
    // E and the next line makes it C, D, E, A.
    std::copy(p.Queue.begin() + 1, p.Queue.end(), p.Queue.begin());
    p.Queue.back() = input.Card;
    const int x = input.CellX * 1000 + 500;
    const int y = input.CellY * 1000 + 500;
    Emit(m, EventKind::CardPlayed, input.Card, input.Player, 0, x, y);
    if (card.Kind == CardKind::Spell)
        CastSpell(m, input.Player, card, x, y);
    else
        SpawnGroup(m, input.Card, input.Player, x, y, Cards::DeployTicks);
    return true;
}

// Stores positions in Entities rather than pointers, so the lists survive the vector growing when
// something is spawned, but not entities being removed or reordered.
void MatchRules::BeginLookup(Match& m) {
    StepLookup& l = m.lookup;
    l.Buildings.clear();
    l.ByOwner[0].clear();
    l.ByOwner[1].clear();
    bool ascending = true;
    bool seats = true;
    int last = 0;
    const std::size_t n = m.Entities.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Entity& e = m.Entities[i];
        ascending = ascending && e.Id > last;
        last = e.Id;
        if (e.Owner != 0 && e.Owner != 1) {
            seats = false;
            continue;
        }
        if (e.IsBuilding()) l.Buildings.push_back(static_cast<int>(i));
        l.ByOwner[static_cast<std::size_t>(e.Owner)].push_back(static_cast<int>(i));
    }
    l.IdsAscending = ascending;
    // An entity of no seat is one only a scan of the list treats as the rules say.
    l.Lists = seats;
}

void MatchRules::Enlist(Match& m, std::size_t index) {
    StepLookup& l = m.lookup;
    const Entity& e = m.Entities[index];
    if (e.Owner != 0 && e.Owner != 1) {
        l.Lists = false;
        l.Grid = false;
        return;
    }
    const int i = static_cast<int>(index);
    if (e.IsBuilding()) l.Buildings.push_back(i);
    l.ByOwner[static_cast<std::size_t>(e.Owner)].push_back(i);
}

void MatchRules::EndLookup(Match& m) {
    m.lookup.IdsAscending = false;
    m.lookup.Lists = false;
    m.lookup.Grid = false;
}

void MatchRules::BeginTargetGrid(Match& m) {
    // Measured on crowds of growing size: from about two hundred entities the grid wins (a third
    // fewer instructions at 650), below that a scan of the other seat's list is as quick or
    // quicker (the grid loses a few percent at 150).
    constexpr std::size_t GridFrom = 200;
    StepLookup& l = m.lookup;
    l.Grid = l.Lists && m.Entities.size() >= GridFrom;
    if (l.Grid) l.Targets.Build(m.Entities);
}

void MatchRules::Moved(Match& m, const Entity& e) {
    // The index is worked out from the address, so e must be the element inside m.Entities and not
    // a copy.
    if (m.lookup.Grid) m.lookup.Targets.Moved(e, static_cast<std::size_t>(&e - m.Entities.data()));
}

int MatchRules::EnergyRate(const Match& m) {
    if (m.Tick < Match::DoubleFrom) return 1;
    if (m.Tick < Match::TripleFrom) return 2;
    return 3;
}

void MatchRules::RegenerateEnergy(Match& m) {
    // The refill follows the tick being stepped, before its increment.
    const int gain = EnergyRate(m) * 1000;
    for (PlayerState& p : m.Players) {
        if (p.Energy < Match::MaxEnergy) {
            // The remainder is carried so that no fraction is lost: with a divisor of 300 and a
            // gain of 1000, three ticks add 3, 3 and 4.
            const int carry = p.EnergyCarry + gain;
            p.Energy += carry / Match::TicksPerEnergy;
            p.EnergyCarry = carry % Match::TicksPerEnergy;
            if (p.Energy >= Match::MaxEnergy) {
                p.Energy = Match::MaxEnergy;
                p.EnergyCarry = 0;
            }
        } else {
            // A full bar keeps no remainder, so nothing is banked towards the refill after the
            // next play.
            p.EnergyCarry = 0;
        }
    }
}

} // namespace Quildor::Sim
