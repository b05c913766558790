// The home kit's rules: easing curves, the clock text, one wobble step and one mote step.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "home/Home.h"

namespace Quildor::Arena {

float Home::EaseOutCubic(float k) {
    const float u = 1 - std::clamp(k, 0.0f, 1.0f);
    return 1 - u * u * u;
}

float Home::EaseOutBack(float k) {
    const float u = std::clamp(k, 0.0f, 1.0f) - 1;
    return 1 + 2.70158f * u * u * u + 1.70158f * u * u;
}

std::string Home::Clock(int64_t seconds) {
    // A duration: what is already over reads as none left.
    const long long s = std::max<int64_t>(seconds, 0);
    char text[64];
    if (s < 3600) {
        std::snprintf(text, sizeof text, "%lldm %02llds", s / 60, s % 60);
    } else {
        std::snprintf(text, sizeof text, "%lldh %02lldm %02llds", s / 3600, s / 60 % 60, s % 60);
    }
    return text;
}

std::string Home::Grouped(int64_t n) {
    // Digits of the magnitude, written without overflow for the most negative value too.
    const bool negative = n < 0;
    uint64_t v = negative ? uint64_t{0} - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    std::string digits = std::to_string(v);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return negative ? "-" + out : out;
}

Home::WobblePose Home::Pose(const Wobble& w, float t) {
    const float angle = t * w.speed + w.phase;
    float s = std::sin(angle);
    if (w.flicker) s = 0.65f * s + 0.35f * std::sin(2.3f * angle + 1.7f);
    WobblePose pose;
    if (w.rotAmp != 0 || w.rot != 0) pose.rotation = w.rot + s * w.rotAmp;
    if (w.opacity >= 0) pose.opacity = w.opacity + s * w.opacityAmp;
    return pose;
}

std::optional<float> Home::AdvanceMote(Mote& m, float dt) {
    m.life -= dt;
    if (m.life <= 0) return std::nullopt;
    m.vel.y += m.gravity * dt;
    m.pos += m.vel * dt;
    if (m.gravity == 0) m.pos.x += std::sin(3 * m.life + 7 * m.max) * 12 * dt;
    const float f = 1 - m.life / m.max;
    if (m.gravity > 0) return 1 - f * f;
    return 0.95f * std::sin(std::numbers::pi_v<float> * f);
}

} // namespace Quildor::Arena
