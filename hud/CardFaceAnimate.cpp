// The card face's animation: sheet frames cross-fading, the drift of painted art, the flying
// shell, the sparkles and the shine.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "hud/CardFace.h"

namespace Quildor::Arena {
namespace {

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

} // namespace

void CardFace::Show(int f) {
    if (f == shown || !frames) return;
    shown = f;
    const auto n = static_cast<int>(frames->size());
    art->Style().BackgroundImage = Ui::Image::Of((*frames)[static_cast<size_t>(f)]);
    blend->Style().BackgroundImage = Ui::Image::Of((*frames)[static_cast<size_t>((f + 1) % n)]);
}

void CardFace::Animate(float dt, float speed) {
    t += dt * speed;
    if (frames) {
        const float p = t / FrameTime;
        const auto n = static_cast<long long>(frames->size());
        // Frames run on past any count; a clock turned back still lands on a frame of the sheet.
        long long f = static_cast<long long>(std::trunc(p)) % n;
        if (f < 0) f += n;
        Show(static_cast<int>(f));
        blend->Style().Opacity = p - std::floor(p);
    } else if (spell || painting) {
        // The painted picture drifts slowly.
        Ui::Style& a = art->Style();
        a.SetScale(1.06f + 0.05f * std::sin(0.7f * t));
        a.SetTranslate(0.03f * w * std::sin(0.45f * t), 0.025f * w * std::cos(0.38f * t));
        if (flyingShell) {
            // The shell rises from low on the card to above its top edge every 1 / 0.55 s.
            const float m = Clamp01(t * 0.55f - std::floor(t * 0.55f));
            Ui::Style& o = overlay->Style();
            o.Top = 0.62f * h + m * (-0.2f * w - 0.62f * h);
            o.Opacity = Clamp01(6 * m) * Clamp01(3 * (1 - m));
            o.Rotate = 6 * std::sin(3 * t);
        }
    }
    if (sparkle) {
        for (size_t i = 0; i < sparks.size(); ++i) {
            const auto& [x, y, z, v] = sparkData[i];
            float r = y + v * (t * -0.12f);
            r = Clamp01(r - std::floor(r));
            Ui::Style& s = sparks[i]->Style();
            s.SetTranslate(w * (x + 0.05f * std::sin(z + v * (t * 1.3f))) - 0.05f * w,
                           (0.7f * r + 0.08f) * h);
            // Twinkling, fading out in the top quarter of the rise.
            s.Opacity = Clamp01(4 * r) * 0.9f * std::abs(std::sin(z + v * (t * 2.2f)));
        }
    }
    // The shine keeps real time whatever the speed.
    shineAt -= dt;
    if (shineAt < 0.7f) {
        const float p = shineAt < 0 ? 1 : 1 - std::min(shineAt / 0.7f, 1.0f);
        Ui::Style& s = shine->Style();
        s.SetTranslate(-0.7f * w + p * (1.2f * w + 0.7f * w), 0);
        s.Opacity = 0.9f * std::sin(std::numbers::pi_v<float> * p);
        if (shineAt <= 0) {
            // The next sweep ends 4 to 7 s later. The millisecond count wraps rather than overflows.
            const double ms = std::clamp(std::trunc(1000.0 * static_cast<double>(t)), -9.0e15, 9.0e15);
            shineAt = 4 + 3 * Hash(static_cast<int>(static_cast<std::uint32_t>(static_cast<long long>(ms))));
            s.Opacity = 0;
        }
    }
}

} // namespace Quildor::Arena
