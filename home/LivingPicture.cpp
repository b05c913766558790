// The living picture: its clocks, its deformation curves and the mesh they displace.
#include "home/LivingPicture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/ui/MeshContext.h"

namespace Quildor::Arena {

using Engine::Vec2;

namespace {

// Draws one texture as a grid of points displaced by a sum of closed-form waves. Tick advances the
// clocks and asks for a repaint; the painter then runs Draw, which calls At once for the values
// that hold for the whole frame and Offset for each vertex. The curves depend only on their
// arguments, so equal clocks give an equal picture. Displacements are fractions of the drawn size
// and v grows downward, so a negative y lifts a point.
constexpr float Pi = std::numbers::pi_v<float>;

// The remainder of x divided by period, from 0 up to the period.
float Cycle(float x, float period) {
    // fmod keeps the sign of x, so a negative clock needs the shift: -1 with a period of 6.5
    // becomes 5.5.
    const float m = std::fmod(x, period);
    return m < 0 ? m + period : m;
}

// An ear's turn: a bell-shaped twitch of `peak` degrees 0.3 s into each cycle of its clock.
float Twitch(float clock, float period, float peak) {
    // At the start of a cycle z is about -3.3 and the bell about 0.00002, so the wrap from one
    // cycle to the next makes no visible jump.
    const float z = (Cycle(clock, period) - 0.3f) / 0.09f;
    return peak * std::exp(-z * z);
}

} // namespace

LivingPicture::LivingPicture(Engine::TexturePtr texture) : tex(std::move(texture)) {
    SetPicking(true);
    // The painter holds a bare this, so it is only valid while this object lives at this address.
    SetMeshPainter([this](Engine::Ui::MeshContext& mgc) { Draw(mgc); });
}

void LivingPicture::Tick(float dt) {
    t += dt;
    // A negative hopT means no hop. Ending it past HopTime keeps the fraction computed in At from
    // 0 to 1.
    if (hopT >= 0) {
        hopT += dt;
        if (hopT > HopTime) hopT = -1;
    }
    MarkDirtyRepaint();
}

void LivingPicture::Hop() {
    if (hopT < 0) hopT = 0;
}

float LivingPicture::Smooth(float a, float b, float x) {
    // a and b must differ, as their difference is the divisor. With a = 0.12 and b = 0.03, x =
    // 0.075 gives k = 0.5 and a result of 0.5.
    const float k = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return k * k * (3 - 2 * k);
}

float LivingPicture::Bell(float x, float centre, float width) {
    const float z = (x - centre) / width;
    return std::exp(-0.5f * z * z);
}

Vec2 LivingPicture::Turn(float u, float v, float pu, float pv, float deg, float aspect) {
    const float r = deg * Pi / 180;
    const float c = std::cos(r), s = std::sin(r);
    // Scaling x by the aspect puts both axes in units of the height; without it the turn would
    // shear the picture. Using c - 1 yields the movement, not the new position. At 90 degrees and
    // aspect 0.5, a point 0.2 right of the pivot moves by (-0.2, 0.1), to straight below it.
    const float x = (u - pu) * aspect, y = v - pv;
    return {(x * (c - 1) - y * s) / aspect, x * s + y * (c - 1)};
}

float LivingPicture::RightEar(float clock) {
    // The 2.9 s head start keeps the ears apart at first: from clock 0 the right one peaks at 5.5
    // s, the left one at 0.3 s.
    return Twitch(clock + 2.9f, 8.1f, 7);
}

float LivingPicture::LeftEar(float clock) {
    return Twitch(clock, 6.5f, -7);
}

LivingPicture::Moment LivingPicture::At(float clock, float hop) {
    const float T = 2 * Pi * clock;
    Moment m;
    m.breath = std::sin(T / 3.4f);
    m.sway = std::sin(T / 6.2f);
    m.tilt = 1.8f * std::sin(T / 4.7f + 0.7f);
    m.rightEar = RightEar(clock);
    m.leftEar = LeftEar(clock);
    m.leftSleeve = std::sin(T / 2.9f);
    m.rightSleeve = std::sin(T / 3.3f + 1.4f);
    // Each lift shares its sleeve's period but runs 1.2 radians ahead, so the sleeve swings in a
    // loop and not along a line.
    m.leftLift = std::sin(T / 2.9f + 1.2f);
    m.rightLift = std::sin(T / 3.3f + 2.6f);
    // A phase, not a sine: Offset adds a term in u before taking the sine, which makes the ripple
    // travel.
    m.hem = T / 2.3f;
    if (hop >= 0) {
        const float k = hop / HopTime;
        m.hopping = true;
        // The arc is zero for the first and last 15 % of the hop, leaving the feet down for the
        // crouches, and peaks halfway, at 0.275 s.
        m.arc = std::sin(Pi * std::clamp((k - 0.15f) / 0.7f, 0.0f, 1.0f));
        m.squash = Bell(k, 0.08f, 0.06f) + Bell(k, 0.92f, 0.06f);
    }
    return m;
}

Vec2 LivingPicture::Offset(float u, float v, float aspect, float clock, float hop) {
    return Offset(u, v, aspect, At(clock, hop));
}

Vec2 LivingPicture::Ears(float u, float v, float aspect, float clock) {
    return Ears(u, v, aspect, RightEar(clock), LeftEar(clock));
}

Vec2 LivingPicture::Ears(float u, float v, float aspect, float right, float left) {
    const float e = Smooth(0.12f, 0.03f, v);
    if (e <= 0) return {};
    const float du = u - 0.5f;
    Vec2 d;
    // Each ear turns about its own root and moves only the points on its side of the middle.
    if (const float w = e * Smooth(0, 0.08f, du); w > 0) d = d + Turn(u, v, 0.57f, 0.11f, right, aspect) * w;
    // Both side weights are zero at the middle line, so the two turns meet there without a tear.
    if (const float w = e * Smooth(0, -0.08f, du); w > 0) d = d + Turn(u, v, 0.43f, 0.11f, left, aspect) * w;
    return d;
}

Vec2 LivingPicture::Offset(float u, float v, float aspect, const Moment& m) {
    const float du = u - 0.5f;
    const float side = std::abs(du);
    Vec2 d;
    // Breathing: the chest rises and widens.
    d.y += Smooth(0.64f, 0.22f, v) * (-0.0045f * m.breath);
    d.x += Bell(v, 0.42f, 0.1f) * du * 0.014f * m.breath;
    // Sway, strongest at the top, none at the feet.
    const float a = std::clamp((0.97f - v) / 0.97f, 0.0f, 1.0f);
    // Squaring makes the body bend: halfway up, where a is 0.5, the sway is a quarter of that at
    // the top.
    d.x += a * a * 0.006f * m.sway;
    // The head tilts about the neck.
    if (const float h = Smooth(0.27f, 0.16f, v) * Smooth(0.30f, 0.18f, side); h > 0)
        d = d + Turn(u, v, 0.5f, 0.21f, m.tilt, aspect) * h;
    d = d + Ears(u, v, aspect, m.rightEar, m.leftEar);
    // Sleeves flutter on both sides.
    const float g = Bell(v, 0.32f, 0.1f);
    const float l = Smooth(0.34f, 0.05f, u) * g, r = Smooth(0.66f, 0.95f, u) * g;
    // The power draws the flutter toward the outer edge: a weight of 0.5 drops to about 0.33.
    const float pl = l > 0 ? std::pow(l, 1.6f) : 0, pr = r > 0 ? std::pow(r, 1.6f) : 0;
    d.x += 0.02f * (pl * m.leftSleeve + pr * m.rightSleeve);
    d.y += 0.011f * (pl * m.leftLift + pr * m.rightLift);
    // The hem ripples.
    d.y += 0.004f * Bell(v, 0.53f, 0.05f) * Smooth(0.26f, 0.42f, side) * std::sin(5 * u + m.hem);
    // The hop: a crouch before take-off and after landing, a jump of up to 5 % between.
    if (m.hopping) {
        // The arc lifts all points equally, while the squash lowers the top by 0.03 and the bottom
        // by nothing, pressing the figure onto its feet.
        d.y += -0.05f * m.arc + 0.5f * (1 - v) * 0.06f * m.squash;
        d.x += 0.6f * du * 0.06f * m.squash;
    }
    return d;
}

void LivingPicture::Draw(Engine::Ui::MeshContext& mgc) const {
    if (!tex) return;
    const Engine::Rect box = mgc.ContentRect();
    // An empty box would put a zero into the divisions below.
    if (box.w <= 0 || box.h <= 0) return;
    const float tw = static_cast<float>(tex->Width()), th = static_cast<float>(tex->Height());
    float w = box.w, h = box.h;
    // A 200 by 100 box with a square texture gives w = 100 and a left margin of 50; a 100 by 200
    // box gives h = 100, with the spare height above.
    if (box.w / box.h > tw / th)
        w = h * tw / th;
    else
        h = w * th / tw;
    const float left = box.x + (box.w - w) / 2, top = box.y + box.h - h;
    const float aspect = w / h;

    const Engine::Ui::MeshContext::Mesh mesh = mgc.Allocate(VertexCount, IndexCount, tex);
    const Moment m = At(t, hopT);
    for (int i = 0; i <= Rows; ++i) {
        const float v = static_cast<float>(i) / Rows;
        for (int j = 0; j <= Cols; ++j) {
            const float u = static_cast<float>(j) / Cols;
            const Vec2 d = Offset(u, v, aspect, m);
            // Row-major order with Cols + 1 vertices to a row; the index loop below relies on it.
            // The last vertex is 1072, well within 16 bits.
            Engine::Ui::MeshVertex& out = mesh.Vertices[static_cast<std::size_t>(j + (Cols + 1) * i)];
            out.Position = {left + w * (u + d.x), top + h * (v + d.y)};
            // The texture coordinate comes from the undisplaced point, so the image stretches with
            // the mesh. It is flipped because rows run from the top down.
            out.Uv = {u, 1 - v};
            out.Tint = Engine::Color::White();
        }
    }
    std::size_t k = 0;
    for (int i = 0; i < Rows; ++i) {
        for (int j = 0; j < Cols; ++j) {
            const auto d = static_cast<std::uint16_t>(j + (Cols + 1) * i);
            constexpr std::uint16_t down = Cols + 1;
            // Two triangles with the same winding share the diagonal from top right to bottom
            // left. Cell 0 gives 0, 1, 29 and 1, 30, 29.
            for (const std::uint16_t index :
                 {d, static_cast<std::uint16_t>(d + 1), static_cast<std::uint16_t>(d + down),
                  static_cast<std::uint16_t>(d + 1), static_cast<std::uint16_t>(d + down + 1),
                  static_cast<std::uint16_t>(d + down)})
                mesh.Indices[k++] = index;
        }
    }
}

} // namespace Quildor::Arena
