// The effects' engine: tables, generator, particle pool, flipbook player, flyers, free list,
// delayed actions and the frame step.
#include "render/Fx.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/SceneObject.h"
#include "engine/gfx/SpriteRenderer.h"
#include "render/ArtKit.h"
#include "render/UnitRegistry.h"
#include "render/View.h"

namespace Quildor::Arena {
namespace {

using Engine::SceneObject;
using Engine::SpriteRenderer;

// Requests for effects become entries in four lists (particles, flipbook plays, flyers and delayed
// actions) that Update ages and draws frame by frame. The constructor fills the name tables and
// nothing here changes them later, so a play may point into them. Particles keep their renderers
// for good, while books and flyers borrow theirs through TakeSprite and hand them back through
// GiveBack. Update runs due actions first, so the particles, books and flyers they start are
// stepped in the same frame.
constexpr float Pi = 3.1415927f;

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

} // namespace

// Books whose frame list is empty or starts with null are left out, which is why the player can
// take the front frame and divide by the frame count without checking. A name that occurs twice
// keeps its last entry.
Fx::Fx(SceneObject& parent, ArtKit& kit, const Art::UnitRegistry* registry) : kit(&kit) {
    root = parent.CreateChild("Fx").Handle();
    if (registry) {
        for (const SpritePtr& s : registry->effects)
            if (s) pics.insert_or_assign(s->Name(), s);
        for (const Art::FlipbookArt& f : registry->flipbooks) {
            if (f.frames.empty() || !f.frames.front()) continue;
            Book b;
            b.frames = f.frames;
            b.fps = std::max(f.fps, 1.0f);
            b.width = std::max(f.frames.front()->Bounds().w, 0.01f);
            b.loop = f.loop;
            b.add = f.additive;
            b.ground = f.ground;
            books.insert_or_assign(f.name, std::move(b));
        }
    }
    // Entered after the registry's sprites, so that the kit's picture wins when a registry sprite
    // carries one of these five names.
    pics.insert_or_assign("soft", kit.Soft);
    pics.insert_or_assign("ring", kit.RingShape);
    pics.insert_or_assign("spark", kit.Spark);
    pics.insert_or_assign("shadow", kit.Shadow);
    pics.insert_or_assign("square", kit.Square);
    // The pools never grow past their caps, so their storage is taken once and pointers into
    // them stay valid.
    particles.reserve(MaxParticles);
    playing.reserve(MaxBooks);
}

Color Fx::C(int rgb) {
    return View::Hex(rgb, 1);
}

std::uint32_t Fx::NextRaw(std::uint32_t& state) {
    state += 0x6D2B79F5u;
    // The state keeps just the addition; the mixing works on a copy, and unsigned overflow wraps
    // by definition.
    std::uint32_t t = state;
    t = (t ^ (t >> 15)) * (t | 1u);
    t ^= t + (t ^ (t >> 7)) * (t | 61u);
    return t ^ (t >> 14);
}

float Fx::Rand() {
    return ToUnit(NextRaw(seed));
}

float Fx::Range(float a, float b) {
    // Takes one draw whatever the bounds are. Range(-0.4, 0.4) with a draw of 0.75 gives 0.8 *
    // 0.75 - 0.4 = 0.2.
    const float r = Rand();
    return (b - a) * r + a;
}

SpritePtr Fx::Pic(std::string_view name) const {
    if (name.empty()) return nullptr;
    auto it = pics.find(name);
    return it == pics.end() ? nullptr : it->second;
}

bool Fx::HasBook(std::string_view name) const {
    return !name.empty() && books.find(name) != books.end();
}

// Due times are absolute on the effects' own clock: a delay of 0.5 asked for at clock 2 runs in
// the first Update that reaches 2.5. A zero delay asked for between frames waits for the next
// Update.
void Fx::Later(float delay, std::function<void()> act) {
    if (!act) return;
    later.emplace_back(clock + delay, std::move(act));
}

// Takes the first dead slot or, below the cap, makes a new one. A reused slot still holds its last
// particle's values, so each field that the frame step reads has to be set again here; a newly
// added field needs the same.
void Fx::Spawn(std::string_view tex, Vec3 at, float size, float life, const SpawnArgs& a) {
    SceneObject* r = root.Get();
    if (!r) return;
    SpritePtr pic = Pic(tex);
    if (!pic) return;
    Particle* p = nullptr;
    for (Particle& q : particles)
        if (!q.alive) {
            p = &q;
            break;
        }
    if (!p) {
        // A full pool drops the request: a live particle is never taken over.
        if (particles.size() >= static_cast<size_t>(MaxParticles)) return;
        SpriteRenderer& sr = r->CreateChild("fx").AddSpriteRenderer();
        // Remembered before SetMaterial below can replace it, because a slot that last drew
        // additively must get the default material back.
        if (!defaultMaterial) defaultMaterial = sr.GetMaterial();
        particles.push_back(Particle{.sr = &sr});
        p = &particles.back();
    }
    SpriteRenderer& sr = *p->sr;
    sr.SetSprite(pic);
    sr.SetMaterial(a.add ? kit->Additive : defaultMaterial);
    sr.SortingOrder = (a.ground ? View::DecalOrder : View::FxOrder) + a.order;
    sr.FlipX = a.ground && a.rot > Pi;
    sr.FlipY = false;
    const Engine::Rect bounds = pic->Bounds();
    p->baseWidth = std::max(bounds.w, 0.01f);
    // The result is a vertical scale, the wanted drawn height over the sprite's own: 3 on a sprite
    // 1.5 high gives 2.
    p->width = a.width > 0 ? a.width / std::max(bounds.h, 0.01f) : 0.0f;
    p->pos = at;
    p->vel = a.vel;
    p->gravity = a.gravity;
    p->drag = a.drag;
    p->hold = a.hold;
    p->alpha = a.alpha;
    p->spin = a.spin;
    p->size0 = size;
    p->size1 = a.size1 < 0 ? size : a.size1;
    p->life = std::max(life, 0.01f);
    // A ground particle lies flat and unrotated; its angle only chooses the mirror image.
    p->rot = a.ground ? 0.0f : a.rot;
    p->age = -a.delay;
    p->easeOut = a.easeOut;
    p->ground = a.ground;
    p->align = a.align;
    p->add = a.add;
    p->color = a.color.value_or(Color::White());
    p->twoColors = a.color1.has_value();
    p->color1 = a.color1.value_or(p->color);
    p->alive = true;
    sr.Enabled = false;
}

bool Fx::Flipbook(std::string_view name, Vec3 at, float size, const BookArgs& a) {
    if (name.empty()) return false;
    auto it = books.find(name);
    if (it == books.end()) return false;
    // A full player still answers that the book exists, so callers skip their fallbacks.
    if (playing.size() >= static_cast<size_t>(MaxBooks)) return true;
    SpriteRenderer* sr = TakeSprite("book");
    if (!sr) return true;
    const Book& book = it->second;
    sr->SetMaterial(book.add ? kit->Additive : plainMaterial);
    sr->SortingOrder = a.order + (book.ground ? View::DecalOrder : View::FxOrder);
    sr->SetSprite(book.frames.front());
    sr->Enabled = false;
    BookPlay& p = playing.emplace_back();
    p.book = &book;
    p.sr = sr;
    p.pos = at;
    p.vel = a.vel;
    // Age runs in book time and so does the delay: at speed 2, a delay of 0.3 is over after 0.15
    // seconds.
    p.age = -a.delay;
    p.speed = std::max(a.speed, 0.05f);
    p.life = book.loop ? std::max(a.life, 0.1f) : static_cast<float>(book.frames.size()) / book.fps;
    p.rot = a.rot;
    p.alpha = a.alpha;
    p.size0 = size;
    p.size1 = size * a.grow;
    p.color = a.color.value_or(Color::White());
    return true;
}

void Fx::Fly(std::string_view tex, Vec3 from, Vec3 to, float time, float size, FlyArgs a) {
    SpritePtr pic = Pic(tex);
    if (!pic || !root) return;
    Flyer f;
    f.tex = pic;
    f.from = from;
    f.to = to;
    f.last = from;
    f.time = time;
    f.size = size;
    f.arc = a.arc;
    f.delay = a.delay;
    f.trail = a.trail;
    f.onHit = std::move(a.onHit);
    f.sr = TakeSprite("flyer");
    f.sr->SetSprite(pic);
    f.sr->SortingOrder = View::FxOrder + 25;
    const float scale = size / std::max(pic->Bounds().w, 0.01f);
    f.sr->Object().SetLocalScale({scale, scale, 1});
    f.sr->Enabled = false;
    if (a.glowSize > 0) {
        f.glow = TakeSprite("glow", &f.sr->Object());
        f.glow->SetSprite(kit->Soft);
        f.glow->SetMaterial(kit->Additive);
        f.glow->Tint = a.glowColor.value_or(Color::White());
        f.glow->SortingOrder = View::FxOrder + 24;
        // The glow is a child of the flyer and inherits its scale, so that scale is divided out. A
        // glow of 1 on a flyer scaled 0.25, with a soft sprite 2 wide, needs 1 / 0.25 / 2 = 2.
        const float g = a.glowSize / scale / kit->Soft->Bounds().w;
        f.glow->Object().SetLocalScale({g, g, 1});
        f.glow->Enabled = false;
    }
    flyers.push_back(std::move(f));
}

// Sorting order and picture are not reset, so the caller has to set both. A reused object keeps
// the name it was made with.
SpriteRenderer* Fx::TakeSprite(std::string_view name, SceneObject* parent) {
    SceneObject* r = root.Get();
    if (!r) return nullptr;
    SceneObject* o = nullptr;
    while (!o && !spare.empty()) {
        o = spare.back().Get(); // null for an object destroyed while it waited
        spare.pop_back();
    }
    if (!o) {
        o = &r->CreateChild(std::string(name));
        SpriteRenderer& made = o->AddSpriteRenderer();
        if (!plainMaterial) plainMaterial = made.GetMaterial();
    }
    o->SetParent(parent ? parent : r);
    o->SetLocalPosition({});
    o->SetLocalRotation(0);
    o->SetLocalScale({1, 1, 1});
    SpriteRenderer& sr = o->AddSpriteRenderer();
    sr.SetMaterial(plainMaterial);
    sr.Tint = Color::White();
    sr.FlipX = false;
    sr.FlipY = false;
    sr.Enabled = true;
    o->SetActive(true);
    return &sr;
}

// Null is accepted, so a flyer without a glow needs no special case. The caller must drop its
// pointer afterwards, because the next TakeSprite may hand out the same object.
void Fx::GiveBack(SpriteRenderer* sr) {
    SceneObject* r = root.Get();
    if (!sr || !r || sr->Object().Destroyed()) return;
    SceneObject& o = sr->Object();
    o.SetActive(false);
    // Back under the root, so that a glow does not stay attached to a flyer object that is reused
    // on its own.
    o.SetParent(r);
    spare.push_back(o.Handle());
}

void Fx::Update(float dt) {
    if (!root) return;
    clock += dt;
    // Actions added by a running action are seen in the same walk.
    for (size_t i = 0; i < later.size();) {
        if (later[i].first > clock) {
            ++i;
            continue;
        }
        // Moved out and erased before the call, since the action may add to this list and make it
        // reallocate. The index stays put because the next entry has slid into its place.
        std::function<void()> act = std::move(later[i].second);
        later.erase(later.begin() + static_cast<std::ptrdiff_t>(i));
        act();
    }
    const int drawn = StepParticles(dt);
    StepBooks(dt);
    // Counted before the flyers step, so a book started by an arrival is included from the next
    // Update on.
    live = drawn + static_cast<int>(playing.size());
    StepFlyers(dt);
}

int Fx::StepParticles(float dt) {
    int drawn = 0;
    for (Particle& p : particles) {
        if (!p.alive) continue;
        p.age += dt;
        if (p.age < 0) continue;
        const float t = p.age / p.life;
        SpriteRenderer& sr = *p.sr;
        if (t >= 1) {
            p.alive = false;
            sr.Enabled = false;
            continue;
        }
        p.vel.z -= p.gravity * dt;
        if (p.drag > 0) {
            // Dividing keeps the factor between 0 and 1 however long the frame, so drag cannot
            // reverse the motion: drag 3 over 0.1 s gives 1 / 1.3, about 0.77.
            const float k = 1 / (p.drag * dt + 1);
            p.vel = p.vel * k;
        }
        p.pos += p.vel * dt;
        // Ground contact: no bounce, the particle settles and slides to rest.
        if (p.gravity > 0 && p.pos.z < 0) {
            p.pos.z = 0;
            // Gravity pulls a resting piece below zero again on the next step, so the factor
            // repeats: a slide of 2 drops to 0.6 and then 0.18.
            p.vel = p.vel * 0.3f;
        }
        p.rot += p.spin * dt;
        const float u = 1 - t;
        const float s = Clamp01(p.easeOut ? 1 - u * u : t);
        // Full strength up to the hold share of the life, then a straight fade: with hold 0.6, at
        // 0.8 of the life it is 1 - 0.2 / 0.4 = 0.5.
        const float f = t < p.hold ? 1.0f : 1 - (t - p.hold) / std::max(1 - p.hold, 0.001f);
        Color c = p.color;
        if (p.twoColors) {
            const float k = Clamp01(t);
            c = {p.color.r + (p.color1.r - p.color.r) * k, p.color.g + (p.color1.g - p.color.g) * k,
                 p.color.b + (p.color1.b - p.color.b) * k, p.color.a + (p.color1.a - p.color.a) * k};
        }
        ++drawn;
        sr.Enabled = true;
        sr.Tint = {c.r, c.g, c.b, c.a * f * p.alpha};
        SceneObject& o = sr.Object();
        o.SetLocalPosition(View::World(p.pos));
        const float w = (p.size0 + (p.size1 - p.size0) * s) / p.baseWidth;
        const float v = p.width > 0 ? p.width : (p.ground ? w * View::Depth : w);
        o.SetLocalScale({w, v, 1});
        float angle = p.rot;
        // Aligned particles point along their velocity as projected on screen; one that has almost
        // stopped falls back to its own angle.
        if (p.align && p.vel.x * p.vel.x + p.vel.y * p.vel.y + p.vel.z * p.vel.z > 0.0001f)
            angle = std::atan2(p.vel.y * View::Depth + p.vel.z * View::Height, p.vel.x);
        o.SetLocalRotation(angle);
    }
    return drawn;
}

void Fx::StepBooks(float dt) {
    for (size_t i = 0; i < playing.size();) {
        BookPlay& p = playing[i];
        p.age += p.speed * dt;
        if (p.age < 0) {
            ++i;
            continue;
        }
        if (p.age >= p.life) {
            GiveBack(p.sr);
            playing.erase(playing.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const Book& book = *p.book;
        const int count = static_cast<int>(book.frames.size());
        const int n = static_cast<int>(p.age * book.fps);
        const int frame = book.loop ? n % count : std::min(n, count - 1);
        p.pos += p.vel * dt;
        SpriteRenderer& sr = *p.sr;
        sr.Enabled = true;
        sr.SetSprite(book.frames[static_cast<size_t>(frame)]);
        SceneObject& o = sr.Object();
        o.SetLocalPosition(View::World(p.pos));
        const float t = p.age / p.life;
        const float u = 1 - t;
        const float g = Clamp01(1 - u * u);
        const float w = (p.size0 + (p.size1 - p.size0) * g) / book.width;
        o.SetLocalScale({w, book.ground ? w * View::Depth : w, 1});
        o.SetLocalRotation(p.rot);
        // A one-pass book is opaque until its last sixth; a looping one fades over its last 0.2
        // book-seconds.
        const float f = Clamp01(book.loop ? (p.life - p.age) / 0.2f : (1 - t) * 6);
        sr.Tint = {p.color.r, p.color.g, p.color.b, p.color.a * f * p.alpha};
        ++i;
    }
}

void Fx::StepFlyers(float dt) {
    // By index with the length read afresh: a flyer launched by an arrival moves in this walk.
    for (size_t i = 0; i < flyers.size();) {
        Flyer& f = flyers[i];
        f.age += dt;
        const float k = (f.age - f.delay) / f.time;
        if (k < 0) {
            ++i;
            continue;
        }
        if (k >= 1) {
            GiveBack(f.glow);
            GiveBack(f.sr);
            // Callback and target are taken out before the erase destroys the flyer. The callback
            // runs last because it may launch flyers and make the list reallocate.
            std::function<void(Vec3)> onHit = std::move(f.onHit);
            const Vec3 to = f.to;
            flyers.erase(flyers.begin() + static_cast<std::ptrdiff_t>(i));
            if (onHit) onHit(to);
            continue;
        }
        f.sr->Enabled = true;
        if (f.glow) f.glow->Enabled = true;
        Vec3 p = f.from + (f.to - f.from) * k;
        // A parabola, zero at both ends and highest halfway: arc 2 adds 1.5 at a quarter of the
        // flight and 2 in the middle.
        p.z += (1 - k) * k * f.arc * 4;
        const Vec3 world = View::World(p);
        SceneObject& o = f.sr->Object();
        o.SetLocalPosition(world);
        const Vec3 lastWorld = View::World(f.last);
        const float dx = world.x - lastWorld.x, dy = world.y - lastWorld.y;
        if (dx * dx + dy * dy > 0.000001f) o.SetLocalRotation(std::atan2(dy, dx));
        // Undoes the turn inherited from the flyer, so it has to follow the flyer's own rotation.
        if (f.glow) f.glow->Object().SetWorldRotation(0);
        if (!f.trail.empty()) Trail(f.trail, p, f.trailTimer, dt);
        f.last = p;
        ++i;
    }
}

} // namespace Quildor::Arena
