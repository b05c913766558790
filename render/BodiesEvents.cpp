// The reaction to each event of a step: sounds, screen shake, effects and the small animations
// that the drawing plays out (flashes, recoils, drop-ins, the captain's hops and moods).
#include <algorithm>
#include <cmath>

#include "render/Bodies.h"
#include "render/Fx.h"
#include "render/View.h"
#include "sim/Cards.h"
#include "sim/Match.h"
#include "sim/Status.h"
#include "sound/Sound.h"

namespace Quildor::Arena {
namespace {

using Sim::EventKind;

// The card at a table index, or null outside the table.
const Sim::CardDef* CardAt(int index) {
    return index >= 0 && index < Sim::Cards::Count ? &Sim::Cards::Get(index) : nullptr;
}

// Keeps the two seats' plays of one card apart: card 12 gives 12 for seat 0 and 1012 for seat 1.
// Keys stay distinct only while card indexes are below 1000.
int PlayKey(int card, int seat) {
    return card + seat * 1000;
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// The squared length orders distances just as well as the length and needs no square root.
float Squared(Vec2 v) {
    return v.x * v.x + v.y * v.y;
}

} // namespace

// What A, B and Value hold depends on the kind: A is the card for CardPlayed, but the attacker for
// Damaged. Handlers look up bodies and shots by id, so Sync must already have made the new ones
// and Sweep must not yet have removed the old ones.
void Bodies::Handle(const Sim::SimEvent& e, const Sim::Match& m) {
    if (!Alive()) return;
    switch (e.Kind) {
        case EventKind::CardPlayed:
            CardPlayed(e);
            break;
        case EventKind::Spawned:
            Spawned(e);
            break;
        case EventKind::Damaged:
            Damaged(e);
            break;
        case EventKind::Shot:
            Fired(e);
            break;
        case EventKind::Impact:
            Impact(e);
            break;
        case EventKind::StatusApplied:
            if (byId.Find(e.A) && e.B == static_cast<int>(Sim::Status::Freeze))
                sound->Play(Sound::Freeze, 0.5f);
            break;
        case EventKind::Pushed:
            // A flying body raises no dust when pushed.
            if (const Body* b = byId.Find(e.A); b && !b->air) fx->Dust(Vec3(b->cur, 0), 0.6f);
            break;
        case EventKind::Jumped:
            if (const Body* b = byId.Find(e.A)) fx->Dust(Vec3(b->cur, 0), 0.8f);
            sound->Play(Sound::Whoosh, 0.35f);
            break;
        case EventKind::Died:
            Died(e, m);
            break;
        case EventKind::TowerDestroyed:
            TowerDestroyed(e);
            break;
        case EventKind::CaptainAwake:
            CaptainAwake(e);
            break;
        case EventKind::SpellLanded:
            SpellLanded(e);
            break;
        case EventKind::AttackStarted:
        case EventKind::PhaseChanged:
        case EventKind::MatchEnded:
            break;
    }
}

void Bodies::CardPlayed(const Sim::SimEvent& e) {
    const int key = PlayKey(e.A, e.B);
    // Spawned just asks whether a play is in the list, so a repeated key is not stored twice.
    if (std::find(playedThisStep.begin(), playedThisStep.end(), key) == playedThisStep.end())
        playedThisStep.push_back(key);
    for (const auto& b : byId) {
        // A hopT below zero means no hop is running. A second card played during a hop doesn't
        // restart it.
        if (b->avatar && b->owner == e.B && !b->ruined && b->hopT < 0) {
            b->hopT = 0;
            b->hopSize = 0.18f;
        }
    }
    const Sim::CardDef* card = CardAt(e.A);
    if (!card) return;
    // The marker needs the spell's numbers: a Radius of 2500 is passed as 2.5 and a Delay of 30 as
    // 1.5.
    if (card->Id == "uchiage" && card->Spell)
        fx->UchiageMarker(Ground(e.X, e.Y), static_cast<float>(card->Spell->Radius) / 1000.0f,
                          static_cast<float>(card->Spell->Delay) / 20.0f);
    if (card->Kind == Sim::CardKind::Spell) {
        sound->Play(Sound::Whoosh, 0.8f);
    } else {
        sound->Play(Sound::Place, 0.8f);
        // The local player's shout is twice as loud as the other seat's.
        sound->Shout(e.B == local ? 0.9f : 0.45f);
    }
}

void Bodies::Spawned(const Sim::SimEvent& e) {
    Body* b = byId.Find(e.A);
    if (!b || b->tower) return;
    // The puff grows with the body but is at least 0.8: a top of 2 gives 1.4, a top of 1 gives
    // 0.8.
    fx->SpawnPuff(Vec3(b->cur, 0), std::max(0.8f, 0.7f * b->top));
    b->dropT = 0;
    if (CardId(*b) != "bake-zori") return;
    // Played from the hand: the card's play is in this step's list. Otherwise a food stall let it
    // out, and the nearest one shows it.
    const int key = PlayKey(e.B, b->owner);
    // This works only if CardPlayed was handled earlier in the same step, since Sweep empties the
    // list at the end.
    if (std::find(playedThisStep.begin(), playedThisStep.end(), key) != playedThisStep.end()) return;
    Body* nearest = nullptr;
    float best = 0;
    for (const auto& o : byId) {
        if (!o->building || o->owner != b->owner || !o->art || o->art->id != "yatai") continue;
        const float d = Squared(o->cur - b->cur);
        // The first stall is taken whatever its distance, and later ones must be strictly nearer,
        // so a tie keeps the earlier one.
        if (!nearest || d < best) {
            nearest = o.get();
            best = d;
        }
    }
    // A stall already playing its one-shot isn't restarted by another spawn.
    if (nearest && nearest->oneShotT < 0) nearest->oneShotT = 0;
}

// A is the attacker and B the victim. The flash and recoil need just the victim; the hit effect
// and sound also need an attacking unit that strikes directly.
void Bodies::Damaged(const Sim::SimEvent& e) {
    Body* victim = byId.Find(e.B);
    if (!victim || victim->Down()) return;
    if (victim->tower)
        Flash(*victim, 0.35f, 0.08f);
    else
        Flash(*victim, 0.8f, 0.1f);
    victim->hitT = 0;
    if (victim->tower) {
        victim->hitAmp = 0.018f;
    } else {
        // The recoil peaks when one blow takes 30% of full health. With maxHp 1000 the scale is
        // 300, so 150 damage gives 0.08 + 0.09 * 0.5 = 0.125. A maxHp below 2 uses 1, which avoids
        // dividing by zero.
        const float scale = victim->maxHp < 2 ? 1.0f : 0.3f * static_cast<float>(victim->maxHp);
        victim->hitAmp = 0.08f + 0.09f * Clamp01(static_cast<float>(e.Value) / scale);
    }
    const Body* attacker = e.A > 0 ? byId.Find(e.A) : nullptr;
    // The direction stays zero without an attacker, or when both stand within 0.01 of each other,
    // where the difference is too short to normalize.
    victim->hitDir = {};
    if (attacker) {
        const Vec2 d = victim->cur - attacker->cur;
        if (Squared(d) > 0.0001f) victim->hitDir = d.Normalized();
    }
    if (!attacker || attacker->tower || attacker->building || !attacker->art) return;
    const Sim::CardDef* card = CardAt(attacker->card);
    if (!card || !card->Unit) return;
    const Sim::UnitStats& u = *card->Unit;
    // Projectile and area attackers stop here because Impact draws their blows.
    if (u.ProjectileSpeed != 0 || u.Area != Sim::AreaShape::None || u.Kamikaze) return;
    // The last argument is true when the blow did more than the unit's own Damage, such as 120
    // against 100.
    fx->Hit(card->Id, attacker->Xyh(), victim->Chest(), 0, e.Value > u.Damage);
    sound->Play(Sound::Hit, 0.4f);
}

// B is the shooter, with 0 for none, and Value is the target's id. The shot is heard even when no
// shooter is found.
void Bodies::Fired(const Sim::SimEvent& e) {
    if (e.B != 0) {
        if (Body* shooter = byId.Find(e.B)) {
            // Only a captain that can swing turns to shoot; one without the clip keeps to its pacing.
            if (shooter->avatar && shooter->avatarArt && shooter->avatarArt->Get("attack")) {
                // A swing under way is not restarted, but the aim still turns to the newest
                // target.
                if (shooter->avatarAttackT < 0) shooter->avatarAttackT = 0;
                if (const Body* target = byId.Find(e.Value)) shooter->avatarAim = target->cur - shooter->cur;
            }
            // The factors 0.6 and 0.75 match the starting heights in CreateShot, so the muzzle
            // effect appears where the shot leaves. Units get none.
            if (shooter->tower)
                fx->Muzzle(Vec3(shooter->cur, shooter->top * 0.6f / View::Height));
            else if (shooter->building)
                fx->Muzzle(Vec3(shooter->cur, shooter->top * 0.75f / View::Height));
        }
    }
    sound->Play(Sound::Shot, 0.35f);
}

void Bodies::Impact(const Sim::SimEvent& e) {
    // A can be the id of a shot or of a body, and shots are tried first. The shot is still held
    // here because Sweep gives it back later.
    if (const Shot* s = shots.Find(e.A)) {
        const Vec2 at = View::Tiles(e.X, e.Y);
        fx->Impact(s->kind, Vec3(at, s->h1), std::max(static_cast<float>(e.Value) / 1000.0f, 0.6f), s->big);
        const int id = s->kind == "kappa"    ? Sound::Splash
                       : s->kind == "tsutsu" ? Sound::Firework
                                             : Sound::Hit;
        sound->Play(id, 0.45f);
        return;
    }
    // Not a shot: a blow around the attacker or at its target.
    const Body* b = byId.Find(e.A);
    // Create gives towers no art, so they stop here too.
    if (!b || !b->art) return;
    const std::string_view art = b->art->id;
    const Vec2 at = View::Tiles(e.X, e.Y);
    fx->Hit(CardId(*b), b->Xyh(), Vec3(at, TargetHeightAt(e.X, e.Y)), static_cast<float>(e.Value) / 1000.0f,
            false);
    const bool heavy = art == "oni" || art == "gashadokuro" || art == "chochin-obake" || art == "nurikabe";
    // The sound is chosen in two passes. chochin-obake is heavy, so it keeps the louder volume and
    // the shake, but its Boom is replaced by Firework.
    int id = heavy ? Sound::Boom : Sound::Hit;
    if (art == "taiko-tower" || art == "tanuki")
        id = Sound::Taiko;
    else if (art == "chochin-obake")
        id = Sound::Firework;
    sound->Play(id, heavy ? 0.7f : 0.5f);
    // Taking the larger value keeps a small shake from cutting a stronger one short.
    if (heavy) Shake = std::max(Shake, 0.12f);
}

// Towers are left to TowerDestroyed. The body itself stays in place until Sweep hands it to
// StartDeath.
void Bodies::Died(const Sim::SimEvent& e, const Sim::Match& m) {
    const Body* b = byId.Find(e.A);
    if (!b || b->tower) return;
    Vec3 toward;
    // The effect heads for the owner's captain tower, or for a fixed spot at that player's end
    // once the tower is gone.
    if (const Sim::Entity* hall = m.Captain(b->owner))
        toward = Ground(hall->X, hall->Y);
    else
        toward = b->own ? Vec3{9, 0, 0} : Vec3{9, 32, 0};
    fx->Death(b->Xyh(), toward);
}

void Bodies::TowerDestroyed(const Sim::SimEvent& e) {
    if (Body* t = byId.Find(e.A)) StartFall(*t);
    for (const auto& b : byId) {
        // ruined is set when a fall ends, so a captain whose tower has just begun to fall still
        // gets a mood.
        if (!b->avatar || b->ruined) continue;
        b->mood = b->owner == e.B ? 2 : 1;
        b->moodT = 0;
    }
    sound->Play(Sound::TowerFall, 1);
}

void Bodies::CaptainAwake(const Sim::SimEvent& e) {
    if (Body* b = byId.Find(e.A)) {
        fx->Awake(Vec3(b->cur, 0));
        if (b->avatar) {
            b->mood = 3;
            b->moodT = 0;
        }
    }
    sound->Play(Sound::Alarm, 0.7f);
}

void Bodies::SpellLanded(const Sim::SimEvent& e) {
    // A card index outside the table gives neither effect nor sound.
    const Sim::CardDef* card = CardAt(e.A);
    if (!card) return;
    fx->Spell(card->Id, Ground(e.X, e.Y), static_cast<float>(e.Value) / 1000.0f);
    const bool loud = card->Id == "uchiage" || card->Id == "hitodama";
    const int id = card->Id == "kaze"       ? Sound::Whoosh
                   : card->Id == "hitodama" ? Sound::Boom
                                            : Sound::Firework;
    sound->Play(id, loud ? 0.9f : 0.7f);
    if (loud) Shake = std::max(Shake, 0.2f);
}

} // namespace Quildor::Arena
