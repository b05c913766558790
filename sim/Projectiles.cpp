/*
 * Carries projectiles and spells from launch to landing. CastSpell sends a spell one of three
 * ways: as a projectile from the captain, straight to LandSpell, or onto the waiting list that
 * UpdateSpells counts down. UpdateProjectiles flies missiles and travelling spells alike, and Land
 * then parts them, spells to LandSpell and missiles to an area hit or a single hit.
 */
#include "sim/Arena.h"
#include "sim/Cards.h"
#include "sim/IntMath.h"
#include "sim/MatchRules.h"

namespace Quildor::Sim {

void MatchRules::UpdateProjectiles(Match& m) {
    for (std::size_t index = 0; index < m.Projectiles.size();) {
        Projectile& p = m.Projectiles[index];
        // Once the target is dead or gone, TargetX and TargetY keep its last known position and
        // the missile flies on to there.
        Entity* t = m.Get(p.TargetId);
        if (t != nullptr && t->Hp > 0) { // homing on a living target
            p.TargetX = t->X;
            p.TargetY = t->Y;
        }
        const std::int64_t d = IntMath::Sqrt(IntMath::DistSq(p.X, p.Y, p.TargetX, p.TargetY));
        // A distance equal to the speed counts as arrival. At speed 500, a point 1200 away along
        // one axis is 700 away after one update, 200 after two, and is reached in the third.
        if (p.Speed < d) {
            int mx = 0;
            int my = 0;
            IntMath::ScaleByRoot(p.TargetX - p.X, p.TargetY - p.Y, d, p.Speed, mx, my);
            p.X += mx;
            p.Y += my;
            ++index;
            continue;
        }
        p.X = p.TargetX;
        p.Y = p.TargetY;
        // Landing never launches a projectile, so p stays in place until it is erased.
        Land(m, p, t);
        m.Projectiles.erase(m.Projectiles.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

void MatchRules::Land(Match& m, const Projectile& p, Entity* t) {
    if (p.IsSpell) {
        LandSpell(m, p.Owner, p.SourceCard, p.X, p.Y);
        return;
    }
    const Effects fx{p.SlowPercent, p.SlowTicks, p.FreezeTicks, p.StunTicks, p.Push};
    // An area hit lands even when the target has died on the way; a single hit then strikes
    // nobody, though Impact is still emitted.
    if (p.AreaRadius > 0)
        AreaHit(m, p.Owner, p.SourceId, p.X, p.Y, p.AreaRadius, p.Hits, p.Damage, p.TowerPercent, fx, p.X,
                p.Y);
    else if (t != nullptr && t->Hp > 0)
        HitOne(m, p.SourceId, *t, p.Damage, p.TowerPercent, fx, p.X, p.Y);
    Emit(m, EventKind::Impact, p.Id, p.SourceCard, p.AreaRadius, p.X, p.Y);
}

void MatchRules::CastSpell(Match& m, int owner, const CardDef& card, int x, int y) {
    const SpellStats& s = *card.Spell;
    if (s.Travel > 0) {
        const Entity* hall = m.Captain(owner);
        const int fromX = hall != nullptr ? hall->X : Arena::CaptainX;
        const int fromY = hall != nullptr ? hall->Y : Arena::MirrorY(owner, Arena::CaptainY);
        Projectile p;
        p.Id = m.NextId++;
        p.Owner = owner;
        p.SourceId = 0;
        p.SourceCard = card.Index;
        p.X = fromX;
        p.Y = fromY;
        p.TargetId = 0;
        p.TargetX = x;
        p.TargetY = y;
        p.Speed = s.Travel;
        p.TowerPercent = 100;
        // Damage, radius and effects stay at their defaults, as LandSpell reads them from the
        // card.
        p.IsSpell = true;
        m.Projectiles.push_back(p);
        Emit(m, EventKind::Shot, p.Id, 0, 0, fromX, fromY);
    } else if (s.Delay <= 0) {
        LandSpell(m, owner, card.Index, x, y);
    } else {
        PendingSpell spell;
        spell.Id = m.NextId++;
        spell.Owner = owner;
        spell.Card = card.Index;
        spell.X = x;
        spell.Y = y;
        spell.TicksLeft = s.Delay;
        m.Spells.push_back(spell);
    }
}

void MatchRules::UpdateSpells(Match& m) {
    for (std::size_t index = 0; index < m.Spells.size();) {
        PendingSpell& spell = m.Spells[index];
        spell.TicksLeft -= 1;
        if (spell.TicksLeft > 0) {
            ++index;
            continue;
        }
        // Copied first, because after the erase the reference no longer names this spell.
        const PendingSpell due = spell;
        m.Spells.erase(m.Spells.begin() + static_cast<std::ptrdiff_t>(index));
        LandSpell(m, due.Owner, due.Card, due.X, due.Y);
    }
}

void MatchRules::LandSpell(Match& m, int owner, int cardIndex, int x, int y) {
    const SpellStats& s = *Cards::Get(cardIndex).Spell;
    const Effects fx{0, 0, 0, s.StunTicks, s.Push};
    // The source id is 0, since no entity stands behind a spell.
    AreaHit(m, owner, 0, x, y, s.Radius, Targets::GroundAndAir, s.Damage, s.TowerPercent, fx, x, y);
    Emit(m, EventKind::SpellLanded, cardIndex, owner, s.Radius, x, y);
}

} // namespace Quildor::Sim
