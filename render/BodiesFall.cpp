// Towers falling: a shiver, then the tower sinks, squashes and tips over while a wreck fades in
// under it and the ground thumps; it ends as a ruin. Ruins of towers that fell before the match
// was joined are made at set-up.
#include <algorithm>
#include <cmath>

#include "engine/gfx/SceneObject.h"
#include "engine/gfx/SpriteRenderer.h"
#include "render/ArtKit.h"
#include "render/Bodies.h"
#include "render/Fx.h"
#include "render/View.h"
#include "sim/Arena.h"
#include "sim/Match.h"
#include "sound/Sound.h"

namespace Quildor::Arena {
namespace {

constexpr float DegToRad = 3.1415927f / 180;

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Smooth step: 0.25 gives about 0.16 and 0.5 gives 0.5, with no jolt at either end. It expects 0
// to 1, so callers clamp first.
float Ease(float k) {
    return k * k * (3 - 2 * k);
}

// Null is allowed because not every body has every part; a ruin made at set-up has no captain or
// status picture.
void Hide(Bodies::Renderer* r) {
    if (r) r->Enabled = false;
}

} // namespace

void Bodies::StartFall(Body& b) {
    // A second call for the same tower must not restart the fall or make another wreck.
    if (b.Down()) return;
    b.fallT = 0;
    b.fallGround = false;
    b.fallDur = b.captain ? 0.9f : 0.75f;
    for (Renderer* r : {b.barBg, b.barFill, b.status}) Hide(r);
    Flash(b, 0.95f, 0.3f);
    // The wreck starts fully transparent, one order below the tower; DrawFall fades it in and Ruin
    // destroys it.
    b.rubble = &Child(b, "wreck", kit->Rubble(b.captain, b.own, HallOf(b.own)), b.body->SortingOrder - 1);
    b.rubble->Tint = WithA(Color::White(), 0);
    const float s = kit->RubbleScale(b.captain) * 0.94f;
    b.rubble->Object().SetLocalScale({s, s, 1});
    // The dust and shards come when the tower meets the ground.
    fx->TowerFall(Vec3(b.cur, 0), b.captain, b.top, b.fallDur * GroundAt);
}

// Advances the fall by dt and sets the whole pose from the elapsed share u, so the result doesn't
// build up errors from frame to frame.
void Bodies::DrawFall(Body& b, float dt) {
    b.fallT += dt;
    const float u = Clamp01(b.fallT / b.fallDur);
    // The shiver fades to nothing over the first 15% of the fall.
    const float shiver = u < 0.15f ? 0.05f * std::sin(70 * b.fallT) * (1 - u / 0.15f) : 0;
    // The collapse starts at 12%, overlapping the end of the shiver, and speeds up. At u = 0.56, c
    // is 0.5 and d is 0.25, so the tower has sunk 0.075 and stands at about 86% of its height.
    const float c = Clamp01((u - 0.12f) / 0.88f), d = c * c;
    Engine::SceneObject& body = b.body->Object();
    body.SetLocalPosition({shiver, -0.3f * d, 0});
    body.SetLocalScale({1 + 0.12f * d, 1 - 0.55f * d, 1});
    body.SetLocalRotation(c * d * 9 * DegToRad * b.fallLean);
    b.body->Tint = WithA(Color::White(), 1 - Ease(Clamp01((c - 0.55f) / 0.45f)));
    if (b.rubble) {
        // The wreck fades in from c = 0.3 to 0.75 while the tower fades out from 0.55 to 1, so the
        // wreck is already over half visible before the tower starts to thin out.
        const float w = Ease(Clamp01((c - 0.3f) / 0.45f));
        b.rubble->Tint = WithA(Color::White(), w);
        // Set again on each call so the wreck stays beneath the tower if the tower's order
        // changes.
        b.rubble->SortingOrder = b.body->SortingOrder - 1;
        const float s = kit->RubbleScale(b.captain) * (0.94f + 0.06f * w);
        b.rubble->Object().SetLocalScale({s, s, 1});
    }
    if (b.avatar) {
        // The captain sinks and is gone after 35% of the fall, well before the tower is.
        const float a = Ease(Clamp01(u / 0.35f));
        b.avatar->Tint = WithA(Color::White(), 1 - a);
        b.avatar->Enabled = 1 - a > 0.01f;
        Hide(b.avatarNext);
        b.avatar->Object().SetLocalPosition({b.avatarBase.x, b.avatarBase.y - 0.4f * a, b.avatarBase.z});
    }
    // The flag makes the shake and thump happen once per fall.
    if (!b.fallGround && u >= GroundAt) {
        b.fallGround = true;
        Shake = std::max(Shake, b.captain ? 0.3f : 0.22f);
        sound->Play(Sound::Thump, 0.9f);
    }
    if (b.fallT >= b.fallDur) Ruin(b);
}

// Called at the end of DrawFall, or by Sweep for a tower that left without falling, so it can't
// count on a wreck being there.
void Bodies::Ruin(Body& b) {
    b.ruined = true;
    b.fallT = -1;
    b.body->SetSprite(kit->Rubble(b.captain, b.own, HallOf(b.own)));
    b.body->Tint = Color::White();
    Engine::SceneObject& body = b.body->Object();
    // Clears the offset and tilt that DrawFall left, or the ruin would sit low and crooked.
    body.SetLocalPosition({});
    body.SetLocalRotation(0);
    const float s = kit->RubbleScale(b.captain);
    body.SetLocalScale({s, s, 1});
    // The body now shows the wreck picture itself, so the separate one is no longer needed.
    if (b.rubble) {
        b.rubble->Object().Destroy();
        b.rubble = nullptr;
    }
    b.flashT = 0;
    for (Renderer* r : {b.flash, b.avatar, b.avatarNext, b.barBg, b.barFill, b.status, b.zz}) Hide(r);
}

void Bodies::AddRuins(const Sim::Match& m) {
    if (!Alive()) return;
    // Ids run downwards from -1 to keep clear of the match's positive ids. Each call starts at -1
    // again, so this belongs in set-up, once.
    int id = -1;
    for (int seat : {0, 1}) {
        if (!m.Captain(seat))
            Ruins(id--, seat, true, Sim::Arena::CaptainX, Sim::Arena::MirrorY(seat, Sim::Arena::CaptainY));
        for (int lane : {0, 1})
            if (!m.Guard(seat, lane))
                Ruins(id--, seat, false, Sim::Arena::GuardX[static_cast<size_t>(lane)],
                      Sim::Arena::MirrorY(seat, Sim::Arena::GuardY));
    }
}

Bodies::Body& Bodies::Ruins(int id, int owner, bool captain, int x, int y) {
    auto made = std::make_unique<Body>();
    Body& b = *made;
    b.id = id;
    b.owner = owner;
    b.own = owner == local;
    b.tower = true;
    b.captain = captain;
    b.ruined = true;
    // Fixed heights, since the standing tower's picture, from which Create measures the top, isn't
    // loaded here.
    b.top = captain ? 4.35f : 2.8f;
    b.go = &root->CreateChild("ruin");
    b.pos = b.prev = b.cur = View::Tiles(x, y);
    b.body = &Child(b, "body", kit->Rubble(captain, b.own, HallOf(b.own)), 0);
    const float s = kit->RubbleScale(captain);
    b.body->Object().SetLocalScale({s, s, 1});
    // Both bars are made and hidden, as in Create, so a ruin has these pointers set like other
    // bodies.
    b.barBg = &Child(b, "bar-bg", kit->Square, View::BarOrder);
    b.barFill = &Child(b, "bar", kit->Square, View::BarOrder + 1);
    Hide(b.barBg);
    Hide(b.barFill);
    b.go->SetLocalPosition(View::World(b.pos, 0));
    return byId.Add(std::move(made));
}

} // namespace Quildor::Arena
