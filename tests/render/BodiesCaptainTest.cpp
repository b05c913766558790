/*
 * Checks how the captain figures on the two halls are animated: swings, moods, hops, pacing,
 * looking around and the cross-fade of idle frames. A test starts a BodiesScene on a small match,
 * may pass events to bodies->Handle, runs frames, and then reads the Body fields and the pictures
 * the renderers show. Special art has to be in the scene before Start, while timers such as paceT
 * are overridden after it. Body 1 is the hall of seat 0 and body 4 that of seat 1. A timer of -1
 * means that its swing or mood is not running.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/gfx/SceneObject.h"
#include "engine/gfx/SpriteRenderer.h"
#include "render/Bodies.h"
#include "render/View.h"
#include "sim/Cards.h"
#include "sim/Match.h"
#include "tests/render/BodiesFixture.h"
#include "tools/matchshot/UnitArtFixture.h"

namespace Quildor::Arena {
namespace {

using Body = Bodies::Body;
using Sim::EventKind;
using Tools::UnitArtFixture;

constexpr float Pi = 3.1415927f;

// A missing renderer or picture reads as "nothing", so a failed comparison prints a word instead
// of dereferencing null.
std::string Shown(const Engine::SpriteRenderer* sr) {
    return sr && sr->GetSprite() ? sr->GetSprite()->Name() : "nothing";
}

// Judged by the picture on show and not by avatarAttackT: picture names run
// id/clip/direction/frame, so a swing's name contains "/attack/".
bool Swinging(const Body& hall) {
    return Shown(hall.avatar).find("/attack/") != std::string::npos;
}

// The seat 1 captain, with or without a swing of its own, and an oni of seat 0 for it to aim at.
struct Halls {
    BodiesScene s;
    Sim::Match m = SmallMatch();
    int oni = 0;
    explicit Halls(bool attack, BodiesSetup setup = {}) : s(setup) {
        // Replaced before Start, so that the hall is set up with a captain who can stand and walk
        // but has no attack clip.
        if (!attack)
            s.art->Own["tanuki"] =
                UnitArtFixture::Make("tanuki", {UnitArtFixture::Idle, UnitArtFixture::Walk});
        oni = m.Spawn(Sim::Cards::IndexOf("oni"), 0, 9000, 24000, 0).Id;
        s.Start(m);
        // Leaves the scene's clock at about 0.1 s, from which the time limit in the first test is
        // counted.
        s.Run(0.1f);
    }
    Body& Own() { return s.Mutable(1); }
    Body& Enemy() { return s.Mutable(4); }
};

TEST(BodiesCaptain, ASwingPlaysOutOnlyWhenTheCaptainHasOneAndPacingGoesOn) {
    struct Case {
        const char* what;
        Sim::SimEvent event;
    };
    const Case cases[] = {
        {"the hall shoots", {EventKind::Shot, 0, 40, 4, 7}},
        {"an enemy tower falls: a cheer", {EventKind::TowerDestroyed, 0, 2, 0, 1}},
        {"the hall wakes: an alarm", {EventKind::CaptainAwake, 0, 4, 1}},
    };
    for (bool attack : {true, false}) {
        for (const Case& c : cases) {
            const std::string at = std::string(c.what) + (attack ? ", with a swing" : ", without one");
            Halls h(attack);
            h.s.bodies->Handle(c.event, h.m);
            const Body& b = h.Enemy();
            // A shot sets the swing's timer to 0 within Handle, while a cheer or an alarm leaves
            // it at -1 until a frame is drawn. Without an attack clip the shot leaves it at -1
            // too.
            EXPECT_FLOAT_EQ(b.avatarAttackT, attack && c.event.Kind == EventKind::Shot ? 0 : -1) << at;
            bool swung = false, paced = false;
            std::set<std::pair<float, float>> looks;
            float last = b.paceX;
            for (int i = 0; i < 900; ++i) { // 15 s
                h.s.Run(1.0f / 60);
                if (Swinging(b)) {
                    swung = true;
                    // 0.1 s passed in the Halls constructor, the clip takes 0.5 s, and 0.02 s
                    // leaves room for one frame of 1/60 s.
                    EXPECT_LT(h.s.time, 0.1f + 0.5f + 0.02f) << at << ": the swing ends with its clip";
                    EXPECT_GE(b.avatarAttackT, 0) << at;
                }
                if (b.paceX != last) paced = true;
                last = b.paceX;
                looks.insert({b.avatarLook.x, b.avatarLook.y});
            }
            EXPECT_EQ(swung, attack) << at;
            EXPECT_FLOAT_EQ(b.avatarAttackT, -1) << at;
            EXPECT_TRUE(paced) << at;
            EXPECT_GE(looks.size(), 3u) << at << ": it keeps looking around";
        }
    }
}

TEST(BodiesCaptain, TheHallsSwingFacesItsTarget) {
    Halls h(true);
    h.s.bodies->Handle({EventKind::Shot, 0, 40, 4, h.oni}, h.m);
    const Body& b = h.Enemy();
    EXPECT_EQ(b.avatarAim, h.s.Body(h.oni)->cur - b.cur);
    // With the look turned to the right, direction 0 in the picture can only come from avatarAim.
    // The 15 characters compared stop short of the frame number.
    h.Enemy().avatarLook = {1, 0};
    h.s.Run(0.1f);
    // The oni is straight down the screen: the swing faces the viewer, not where it looked.
    EXPECT_EQ(Shown(b.avatar).substr(0, 15), "tanuki/attack/0");
}

TEST(BodiesCaptain, ACheerOrAnAlarmSwingsFromItsFirstFrameHoweverLong) {
    struct Case {
        const char* what;
        Sim::SimEvent event;
        int hall;
    };
    const Case cases[] = {
        {"a cheer", {EventKind::TowerDestroyed, 0, 5, 1, 1}, 1},
        {"an alarm", {EventKind::CaptainAwake, 0, 4, 1}, 4},
    };
    for (const Case& c : cases) {
        for (float dt : {1.0f / 60, 0.1f, 0.2f}) {
            Halls h(true);
            h.s.bodies->Handle(c.event, h.m);
            // A single frame of dt. The swing begins in this frame and also advances by it, so
            // after a frame of 0.2 s the timer stands at 0.2.
            h.s.Run(dt, dt);
            const Body& b = *h.s.Body(c.hall);
            EXPECT_NEAR(b.avatarAttackT, dt, 1e-6f) << c.what << " at a frame of " << dt;
            EXPECT_TRUE(Swinging(b)) << c.what << " at a frame of " << dt;
            // Once only: later frames of the mood leave the swing to run out.
            h.s.Run(0.6f, dt);
            EXPECT_FLOAT_EQ(b.avatarAttackT, -1) << c.what << " at a frame of " << dt;
        }
    }
}

TEST(BodiesCaptain, MoodsAndHopsLiftShakeAndWidenTheCaptain) {
    struct Case {
        const char* what;
        std::vector<Sim::SimEvent> first; // then a frame of `wait`
        float wait;
        std::vector<Sim::SimEvent> then; // then a frame of `dt`
        float dt;
        float lift, sideways, widen; // expected, with lift < 0 for the standing bob
    };
    const Sim::SimEvent cheer{EventKind::TowerDestroyed, 0, 5, 1, 1}, card{EventKind::CardPlayed, 0, 5, 0};
    const Sim::SimEvent dismay{EventKind::TowerDestroyed, 0, 2, 0, 1},
        alarm{EventKind::CaptainAwake, 0, 1, 0};
    // The times of `wait` and `dt` add up for whatever began in `first`. A hop takes 0.32 s, so
    // 0.16 s is its top at 0.18. A cheer and a hop do not add: with the cheer at 0.09 + 0.16 =
    // 0.25 s the lift is 0.35, not 0.53. The alarm's jump takes 0.45 s and is at its top after 0.1
    // + 0.125 = 0.225 s. Dismay at 0.3 s has 0.7 of its strength left, which puts the captain
    // about 0.045 to the left.
    const Case cases[] = {
        {"a hop", {}, 0, {card}, 0.16f, 0.18f, 0, 0},
        {"a card while the cheer is low: the hop's height", {cheer}, 0.34f, {card}, 0.16f, 0.18f, 0, 0},
        {"a card while the cheer is high: the cheer's height", {cheer}, 0.09f, {card}, 0.16f, 0.35f, 0, 0},
        {"an alarm's jump", {alarm}, 0.1f, {}, 0.125f, 0.45f * std::sin(Pi * 0.225f / 0.45f), 0, 0},
        {"dismay shudders and widens",
         {dismay},
         0.1f,
         {},
         0.2f,
         -1,
         0.07f * 0.7f * std::sin(38 * 0.3f),
         0.04f},
        {"dismay is over after a second", {dismay}, 0.5f, {}, 0.7f, -1, 0, 0},
        {"a hop is over after 0.32 s", {}, 0, {card}, 0.33f, -1, 0, 0},
    };
    for (const Case& c : cases) {
        Halls h(true);
        h.Own().paceT = 100; // standing still in the middle
        for (const auto& e : c.first) h.s.bodies->Handle(e, h.m);
        if (c.wait > 0) h.s.Run(c.wait, c.wait);
        for (const auto& e : c.then) h.s.bodies->Handle(e, h.m);
        h.s.Run(c.dt, c.dt);
        const Body& b = h.Own();
        const float lift = c.lift >= 0 ? c.lift : 0.05f * std::abs(std::sin(1.1f * Pi * b.avatarT));
        // The captain stretches as it rises and narrows by the same factor: a lift of 0.35 gives
        // 1.0875, which multiplies y and divides x. The standing bob does the same, by 1.25 % at
        // most.
        const float o = lift > 0 ? 1 + 0.25f * lift : 1;
        const float breath = 1 + 0.03f * std::sin(2 * Pi * b.avatarT / 2.2f);
        const Engine::SceneObject& a = b.avatar->Object();
        EXPECT_NEAR(a.LocalPosition().y, b.avatarBase.y + lift * View::Height, 1e-4f) << c.what;
        EXPECT_NEAR(a.LocalPosition().x, c.sideways, 1e-4f) << c.what;
        EXPECT_NEAR(a.LocalScale().x, (1 + c.widen) * 2.47f / o, 1e-4f) << c.what;
        EXPECT_NEAR(a.LocalScale().y, o * breath * 2.47f, 1e-4f) << c.what;
    }
}

TEST(BodiesCaptain, ACheerLooksStraightDownAndEveryMoodEndsAfterItsTime) {
    Halls h(true);
    h.Own().avatarLook = {1, 0};
    h.s.bodies->Handle({EventKind::TowerDestroyed, 0, 5, 1, 1}, h.m);
    h.s.Run(0.1f);
    EXPECT_EQ(h.Own().avatarLook, Vec2(0, -1));
    EXPECT_EQ(h.Own().mood, 1);
    EXPECT_EQ(h.Enemy().mood, 2);
    // The cheer is about 1.55 s old here and still runs; at 1.65 s it has ended.
    h.s.Run(1.45f);
    EXPECT_GE(h.Own().moodT, 0);
    h.s.Run(0.1f);
    EXPECT_FLOAT_EQ(h.Own().moodT, -1);
    EXPECT_FLOAT_EQ(h.Enemy().moodT, -1);
}

// A source of the uniform numbers given, then 0.5 for ever, that counts what it gave.
struct Script {
    std::vector<float> values;
    size_t taken = 0;
    // The returned function holds a pointer to this Script, which must therefore outlive the scene
    // and stay where it is. Draws past the end of the list are counted too.
    Bodies::Random Source() {
        return [this] { return taken < values.size() ? values[taken++] : (++taken, 0.5f); };
    }
};

TEST(BodiesCaptain, AnIdleCaptainLooksAroundRestsAndPacesToEitherEnd) {
    // Two draws make a look, its direction and its duration. At 1.5 s, 0.99 * 7 picks index 6 and
    // 0.95 gives 3 s; at 4.5 s, 0.5 * 7 picks index 3 for another 3 s. At 6 s the last two choose
    // the goal, 0.2 for the left end, and the rest there.
    Script script{{0.99f, 0.95f, 0.5f, 0.95f, 0.2f, 0.5f}};
    BodiesScene s({.random = script.Source()});
    s.art->Missing.insert("tanuki"); // the one captain draws alone
    Sim::Match m = SmallMatch();
    s.Start(m);
    const Body& b = *s.Body(1); // the own captain: a look after 1.5 s, a new goal after 6 s
    struct Moment {
        float at;
        size_t taken; // draws so far
        Vec2 look;
        float paceX;
        const char* clip;
        bool flip;
    };
    const Moment moments[] = {
        {1.4f, 0, {0, -1}, 0, "kitsune/idle/0/", false},
        // Looking: one of the seven ways (the last of them), for 1.1 + 2 * 0.95 s.
        {1.6f, 2, {-1, -0.25f}, 0, "kitsune/idle/2/", true},
        {4.6f, 4, {0.75f, -0.66f}, 0, "kitsune/idle/1/", false},
        // After six seconds a goal at one end (a draw below a half: the left), then a rest at
        // 1.6 + 0.5 s there; it walks 0.9 tiles a second, looking the way it goes.
        {6.25f, 6, {-1, 0}, -0.225f, "kitsune/walk/2/", true},
        {7.0f, 6, {-1, 0}, -0.45f, "kitsune/idle/2/", true},
    };
    for (const Moment& at : moments) {
        // Runs up to an absolute time in frames of 0.05 s. At 0.9 tiles a second a frame covers
        // 0.045 tiles, hence the tolerance of 0.05 on paceX.
        s.Run(at.at - s.time, 0.05f);
        const std::string when = std::to_string(at.at) + " s";
        EXPECT_EQ(script.taken, at.taken) << when;
        EXPECT_EQ(b.avatarLook, at.look) << when;
        EXPECT_NEAR(b.paceX, at.paceX, 0.05f) << when;
        EXPECT_EQ(Shown(b.avatar).substr(0, std::string(at.clip).size()), at.clip) << when;
        EXPECT_EQ(b.avatar->FlipX, at.flip) << when;
        EXPECT_EQ(b.avatar->SortingOrder, b.body->SortingOrder + 3) << when;
    }
    EXPECT_FLOAT_EQ(b.paceGoal, -0.45f);
    // The rest counts from the choice of the goal and includes the walk: 2.1 s set at 6 s leave
    // 1.1 s at 7 s.
    EXPECT_NEAR(b.paceT, 2.1f - (7.0f - 6.0f), 0.06f);
    EXPECT_NEAR(b.avatar->Object().LocalPosition().x, -0.45f, 1e-6f);
    // Back to the middle for a long rest: 6 + 5 * 0.5 s.
    s.Run(2.1f, 0.05f);
    EXPECT_FLOAT_EQ(b.paceGoal, 0);
    // The goal changed at 8.1 s and the clock now stands at 9.1 s, so one of the 8.5 s is gone.
    EXPECT_NEAR(b.paceT, 8.5f - 1.0f, 0.1f);
}

TEST(BodiesCaptain, ConsecutiveIdleFramesCrossFade) {
    Halls h(true);
    h.Own().paceT = 100;
    h.Own().lookT = 100;
    for (float dt : {0.07f, 0.11f, 0.13f}) {
        h.s.Run(dt, dt);
        const Body& b = h.Own();
        // The four idle frames take 0.8 s and play at 1.6 times the normal rate. An avatarT of
        // 0.17 gives 0.272 / 0.8 * 4 = 1.36: frame 1 is shown, with frame 2 over it at an alpha of
        // 0.36. After frame 3 comes frame 0 again.
        const float at = std::fmod(b.avatarT * 1.6f, 0.8f) / 0.8f * 4;
        const int frame = static_cast<int>(at);
        EXPECT_EQ(Shown(b.avatar), "kitsune/idle/0/" + std::to_string(frame)) << b.avatarT;
        ASSERT_TRUE(b.avatarNext->Enabled);
        EXPECT_EQ(Shown(b.avatarNext), "kitsune/idle/0/" + std::to_string((frame + 1) % 4)) << b.avatarT;
        EXPECT_NEAR(b.avatarNext->Tint.a, at - std::floor(at), 1e-4f) << b.avatarT;
        EXPECT_EQ(b.avatarNext->SortingOrder, b.avatar->SortingOrder + 1);
    }
    // A swing has no in-between frame.
    h.s.bodies->Handle({EventKind::Shot, 0, 40, 1, 0}, h.m);
    h.s.Run(0.05f);
    EXPECT_TRUE(Swinging(h.Own()));
    EXPECT_FALSE(h.Own().avatarNext->Enabled);
}

TEST(BodiesCaptain, CaptainArtWithoutAnyClipLeavesTheHallBare) {
    BodiesScene s;
    auto empty = std::make_shared<Art::UnitArt>();
    empty->id = "tanuki";
    s.art->Own["tanuki"] = empty;
    Sim::Match m = SmallMatch();
    s.Start(m);
    EXPECT_EQ(s.Body(4)->avatar, nullptr);
    EXPECT_NE(s.Body(1)->avatar, nullptr);
    // A shot and an alarm both start a swing elsewhere; on a hall whose avatar is null they have
    // to leave the timer alone.
    s.bodies->Handle({EventKind::Shot, 0, 40, 4, 1}, m);
    s.bodies->Handle({EventKind::CaptainAwake, 0, 4, 1}, m);
    s.Run(0.5f);
    EXPECT_FLOAT_EQ(s.Body(4)->avatarAttackT, -1);
}

} // namespace
} // namespace Quildor::Arena
