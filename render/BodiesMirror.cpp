// Following the match: the previous step remembered, bodies and shots made for what is new and
// updated from what the step left, and those the match no longer holds swept away.
#include <cmath>

#include "engine/gfx/SceneObject.h"
#include "engine/gfx/SpriteRenderer.h"
#include "render/ArtKit.h"
#include "render/Bodies.h"
#include "render/Fx.h"
#include "render/View.h"
#include "sim/Cards.h"
#include "sim/Match.h"
#include "sound/Sound.h"

namespace Quildor::Arena {
namespace {

constexpr float Pi = 3.1415927f;

float Length(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// The look of a shot by its kind: drawn width, extra arc height, picture and glow.
struct ShotLook {
    float size;
    float arc;
    std::string_view picture;
    bool glow;
    Color glowColor;
};

// yuki-onna's shot is larger and glows when big is set. Kinds not listed, "tower" among them, get
// the last look, with a glow in the team's colour.
ShotLook LookOf(std::string_view kind, bool big, bool own) {
    if (kind == "kappa") return {0.36f, 0.25f, "water-jet", false, {}};
    if (kind == "yuki-onna") return {big ? 0.42f : 0.28f, 0.3f, "ice-shard", big, View::Hex(0x9AE8FF, 0.6f)};
    if (kind == "kitsune") return {0.42f, 0.4f, "foxfire-ball", true, View::Hex(0xFF7AB0, 0.6f)};
    if (kind == "tsutsu") return {0.3f, 0.6f, "firework-shell", false, {}};
    if (kind == "hitodama") return {0.75f, 2, "hitodama", true, View::Hex(0x80D8FF, 0.6f)};
    return {0.26f, 0.5f, "firework-shell", true, Bodies::WithA(View::Team(own), 0.7f)};
}

} // namespace

// Must run before Sync, which overwrites the current values. Without it the old and new positions
// would not belong to neighbouring steps.
void Bodies::BeforeStep() {
    if (!Alive()) return;
    for (const auto& b : byId) {
        b->prev = b->cur;
        b->prevClock = b->curClock;
        b->prevJump = b->curJump;
        b->wasJumping = b->jumping;
    }
    for (const auto& s : shots) s->prev = s->cur;
}

void Bodies::Sync(const Sim::Match& m) {
    if (!Alive()) return;
    // Everything met in this pass gets the new stamp; Sweep treats whatever still has an older one
    // as gone.
    ++stamp;
    for (const Sim::Entity& e : m.Entities) {
        Body* found = byId.Find(e.Id);
        Body& b = found ? *found : Create(e);
        b.seen = stamp;
        b.cur = View::Tiles(e.X, e.Y);
        b.curClock = e.AttackClock;
        b.jumping = e.Jumping();
        // A jumping body doesn't count as attacking, whatever the match says.
        b.attacking = e.Attacking && !b.jumping;
        b.target = e.TargetId;
        b.hp = e.Hp;
        b.maxHp = e.MaxHp;
        b.deploying = e.DeployTicks > 0;
        b.stunned = e.StunTicks > 0;
        b.frozen = e.FreezeTicks > 0;
        b.slowed = e.SlowTicks > 0;
        b.held = e.HeldTicks > 0;
        b.asleep = !e.Awake;
        b.curJump = 0;
        // Half a sine wave lifts the body and sets it down again. With JumpTotal 20 and JumpTicks
        // 5, done is 0.75 and the height about 1.06, or 0.49 for a pounce. The test also avoids
        // dividing by zero.
        if (b.jumping && e.JumpTotal > 0) {
            const float done =
                static_cast<float>(e.JumpTotal - e.JumpTicks) / static_cast<float>(e.JumpTotal);
            b.curJump = (e.JumpIsPounce ? 0.7f : 1.5f) * std::sin(Pi * done);
        }
        // Landing is the change from jumping to not jumping. It relies on BeforeStep: without that
        // call wasJumping would stay set and the thump would repeat at each Sync.
        if (b.wasJumping && !b.jumping) {
            fx->Dust(Vec3(b.cur, 0), 0.9f);
            sound->Play(Sound::Thump, 0.5f);
        }
    }
    // Shots come after bodies because they read the positions and chest heights of their source
    // and target.
    for (const Sim::Projectile& p : m.Projectiles) {
        Shot* found = shots.Find(p.Id);
        Shot& s = found ? *found : CreateShot(m, p);
        s.seen = stamp;
        s.cur = View::Tiles(p.X, p.Y);
        s.target = View::Tiles(p.TargetX, p.TargetY);
        // When the target is gone, h1 keeps its last value and the shot flies on at that height.
        if (p.TargetId != 0)
            if (const Body* t = byId.Find(p.TargetId)) s.h1 = t->Chest().z;
    }
}

// Builds the parts a body needs: towers get bars, a sleep sign and perhaps a captain, others get
// art, shadow, ring and status. The card must be set before CardId is used for the name.
Bodies::Body& Bodies::Create(const Sim::Entity& e) {
    auto made = std::make_unique<Body>();
    Body& b = *made;
    b.id = e.Id;
    b.owner = e.Owner;
    b.card = e.Card;
    b.own = e.Owner == local;
    b.tower = e.IsTower();
    b.captain = e.Kind == Sim::EntityKind::CaptainTower;
    b.building = e.Kind == Sim::EntityKind::Building;
    // Without Stats a body counts as on the ground, with radius 0.
    b.air = e.Stats && e.Layer() == Sim::Layer::Air;
    b.radius = static_cast<float>(e.Stats ? e.Stats->Radius : 0) / 1000.0f;
    b.go = &root->CreateChild(std::string(b.tower ? (b.captain ? "captain" : "guard") : CardId(b)));
    // All three positions start equal, so a new body doesn't slide in from the origin.
    b.pos = b.prev = b.cur = View::Tiles(e.X, e.Y);
    b.facing = b.own ? Vec2{0, 1} : Vec2{0, -1};
    b.body = &Child(b, "body", nullptr, 0);

    if (b.tower) {
        Engine::SpritePtr tower = kit->Tower(b.captain, b.own, HallOf(b.own));
        b.body->SetSprite(tower);
        // The top edge of the picture gives the height used for bars, muzzles and shots.
        if (tower) b.top = tower->Bounds().y + tower->Bounds().h;
        b.flash = &FlashChild(b);
        // Towers with odd ids tip one way and even ones the other.
        b.fallLean = b.id % 2 != 0 ? -1.0f : 1.0f;
        b.barBg = &Child(b, "bar-bg", kit->Square, View::BarOrder);
        b.barFill = &Child(b, "bar", kit->Square, View::BarOrder + 1);
        b.zz = &Child(b, "zz", kit->Zz, View::BarOrder + 2);
        b.zz->Enabled = false;
        if (b.captain) {
            const std::string_view who = b.own ? std::string_view(OwnCaptain) : EnemyCaptain();
            // ArtFor also reports a scale, but captains take their size from CaptainSize instead.
            float ignored = 1;
            if (Art::UnitArtPtr art = ArtFor(who, ignored)) {
                b.avatarArt = std::move(art);
                b.avatarSize = CaptainSize(who);
                b.avatarBase = {0, -2 * View::Depth * 0.95f, 0};
                b.avatar = &Child(b, "captain", nullptr, 0);
                Engine::SceneObject& a = b.avatar->Object();
                a.SetLocalPosition(b.avatarBase);
                const float s = 1.9f * 1.3f * b.avatarSize;
                a.SetLocalScale({s, s, 1});
                if (kit->Outline) b.avatar->SetMaterial(kit->Outline);
                // As a child of the captain's object, this second picture shares its place and
                // scale. It copies the material, so the outline must be set first.
                b.avatarNext = &a.CreateChild("captain-next").AddSpriteRenderer();
                b.avatarNext->SetMaterial(b.avatar->GetMaterial());
                b.avatarNext->Enabled = false;
                // Different starting times keep the two captains from looking and pacing in
                // unison.
                b.lookT = b.own ? 1.5f : 2.6f;
                b.paceT = b.own ? 6.0f : 8.5f;
            }
        }
    } else {
        float artScale = 1;
        // ArtFor fills artScale, so this must come before the scale and top are worked out.
        // Without art the height falls back to 1.2 tiles before scaling.
        b.art = ArtFor(CardId(b), artScale);
        b.scale = artScale * View::UnitScale;
        b.top = (b.art ? b.art->tiles : 1.2f) * b.scale;
        b.shadow = &Child(b, "shadow", kit->Shadow, View::ShadowOrder);
        const float shadowWidth = std::max(kit->Shadow->Bounds().w, 0.001f);
        const float wide = b.building ? 1.5f : 1.0f;
        // Dividing by the picture's width makes the shadow 0.75 of the body's height across,
        // whatever the picture's size. Buildings get half as much again, and Depth flattens it to
        // the ground.
        b.shadowScale = {0.75f * b.top / shadowWidth * wide, 0.75f * b.top * View::Depth / shadowWidth * wide,
                         1};
        b.shadow->Object().SetLocalScale(b.shadowScale);
        b.ring = &Child(b, "ring", kit->RingShape, View::RingOrder);
        // The ring takes the widest of three sizes: radius 0.5 asks for 1.2, but a top of 3 asks
        // for 1.65 and wins.
        const float across = std::max({0.8f, 2 * b.radius + 0.2f, 0.55f * b.top});
        const float ringWidth = std::max(kit->RingShape->Bounds().w, 0.001f);
        b.ring->Object().SetLocalScale({across / ringWidth, across * View::Depth / ringWidth, 1});
        b.ring->Tint = WithA(View::Team(b.own), 0.55f);
        b.flash = &FlashChild(b);
        b.barBg = &Child(b, "bar-bg", kit->Square, View::BarOrder);
        b.barFill = &Child(b, "bar", kit->Square, View::BarOrder + 1);
        b.status = &Child(b, "status", nullptr, View::BarOrder - 1);
        b.status->Enabled = false;
        b.body->Object().SetLocalScale({b.scale, b.scale, 1});
        if (kit->Outline) b.body->SetMaterial(kit->Outline);
        // A unit without art is still visible, as a soft blob in its team's colour.
        if (!b.art) {
            b.body->SetSprite(kit->Soft);
            b.body->Tint = View::Team(b.own);
        }
    }
    // Drawing shows the bars when they are wanted.
    b.barBg->Tint = {0, 0, 0, 0.65f};
    b.barBg->Enabled = false;
    b.barFill->Tint = View::Team(b.own);
    b.barFill->Enabled = false;
    return byId.Add(std::move(made));
}

Bodies::Shot& Bodies::CreateShot(const Sim::Match& m, const Sim::Projectile& p) {
    auto made = std::make_unique<Shot>();
    Shot& s = *made;
    s.id = p.Id;
    s.owner = p.Owner;
    // The source may have left already, so the code below also handles a null one.
    const Body* source = p.SourceId != 0 ? byId.Find(p.SourceId) : nullptr;
    // The order matters: spells come first, then towers, and the range test keeps a bad SourceCard
    // from reaching Cards::Get.
    if (p.IsSpell)
        s.kind = "hitodama";
    else if ((source && source->tower) || p.SourceCard < 0 || p.SourceCard >= Sim::Cards::Count)
        s.kind = "tower";
    else
        s.kind = Sim::Cards::Get(p.SourceCard).Id;
    s.big = p.FreezeTicks > 0;

    // A spell sets out from its owner's captain tower, or from the projectile's own position if
    // that tower has fallen.
    if (p.IsSpell) {
        const Sim::Entity* hall = m.Captain(p.Owner);
        s.prev = hall ? View::Tiles(hall->X, hall->Y) : View::Tiles(p.X, p.Y);
        s.h0 = 3.2f;
    } else if (source) {
        s.prev = source->cur;
        if (source->tower)
            s.h0 = source->top * 0.6f / View::Height;
        else if (source->building)
            s.h0 = source->top * 0.75f / View::Height;
        else
            s.h0 = source->Chest().z + 0.1f;
    } else {
        s.prev = View::Tiles(p.X, p.Y);
        s.h0 = 0.6f;
    }
    s.cur = View::Tiles(p.X, p.Y);
    s.target = View::Tiles(p.TargetX, p.TargetY);
    // Held to at least 0.5 so that a shot at a target on its own spot doesn't have a length of
    // zero.
    s.total = std::max(0.5f, Length(s.target - s.prev));
    const Body* target = p.TargetId != 0 ? byId.Find(p.TargetId) : nullptr;
    s.h1 = target ? target->Chest().z : 0.3f;

    const ShotLook look = LookOf(s.kind, s.big, s.owner == local);
    s.size = look.size;
    s.arc = look.arc;
    s.sr = fx->TakeSprite("shot", root.Get());
    // Without a sprite the shot is still tracked, so its impact can be shown.
    if (s.sr) {
        Engine::SpritePtr pic = fx->Pic(look.picture);
        s.sr->SetSprite(pic);
        s.sr->SortingOrder = View::FxOrder + 20;
        if (pic) {
            // Scales the picture to the wanted width: a size of 0.42 and a picture 1.4 wide give
            // 0.3.
            const float k = s.size / std::max(pic->Bounds().w, 0.001f);
            s.sr->Object().SetLocalScale({k, k, 1});
        }
        if (look.glow) {
            // The glow hangs on the shot's object and moves with it, one order below so that it
            // shines from behind.
            s.glow = fx->TakeSprite("glow", &s.sr->Object());
            if (s.glow) {
                s.glow->SetSprite(kit->Soft);
                s.glow->SetMaterial(kit->Additive);
                s.glow->Tint = look.glowColor;
                s.glow->SortingOrder = View::FxOrder + 19;
            }
        }
    }
    s.lastWorld = View::World(s.prev, s.h0);
    return shots.Add(std::move(made));
}

// Comes last in a step: after Sync has stamped what remains, and after the events that still need
// the departing bodies and shots.
void Bodies::Sweep() {
    if (!Alive()) return;
    // Ids are gathered first because taking an entry out while looping over the same collection
    // would upset the loop.
    scratch.clear();
    for (const auto& b : byId)
        if (b->seen != stamp) scratch.push_back(b->id);
    for (int id : scratch) {
        Body& b = *byId.Find(id);
        // Units pass out of byId into StartDeath, which then owns them. Towers stay in byId as
        // ruins.
        if (!b.tower)
            StartDeath(byId.Take(id));
        else if (!b.Down())
            Ruin(b); // gone from the match without a fall: it fell before we were watching
    }
    scratch.clear();
    for (const auto& s : shots)
        if (s->seen != stamp) scratch.push_back(s->id);
    for (int id : scratch) {
        // The shot is freed at the end of each turn; its borrowed sprites go back to fx first, the
        // glow before the sprite it hangs on.
        std::unique_ptr<Shot> s = shots.Take(id);
        fx->GiveBack(s->glow);
        fx->GiveBack(s->sr);
    }
    // Plays count for one step only, or a later bake-zori from a stall would be taken for one
    // played by hand.
    playedThisStep.clear();
}

} // namespace Quildor::Arena
