#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/Cards.h"
#include "sim/IntMath.h"
#include "sim/Match.h"
#include "sim/MatchRules.h"
#include "sim/SimEvent.h"

namespace Quildor::Testing {

// The first two level-0 bot decks.
inline const std::vector<int> BotDeck0 = {0, 1, 3, 4, 17, 6, 20, 2};
inline const std::vector<int> BotDeck1 = {5, 3, 2, 11, 9, 18, 20, 21};

inline std::string Hex(std::uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

inline int Card(const char* id) {
    return Sim::Cards::IndexOf(id);
}

// A match on seed 12345 with the two bot decks.
inline Sim::Match NewMatch() {
    return Sim::Match(12345, BotDeck0, BotDeck1);
}

// A match with no towers at all, so that a fight can be staged on an empty board.
inline Sim::Match EmptyBoard() {
    Sim::Match m = NewMatch();
    m.Entities.clear();
    return m;
}

// Puts a unit or building of `id` on the board, ready to act (no deployment time). A new match
// reserves room for dozens of entities, so references from earlier calls stay valid in a test.
inline Sim::Entity& Place(Sim::Match& m, const char* id, int owner, int x, int y) {
    return Sim::MatchRules::Spawn(m, Card(id), owner, x, y, 0);
}

// The entity with this id; when it is gone the test fails and a blank stand-in is returned.
inline Sim::Entity& ById(Sim::Match& m, int id) {
    static Sim::Entity none;
    Sim::Entity* e = m.Get(id);
    if (e != nullptr) return *e;
    ADD_FAILURE() << "no entity " << id;
    none = Sim::Entity{};
    return none;
}

// Gives the seat a hand holding `card` in slot 0 and the energy to play it.
inline void Afford(Sim::Match& m, int seat, int card) {
    Sim::PlayerState& p = m.Players[static_cast<std::size_t>(seat)];
    if (std::find(p.Hand.begin(), p.Hand.end(), card) == p.Hand.end()) {
        auto q = std::find(p.Queue.begin(), p.Queue.end(), card);
        if (q != p.Queue.end()) *q = p.Hand[0];
        p.Hand[0] = card;
    }
    p.Energy = Sim::Match::MaxEnergy;
}

inline void Play(Sim::Match& m, int seat, const char* id, int cellX, int cellY) {
    const Sim::PlayInput play(seat, Card(id), cellX, cellY);
    Afford(m, seat, play.Card);
    m.Step(std::span<const Sim::PlayInput>(&play, 1));
}

// Every event of `kind` that the last step emitted.
inline std::vector<Sim::SimEvent> EventsOf(const Sim::Match& m, Sim::EventKind kind) {
    std::vector<Sim::SimEvent> out;
    for (const Sim::SimEvent& e : m.Events())
        if (e.Kind == kind) out.push_back(e);
    return out;
}

// Steps until `done` holds or `limit` steps have run; collects every event seen.
template <class Done>
std::vector<Sim::SimEvent> StepUntil(Sim::Match& m, int limit, Done done) {
    std::vector<Sim::SimEvent> seen;
    for (int i = 0; i < limit && !done(); ++i) {
        const auto& events = m.Step();
        seen.insert(seen.end(), events.begin(), events.end());
    }
    return seen;
}

inline std::vector<Sim::SimEvent> StepN(Sim::Match& m, int n) {
    return StepUntil(m, n, [] { return false; });
}

inline std::vector<Sim::SimEvent> Only(const std::vector<Sim::SimEvent>& events, Sim::EventKind kind) {
    std::vector<Sim::SimEvent> out;
    for (const Sim::SimEvent& e : events)
        if (e.Kind == kind) out.push_back(e);
    return out;
}

} // namespace Quildor::Testing
