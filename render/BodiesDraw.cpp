// Each frame's drawing: bodies interpolated between the last two steps and animated, with their
// drop-ins, recoils, flashes, bars and status icons; the dying fading out; shots along their arcs.
#include <algorithm>
#include <cmath>

#include "engine/gfx/SceneObject.h"
#include "engine/gfx/SpriteRenderer.h"
#include "render/ArtKit.h"
#include "render/Bodies.h"
#include "render/Fx.h"
#include "render/View.h"
#include "sim/Cards.h"
#include "sound/Sound.h"

namespace Quildor::Arena {
namespace {

// Turns the state left by the last simulation step into this frame's picture. Draw walks the
// living bodies, then the dying, then the shots; DrawBody places each body and hands it to the
// tower or unit path. Those paths advance the body's timers by dt and shape its sprite from them,
// and Animate picks the clip and frame. Order matters within a body: the sprite, tint and sorting
// order are set first, because the flash copies them.
constexpr float Pi = 3.1415927f;
constexpr float DegToRad = Pi / 180;

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

float Squared(Vec2 v) {
    return v.x * v.x + v.y * v.y;
}

// A damped wobble: 1 at the start, overshooting, settling at 0.
float Spring(float k) {
    // Starts at 1, crosses 0 at k = 0.2, swings to -0.36 at k = 0.4 and ends at 0. Callers use it
    // as a squash, so the negative part is a brief stretch.
    return (1 - k) * (1 - k) * std::cos(2.5f * Pi * k);
}

// The length of a dying body's death before it fades.
float DeathLength(const Bodies::Body& b) {
    const Art::ClipArt* death = b.art ? b.art->Get("death") : nullptr;
    return death ? death->duration : 0.5f;
}

// The clip a body shows when it is neither attacking nor playing a one-shot.
const Art::ClipArt* StandingClip(const Art::UnitArt& art, bool moving) {
    // Names are tried in order of preference, so a flier with only "hover" still gets a fitting
    // clip whether it moves or stands. The first clip of the art is the last resort.
    static constexpr std::string_view Moving[] = {"walk", "hover", "idle"};
    static constexpr std::string_view Standing[] = {"idle", "hover", "walk"};
    for (std::string_view name : moving ? Moving : Standing)
        if (const Art::ClipArt* c = art.Get(name)) return c;
    return art.clips.empty() ? nullptr : &art.clips.front();
}

} // namespace

void Bodies::Draw(float alpha, float dt, float time) {
    if (!Alive()) return;
    for (const auto& b : byId) DrawBody(*b, alpha, dt, time);
    // The index advances only when the body is kept: erasing shifts the next one into the same
    // slot.
    for (size_t i = 0; i < dying.size();) {
        Body& b = *dying[i];
        b.deathT += dt;
        const float d = DeathLength(b);
        // The fade takes 0.4 s after the death itself. With a 0.8 s clip the body is opaque until
        // 0.8, half faded at 1.0 and destroyed once past 1.2.
        if (b.deathT > d + 0.4f) {
            b.go->Destroy();
            dying.erase(dying.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        DrawBody(b, 1, dt, time);
        // The corpse holds its last death frame and fades out; a plain disc keeps its side colour.
        const float a = Clamp01(1 - (b.deathT - d) / 0.4f);
        b.body->Tint = WithA(b.art ? Color::White() : View::Team(b.own), a);
        if (b.shadow) b.shadow->Tint = WithA(Color::White(), a);
        ++i;
    }
    for (const auto& s : shots) DrawShot(*s, alpha, dt);
}

void Bodies::DrawBody(Body& b, float alpha, float dt, float time) {
    // Alpha can exceed 1, which carries the position on past the last step. The jump height is
    // clamped instead: a landing from 1 to 0 at alpha 1.5 would otherwise put the body at -0.5,
    // below the ground. A dying body keeps the position it was last drawn at.
    if (b.deathT < 0) {
        b.pos = b.prev + (b.cur - b.prev) * alpha;
        b.jumpH = b.prevJump + (b.curJump - b.prevJump) * Clamp01(alpha);
    } else {
        b.jumpH = 0;
    }
    b.go->SetLocalPosition(View::World(b.pos, 0));
    // Set before the parts are drawn, since the flash and the captain take their sorting order
    // from the body's.
    b.body->SortingOrder = View::Order(b.pos.y, b.air || b.jumpH > 0.3f);
    if (b.tower)
        DrawTower(b, dt, time);
    else
        DrawUnit(b, alpha, dt, time);
}

void Bodies::DrawTower(Body& b, float dt, float time) {
    const float frac = b.maxHp < 1 ? 0 : Clamp01(static_cast<float>(b.hp) / static_cast<float>(b.maxHp));
    if (!b.Down()) Bar(b, frac, b.captain ? 2.6f : 2.1f, b.top + 0.2f, true);
    if (b.zz) {
        b.zz->Enabled = b.asleep && !b.Down();
        b.zz->Object().SetLocalPosition(
            {b.captain ? 1.6f : 1.2f, b.top - 0.9f + 0.08f * std::sin(2 * time), 0});
    }
    // A fall takes over from the recoil, so a tower hit while toppling does not wobble as well.
    if (b.fallT >= 0) {
        DrawFall(b, dt);
    } else if (!b.ruined && b.hitT >= 0) {
        b.hitT += dt;
        const float k = b.hitT / 0.14f;
        float e = 0;
        // On the frame the recoil ends, e stays 0 and the scale is written back to exactly 1.
        if (k >= 1)
            b.hitT = -1;
        else
            e = Spring(k) * b.hitAmp;
        b.body->Object().SetLocalScale({1 + 0.5f * e, 1 - e, 1});
    }
    DrawFlash(b, dt);
    if (b.avatar && !b.Down()) DrawCaptain(b, dt);
    if (b.ruined) {
        b.dripT -= dt;
        if (b.dripT <= 0) {
            b.dripT = 0.45f;
            // The random draws go into locals because C++ leaves the evaluation order of function
            // arguments open; this way the sequence of draws is fixed.
            const float x = b.pos.x + fx->Range(-0.6f, 0.6f);
            const float vx = fx->Range(-0.1f, 0.1f);
            const float rot = fx->Range(0, 6);
            fx->Spawn("smoke-puff", {x, b.pos.y, 0.8f}, 0.5f, 2.2f,
                      {.size1 = 1.3f,
                       .hold = 0.3f,
                       .vel = {vx, 0, 0.7f},
                       .color = Color{0.55f, 0.52f, 0.6f, 1},
                       .alpha = 0.55f,
                       .rot = rot,
                       .spin = 0.4f,
                       .order = 0});
        }
    }
}

void Bodies::DrawUnit(Body& b, float alpha, float dt, float time) {
    const bool dying = b.deathT >= 0;
    // Compares the two steps, not the drawn positions, so the answer holds for every frame between
    // them. The threshold is a squared length: 0.001 tiles.
    b.moving = Squared(b.cur - b.prev) > 0.000001f && !dying;
    if (b.moving) {
        b.facing = (b.cur - b.prev).Normalized();
    } else if (b.attacking) {
        // The target may have left the dictionary or stand on the same spot; the body then keeps
        // its old facing.
        if (const Body* t = byId.Find(b.target)) {
            const Vec2 d = t->pos - b.pos;
            if (Squared(d) > 0.0001f) b.facing = d.Normalized();
        }
    }
    // The id shifts the phase of the bob, so fliers do not rise and sink in unison.
    const float fly = b.air ? b.Fly() + 0.05f * std::sin(2.6f * time + static_cast<float>(b.id)) : 0;

    float sx = 1, sy = 1, drop = 0;
    // A drop has two phases on one timer: the fall for DropTime, then the squash for LandTime. The
    // height 3.2 * (1 - k * k) speeds up like a real fall: 3.2 tiles at the start, 2.4 at half
    // time, 0 on landing. The shadow grows and darkens meanwhile.
    if (!dying && b.dropT >= 0) {
        b.dropT += dt;
        const float k = b.dropT / DropTime;
        if (k < 1) {
            const float s = 0.45f + 0.55f * k;
            b.shadow->Object().SetLocalScale({b.shadowScale.x * s, b.shadowScale.y * s, b.shadowScale.z});
            b.shadow->Tint = WithA(Color::White(), 0.4f + 0.6f * k);
            sx = 1 - 0.06f * k * k;
            sy = 1 + 0.1f * k * k;
            drop = 3.2f * (1 - k * k);
        } else {
            // Runs once per drop. Even when one long frame skips the whole fall, this branch is
            // still reached, so the shadow gets its full size back and the landing effects play.
            if (!b.landed) {
                b.landed = true;
                b.shadow->Object().SetLocalScale(b.shadowScale);
                b.shadow->Tint = Color::White();
                fx->Land(Vec3(b.pos, 0), View::Team(b.own), std::clamp(0.5f * b.top, 0.8f, 1.6f));
                Flash(b, 0.75f, 0.14f);
                // Taking the maximum keeps a stronger shake already requested this frame.
                if (b.top > 2.6f || b.building) Shake = std::max(Shake, 0.1f);
            }
            const float g = (b.dropT - DropTime) / LandTime;
            if (g >= 1) {
                b.dropT = -1;
            } else {
                // At touchdown s is 0.24, so the sprite is about 1.19 wide and 0.76 high before it
                // springs back.
                const float s = Spring(g) * 0.24f;
                sx = 1 + 0.8f * s;
                sy = 1 - s;
            }
        }
    }

    Vec2 push{};
    if (!dying && b.hitT >= 0) {
        b.hitT += dt;
        const float k = b.hitT / HitTime;
        if (k >= 1) {
            b.hitT = -1;
        } else {
            // The recoil pushes along hitDir and eases out quadratically. Its squash is multiplied
            // in, so it combines with a landing squash instead of replacing it.
            push = b.hitDir * ((1 - k) * (1 - k) * 0.6f * b.hitAmp);
            const float e = Spring(k) * b.hitAmp;
            sx *= 1 + 0.7f * e;
            sy *= 1 - e;
        }
    }

    // The total lift in tiles. The body, bar and status icon all rise by it, while the root object
    // stays on the ground.
    const float h = drop + fly + b.jumpH;
    b.body->Object().SetLocalPosition({push.x, h * View::Height + push.y * View::Depth, 0});
    b.body->Object().SetLocalScale({sx * b.scale, sy * b.scale, 1});
    if (b.art) Animate(b, alpha, dt);
    // Draw sets the fading tint of a dying body after this returns, and StartDeath has already
    // hidden the bar, the status and the flash.
    if (dying) return;

    // One tint shows at a time: frozen wins over slowed, and slowed over held.
    Color tint = b.frozen   ? Color{0.62f, 0.85f, 1, 1}
                 : b.slowed ? Color{0.78f, 0.88f, 1, 1}
                 : b.held   ? Color{0.85f, 0.85f, 0.92f, 1}
                            : Color::White();
    if (!b.art) {
        // The plain disc keeps its side colour under every status.
        const Color team = View::Team(b.own);
        tint = {tint.r * team.r, tint.g * team.g, tint.b * team.b, team.a};
    }
    // Must come before DrawFlash, which multiplies its own alpha by the body's, so a deploying
    // unit flashes fainter too.
    tint.a *= b.deploying ? 0.55f : 1.0f;
    b.body->Tint = tint;
    DrawFlash(b, dt);

    // Units show a bar only once hurt; buildings show one at full health as well.
    if (b.hp < b.maxHp || b.building) {
        const float frac = b.maxHp < 1 ? 0 : Clamp01(static_cast<float>(b.hp) / static_cast<float>(b.maxHp));
        Bar(b, frac, std::clamp(0.7f * b.top, 0.7f, 1.6f), h * View::Height + b.top + 0.12f, false);
    } else {
        b.barBg->Enabled = false;
        b.barFill->Enabled = false;
    }

    // Stun and freeze share one renderer, so stun wins when both hold. The sprite is set before
    // SizeTo, which measures it.
    if (b.stunned) {
        Engine::SpritePtr stars = fx->Pic("stun-stars");
        b.status->SetSprite(stars);
        b.status->Enabled = stars != nullptr;
        b.status->Tint = Color::White();
        SizeTo(b.status, 0.6f);
        b.status->Object().SetLocalPosition({0, h * View::Height + b.top + 0.05f, 0});
        b.status->Object().SetLocalRotation(170 * DegToRad * time);
    } else if (b.frozen) {
        Engine::SpritePtr ice = fx->Pic("ice-burst");
        b.status->SetSprite(ice);
        b.status->Enabled = ice != nullptr;
        b.status->Tint = WithA(Color::White(), 0.7f);
        SizeTo(b.status, 1.1f * b.top);
        b.status->Object().SetLocalPosition({0, h * View::Height + 0.5f * b.top, 0});
        // Clears the spin that the stun stars may have left on the shared renderer.
        b.status->Object().SetLocalRotation(0);
    } else {
        b.status->Enabled = false;
    }

    if (b.slowed && !b.frozen) {
        b.dripT -= dt;
        if (b.dripT <= 0) {
            b.dripT = 0.22f;
            const float x = b.pos.x + fx->Range(-0.25f, 0.25f);
            const float z = h + b.top / View::Height * fx->Range(0.5f, 0.9f);
            fx->Spawn(
                "droplets", {x, b.pos.y, z}, 0.18f, 0.5f,
                {.size1 = -1, .hold = 0.5f, .vel = {0, 0, -0.6f}, .gravity = 2, .alpha = 1, .order = 32});
        }
    }
}

void Bodies::Animate(Body& b, float alpha, float dt) {
    const Art::UnitArt& art = *b.art;
    const Art::ClipArt* c = nullptr;
    int frame = 0;
    // Maps a share of the clip to a frame. With 8 frames 0.5 gives frame 4, and a share of 1 is
    // clamped to frame 7.
    auto frameOf = [](const Art::ClipArt& clip, float f) {
        return std::clamp(static_cast<int>(std::floor(f * static_cast<float>(clip.frames))), 0,
                          clip.frames - 1);
    };
    if (b.deathT >= 0) {
        c = art.Get("death");
        if (!c) c = b.lastClip;
        // Never drawn alive and no death of its own: the pose it would have stood in.
        if (!c) c = StandingClip(art, false);
        if (!c) return;
        // Time stops just short of the clip's end, so the body holds the last frame while it
        // fades.
        frame = frameOf(*c, std::min(b.deathT, c->duration - 0.001f) / c->duration);
    } else if (b.frozen && b.lastClip) {
        // Frozen bodies hold the exact pose last drawn. One that has not been drawn yet has no
        // pose, so it falls through to the normal choice.
        c = b.lastClip;
        frame = b.lastFrame;
    } else {
        const Art::ClipArt* attack = art.Get("attack");
        const Sim::CardDef* card =
            b.card >= 0 && b.card < Sim::Cards::Count ? &Sim::Cards::Get(b.card) : nullptr;
        // The length of one attack cycle in the clock's unit, hundredths of a tick. It is 0 for
        // cards without a unit, which then can only swing through the one-shot timer.
        const int g = card && card->Unit ? std::max(card->Unit->Period, card->Unit->Hit) * 100 : 0;
        if (b.attacking && attack && g > 0) {
            // The swing follows the match's attack clock, across its wrap-around too.
            c = attack;
            // A clock lower than before has wrapped, so one cycle is added. With g = 1000, a step
            // from 950 to 50 is read as 950 to 1050; alpha 0.7 gives 1020, which fmod brings back
            // to 20.
            const int next = b.curClock + (b.curClock < b.prevClock ? g : 0);
            float clock = static_cast<float>(b.prevClock) + static_cast<float>(next - b.prevClock) * alpha;
            clock = std::clamp(std::fmod(clock, static_cast<float>(g)), 0.0f, static_cast<float>(g));
            frame = frameOf(*c, clock / static_cast<float>(g));
        } else if (b.oneShotT >= 0 && attack) {
            c = attack;
            b.oneShotT += dt;
            if (b.oneShotT >= c->duration) b.oneShotT = -1;
            frame = frameOf(*c, std::max(b.oneShotT, 0.0f) / c->duration);
        } else {
            c = StandingClip(art, b.moving || b.jumping);
            if (!c) return;
            // A new clip starts from its beginning. Stun stops the clip's clock and slowing runs
            // it at 0.65 speed.
            if (c != b.lastClip) b.clipTime = 0;
            if (!b.stunned) b.clipTime += dt * (b.slowed ? 0.65f : 1.0f);
            const float f = c->loop ? std::fmod(b.clipTime, c->duration) / c->duration
                                    : std::min(b.clipTime, c->duration - 0.001f) / c->duration;
            frame = frameOf(*c, f);
        }
    }
    const auto [direction, flip] = StickyFacing(b);
    b.body->SetSprite(c->Frame(direction, frame));
    b.body->FlipX = flip;
    // Remembered for the next frames: freezing holds this clip and frame, and a death without its
    // own clip plays this one.
    b.lastClip = c;
    b.lastFrame = frame;
}

// Eighths count from 0, facing straight down the screen, with 2 towards +x. Only 0 to 4 are stored
// as art, so the rest are mirrored: facing -x gives -90 degrees, eighth 6, returned as direction 2
// flipped.
std::pair<int, bool> Bodies::StickyFacing(Body& b) {
    const Vec2 f = b.facing;
    if (Squared(f) >= 0.000001f) {
        volatile float degrees = std::atan2(f.x, -f.y) * 57.29578f;
        const float a = degrees;
        // A plain nearest eighth would switch at 22.5 degrees and flicker there. From eighth 0, 28
        // degrees changes nothing while 31 turns to eighth 1. The remainder handles the wrap: -40
        // degrees is 5 away from eighth 7, not 355.
        if (b.dir8 < 0 || std::abs(std::remainder(a - static_cast<float>(b.dir8) * 45, 360.0f)) > 30) {
            volatile float eighths = a / 45.0f;
            // Nearest, an exact half to the even one (the default rounding mode).
            const int r = static_cast<int>(std::nearbyint(static_cast<float>(eighths)));
            b.dir8 = ((r % 8) + 8) % 8;
        }
    }
    // A body that has never had a facing looks straight down.
    const int d = std::max(b.dir8, 0);
    if (d > 4) return {8 - d, true};
    return {d, false};
}

void Bodies::DrawFlash(Body& b, float dt) {
    if (!b.flash) return;
    // Runs after the body's sprite is chosen, so the silhouette matches the pose of this very
    // frame.
    b.flashT -= dt;
    if (b.flashT <= 0 || !b.body->GetSprite()) {
        b.flash->Enabled = false;
        return;
    }
    // A warm white silhouette of the body that fades quadratically.
    const float k = b.flashT / std::max(b.flashDur, 0.01f);
    b.flash->SetSprite(b.body->GetSprite());
    b.flash->FlipX = b.body->FlipX;
    b.flash->SortingOrder = b.body->SortingOrder + 1;
    b.flash->Tint = {1, 0.98f, 0.94f, k * k * b.flashPeak * b.body->Tint.a};
    b.flash->Enabled = true;
}

void Bodies::Bar(Body& b, float frac, float width, float height, bool tower) {
    if (!b.barBg || !b.barFill) return;
    // The fill is left-aligned inside a dark frame 0.04 wider on each side.
    const float t = tower ? 0.2f : 0.13f;
    b.barBg->Enabled = true;
    b.barFill->Enabled = true;
    b.barBg->Object().SetLocalPosition({0, height, 0});
    b.barBg->Object().SetLocalScale({width + 0.08f, t + 0.08f, 1});
    // The centre moves left as the fill shrinks, which keeps its left edge at -width / 2. At width
    // 2 and frac 0.25 the centre is -0.75 and the fill spans -1 to -0.5.
    b.barFill->Object().SetLocalPosition({frac * width / 2 - width / 2, height, 0});
    b.barFill->Object().SetLocalScale({frac * width, t, 1});
}

void Bodies::SizeTo(Renderer* sr, float tiles) {
    if (!sr || !sr->GetSprite()) return;
    // Fits the sprite's width and scales the height by the same factor, keeping its proportions.
    const float k = tiles / std::max(sr->GetSprite()->Bounds().w, 0.001f);
    sr->Object().SetLocalScale({k, k, 1});
}

void Bodies::DrawShot(Shot& s, float alpha, float dt) {
    const Vec2 p = s.prev + (s.cur - s.prev) * alpha;
    // Progress comes from the distance still to go, not from time. With a total of 5 tiles and 2
    // left, k is 0.6, and an arc of 1 adds 0.96 to the height. The clamp keeps the height between
    // its end values when alpha runs past the step.
    const float k = Clamp01(1 - (p - s.target).Length() / s.total);
    // A parabola of peak `arc` over the straight rise from the start height to the target's chest.
    const float h = 4 * s.arc * k * (1 - k) + s.h0 + (s.h1 - s.h0) * k;
    const Vec3 w = View::World(p, h);
    if (s.sr) {
        Engine::SceneObject& o = s.sr->Object();
        o.SetLocalPosition(w);
        const Vec2 moved{w.x - s.lastWorld.x, w.y - s.lastWorld.y};
        // The sprite points along its movement on screen, the rise and fall of the arc included.
        // If it barely moved, the old angle stays, since the direction would be noise.
        if (Squared(moved) > 0.000001f) o.SetLocalRotation(std::atan2(moved.y, moved.x));
        if (s.glow) {
            const float width = s.kind == "hitodama" ? 1.8f : s.kind == "kitsune" || s.big ? 0.9f : 0.6f;
            const float soft = std::max(kit->Soft->Bounds().w, 0.001f);
            // Dividing by the shot's scale and turning back by its rotation cancels what the glow
            // inherits, so it keeps its set width and stays upright.
            const float g = width / soft / std::max(o.LocalScale().x, 0.001f);
            Engine::SceneObject& glow = s.glow->Object();
            glow.SetLocalScale({g, g, 1});
            glow.SetLocalRotation(-o.LocalRotation());
        }
    }
    // Updated only after the rotation above has used the previous position.
    s.lastWorld = w;
    fx->Trail(s.kind, {p.x, p.y, h}, s.trailTimer, dt);
}

} // namespace Quildor::Arena
