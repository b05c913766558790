// The spark pool: small streaks thrown outward from a point, slowed by drag, pulled down by
// gravity and stretched along their motion.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "hud/Hud.h"
#include "render/ArtKit.h"

namespace Quildor::Arena {

// Makes the whole pool once, hidden and idle (life -1), so a burst creates no elements. Left and
// Top stay 0, which makes the translation the spark's position in the layer.
void Hud::BuildSparks(ArtKit& kit) {
    sparkPool.sparkLayer = Layer();
    sparkPool.sparkLayer->Name = "sparkLayer";
    for (Spark& s : sparkPool.sparks) {
        s.el = Picture(64, 16, nullptr, kit.Spark);
        s.el->Style().Left = 0;
        s.el->Style().Top = 0;
        s.el->Style().BackgroundScale = Ui::ImageScale::Cover;
        s.el->SetHidden(true);
        s.life = -1;
        sparkPool.sparkLayer->Add(s.el);
    }
    frame.root->Add(sparkPool.sparkLayer);
}

void Hud::Burst(Vec2 at, int count, Color tint, float speed) {
    int j = 0;
    for (Spark& s : sparkPool.sparks) {
        if (j >= count) break;
        // Sparks still flying are left alone, so a burst into a busy pool throws fewer than count.
        if (s.life > 0 && s.age < s.life) continue;
        // The angle splits the circle into count parts: with count 8, j = 2 and r1 = 0.5 it is 2.4
        // / 8 of a turn, or 108 degrees.
        const float r1 = sparkRandom.Next(), r2 = sparkRandom.Next(), r3 = sparkRandom.Next(),
                    r4 = sparkRandom.Next();
        // Evenly spread angles with a little jitter.
        const float angle =
            (0.8f * r1 + static_cast<float>(j)) / static_cast<float>(count) * 2 * std::numbers::pi_v<float>;
        const float v = (0.45f + 0.55f * r2) * speed;
        s.p = at;
        s.v = {v * std::cos(angle), v * std::sin(angle)};
        s.age = 0;
        s.life = 0.3f + 0.3f * r3;
        s.size = 0.7f + 0.7f * r4;
        s.el->Style().ImageTint = tint;
        s.el->SetHidden(false);
        ++sparkPool.liveSparks;
        ++j;
    }
}

void Hud::TickSparks(float dt) {
    if (sparkPool.liveSparks < 1) return;
    // Counted afresh from the sparks that survive this tick.
    sparkPool.liveSparks = 0;
    for (Spark& s : sparkPool.sparks) {
        if (s.life <= 0) continue;
        s.age += dt;
        if (s.age >= s.life) {
            s.life = -1;
            s.el->SetHidden(true);
            continue;
        }
        ++sparkPool.liveSparks;
        // Drag. The floor of zero keeps a tick longer than 0.3125 s from reversing the motion.
        const float k = std::max(1 - 3.2f * dt, 0.0f);
        s.v.x = k * s.v.x;
        s.v.y = k * s.v.y + 700 * dt;
        s.p += s.v * dt;
        Ui::Style& st = s.el->Style();
        // Half of the 64 by 16 picture, so that p is the streak's centre.
        st.SetTranslate(s.p.x - 32, s.p.y - 8);
        st.Rotate = std::atan2(s.v.y, s.v.x) * 57.29578f;
        // Length follows speed, with the plain length at 700, and thickness shrinks to half by the
        // end of its life.
        st.Scale = {s.size * std::clamp(s.v.Length() / 700, 0.35f, 1.4f),
                    s.size * (1 - 0.5f * s.age / s.life)};
        const float a = s.age / s.life;
        st.Opacity = 1 - a * a;
    }
}

} // namespace Quildor::Arena
