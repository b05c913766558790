#pragma once
#include <memory>

#include "engine/gfx/Texture.h"
#include "engine/gfx/Vec2.h"
#include "engine/ui/Element.h"

namespace Quildor::Engine::Ui {
class MeshContext;
} // namespace Quildor::Engine::Ui

namespace Quildor::Arena {

// One picture drawn as a mesh that breathes, sways, tilts its head, twitches its ears and hops
// when asked: the Battle tab's hero when the captain has no key art. The picture keeps its
// proportions inside the element's content box, centred across and standing on the bottom edge;
// a grid of Cols by Rows cells is displaced by a closed-form curve of the picture's clock and
// rebuilt at each repaint, which every Tick asks for. Main thread only.
class LivingPicture final : public Engine::Ui::Element {
public:
    static constexpr int Cols = 28;         // mesh cells across
    static constexpr int Rows = 36;         // mesh cells down
    static constexpr float HopTime = 0.55f; // seconds of one hop
    static constexpr int VertexCount = (Cols + 1) * (Rows + 1);
    static constexpr int IndexCount = Cols * Rows * 6;

    // Takes the pointer (a tap makes its owner hop it) and draws `texture` (none: nothing).
    explicit LivingPicture(Engine::TexturePtr texture);

    // Advances the clock, and the hop while one runs (a hop past HopTime ends); asks for a repaint.
    void Tick(float dt);
    // Starts a hop unless one is running.
    void Hop();

    const Engine::TexturePtr& Picture() const { return tex; }
    // Seconds since creation, and seconds into the current hop (-1: not hopping).
    float Clock() const { return t; }
    float HopClock() const { return hopT; }

    // s(clamp((x - a) / (b - a), 0, 1)) with s(k) = k^2 (3 - 2k); a above b reverses the ramp.
    static float Smooth(float a, float b, float x);
    // exp(-0.5 ((x - centre) / width)^2).
    static float Bell(float x, float centre, float width);
    // How far (u, v) moves when turned by deg degrees (clockwise on screen) about (pu, pv), in a
    // picture `aspect` times as wide as high; in fractions of the width and height.
    static Engine::Vec2 Turn(float u, float v, float pu, float pv, float deg, float aspect);

    // The displacement of the picture's point (u, v) (0 to 1 from the top left) in fractions of the
    // drawn width and height: now, and at any clock and hop clock.
    Engine::Vec2 Offset(float u, float v, float aspect) const { return Offset(u, v, aspect, t, hopT); }
    static Engine::Vec2 Offset(float u, float v, float aspect, float t, float hopT);
    // The two ears' share of it, and each ear's turn in degrees at a clock: a short twitch every
    // 8.1 s on the right (to +7 degrees) and every 6.5 s on the left (to -7 degrees).
    static Engine::Vec2 Ears(float u, float v, float aspect, float t);
    static float RightEar(float t);
    static float LeftEar(float t);

    // The mesh painter: the displaced grid with the texture, white.
    void Draw(Engine::Ui::MeshContext& mgc) const;

private:
    // What the clocks give every point of one frame: the curves' sines, the turns and the hop.
    struct Moment {
        float breath = 0, sway = 0, tilt = 0, rightEar = 0, leftEar = 0;
        float leftSleeve = 0, rightSleeve = 0, leftLift = 0, rightLift = 0, hem = 0;
        bool hopping = false;
        float arc = 0, squash = 0;
    };
    static Moment At(float t, float hopT);
    static Engine::Vec2 Offset(float u, float v, float aspect, const Moment& m);
    static Engine::Vec2 Ears(float u, float v, float aspect, float right, float left);

    Engine::TexturePtr tex;
    float t = 0;
    float hopT = -1;
};

} // namespace Quildor::Arena
