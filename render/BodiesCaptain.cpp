// The captain standing on its hall: it breathes, looks around, paces, hops when its side plays a
// card, turns to swing when the hall shoots, jumps awake, cheers when an enemy tower falls and
// shudders when one of its own does.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/gfx/SceneObject.h"
#include "engine/gfx/SpriteRenderer.h"
#include "render/Bodies.h"
#include "render/Facing.h"
#include "render/View.h"

namespace Quildor::Arena {
namespace {

constexpr float Pi = 3.1415927f;

// Where an idle captain looks: straight down three times as often as anywhere else.
constexpr std::array<Vec2, 7> Looks{Vec2{0, -1},         Vec2{0, -1},          Vec2{0, -1},
                                    Vec2{0.75f, -0.66f}, Vec2{-0.75f, -0.66f}, Vec2{1, -0.25f},
                                    Vec2{-1, -0.25f}};

enum Mood { Cheer = 1, Dismay = 2, Alarm = 3 };

} // namespace

void Bodies::DrawCaptain(Body& b, float dt) {
    const Art::UnitArt& art = *b.avatarArt;
    const Art::ClipArt* attack = art.Get("attack");
    b.avatarT += dt;
    float a = 0, c = 0, d = 0;

    if (b.moodT >= 0) {
        // The swing of a cheer or an alarm starts on the mood's first frame, however long it is.
        const bool first = b.moodT == 0;
        b.moodT += dt;
        const float t = b.moodT;
        // Only the attack clip ends a swing, so a captain without one starts none.
        if (first && (b.mood == Alarm || b.mood == Cheer) && attack && b.avatarAttackT < 0)
            b.avatarAttackT = 0;
        if (b.mood == Alarm) {
            if (t < 0.45f) a = 0.45f * std::sin(Pi * t / 0.45f);
        } else if (b.mood == Dismay) {
            if (t < 1) {
                c = 0.07f * (1 - t) * std::sin(38 * t);
                d = 0.04f;
            }
        } else if (b.mood == Cheer) {
            if (t < 1.5f) a = 0.35f * std::abs(std::sin(2 * Pi * t));
            b.avatarLook = {0, -1};
        }
        if (t > 1.6f) b.moodT = -1;
    }

    if (b.hopT >= 0) {
        b.hopT += dt;
        if (b.hopT > 0.32f)
            b.hopT = -1;
        else
            a = std::max(a, b.hopSize * std::sin(Pi * b.hopT / 0.32f));
    }

    bool walking = false;
    if (b.avatarAttackT < 0 && b.moodT < 0) {
        b.paceT -= dt;
        if (b.paceT <= 0) {
            if (std::abs(b.paceGoal) < 0.001f)
                b.paceGoal = random() < 0.5f ? -0.45f : 0.45f;
            else
                b.paceGoal = 0;
            // A long rest in the middle, a short one at either end.
            b.paceT = b.paceGoal == 0 ? 6 + 5 * random() : 1.6f + random();
        }
        const float gap = b.paceGoal - b.paceX;
        if (std::abs(gap) > 0.9f * dt) {
            const float way = gap > 0 ? 1.0f : -1.0f;
            b.paceX += way * 0.9f * dt;
            b.avatarLook = {way, 0};
            walking = true;
        } else {
            b.paceX = b.paceGoal;
            b.lookT -= dt;
            if (b.lookT <= 0) {
                const auto pick = static_cast<size_t>(random() * static_cast<float>(Looks.size()));
                b.avatarLook = Looks[std::min(pick, Looks.size() - 1)];
                b.lookT = 1.1f + 2 * random();
            }
        }
    }

    const Art::ClipArt* clip = nullptr;
    float time = 0;
    Vec2 facing = b.avatarLook;
    if (b.avatarAttackT >= 0 && attack) {
        b.avatarAttackT += dt;
        if (b.avatarAttackT >= attack->duration) {
            b.avatarAttackT = -1;
        } else {
            clip = attack;
            time = b.avatarAttackT;
            const bool aimed = b.avatarAim.Length() > 0.1f && !(b.moodT >= 0 && b.mood == Cheer);
            if (aimed) facing = b.avatarAim;
        }
    }
    if (!clip) {
        const Art::ClipArt* walk = walking ? art.Get("walk") : nullptr;
        clip = walk ? walk : art.Get("idle");
        if (!clip) clip = &art.clips.front();
        const float speed = walk ? 1.2f : 1.6f;
        time = std::fmod(b.avatarT * speed, clip->duration);
    }

    const float at = time / clip->duration * static_cast<float>(clip->frames);
    const int frame = std::clamp(static_cast<int>(std::floor(at)), 0, clip->frames - 1);
    const auto [direction, flip] = Art::Facing::Pick(facing);
    b.avatar->SetSprite(clip->Frame(direction, frame));
    b.avatar->FlipX = flip;
    b.avatar->SortingOrder = b.body->SortingOrder + 3;
    b.avatar->Tint = Color::White();
    b.avatar->Enabled = true;
    if (b.avatarNext) {
        // Consecutive frames of a looping idle or walk cross-fade.
        const bool blend = clip->loop && (clip->name == "idle" || clip->name == "walk");
        b.avatarNext->Enabled = blend;
        if (blend) {
            b.avatarNext->SetSprite(clip->Frame(direction, (frame + 1) % clip->frames));
            b.avatarNext->FlipX = flip;
            b.avatarNext->SortingOrder = b.avatar->SortingOrder + 1;
            b.avatarNext->Tint = WithA(Color::White(), at - std::floor(at));
        }
    }

    // Breathing, and a small bob while standing; squashed thin while lifted.
    const float m = std::sin(2 * Pi * b.avatarT / 2.2f);
    if (!walking && a <= 0) a = 0.05f * std::abs(std::sin(1.1f * Pi * b.avatarT));
    const float o = a > 0 ? 1 + 0.25f * a : 1;
    const float size = 1.9f * 1.3f * b.avatarSize;
    Engine::SceneObject& avatar = b.avatar->Object();
    avatar.SetLocalScale({(1 + d) * size / o, o * (1 + 0.03f * m) * size, 1});
    avatar.SetLocalPosition(
        {b.avatarBase.x + c + b.paceX, b.avatarBase.y + a * View::Height, b.avatarBase.z});
}

} // namespace Quildor::Arena
