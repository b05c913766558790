#pragma once
// A stand-in for the authored unit art, painted in code for tests and the match pictures (the game
// ships none): every unit and building card, and the captains, get "idle", "walk", "attack" and
// "death" clips of four frames in the five stored directions. A figure is a body and a head in
// the unit's own colour; its eyes show the direction it faces, its legs the walk, its arm the
// swing (the blow lights up on the third frame) and the death sinks and greys it. Every sprite is
// named "<id>/<clip>/<direction>/<frame>", so a test can tell which picture a body shows.
#include <cmath>
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/Color.h"
#include "engine/gfx/Sprite.h"
#include "render/IUnitArtSource.h"
#include "render/Painter.h"
#include "render/UnitArt.h"
#include "render/UnitRegistry.h"
#include "sim/Cards.h"
#include "tools/fxgallery/FxFixture.h"

namespace Quildor::Tools {

class UnitArtFixture {
public:
    static constexpr int Frames = 4;
    static constexpr int W = 32;
    static constexpr int H = 40;
    static constexpr int Feet = 4; // pixel rows below the pivot

    struct ClipSpec {
        std::string_view name;
        float duration;
        bool loop;
    };
    static constexpr ClipSpec Idle{"idle", 0.8f, true};
    static constexpr ClipSpec Walk{"walk", 0.6f, true};
    static constexpr ClipSpec Attack{"attack", 0.5f, false};
    static constexpr ClipSpec Death{"death", 0.5f, false};

    // The body size in tiles the fixture gives a unit: the big ones stand taller than 2.6 world
    // units once drawn, like the buildings.
    static float TilesOf(std::string_view id) {
        if (id == "gashadokuro") return 1.8f;
        if (id == "oni" || id == "nurikabe" || id == "rokurokubi") return 1.5f;
        if (id == "taiko-tower" || id == "tsutsu" || id == "yatai") return 1.45f;
        if (id == "bake-zori" || id == "yosuzume") return 0.8f;
        return 1.2f;
    }

    // The art of one unit with the clips named (in that order), painted now.
    static Art::UnitArtPtr Make(std::string_view id,
                                const std::vector<ClipSpec>& clips = {Idle, Walk, Attack, Death}) {
        auto art = std::make_shared<Art::UnitArt>();
        art->id = std::string(id);
        art->tiles = TilesOf(id);
        const Sim::CardDef* card = Card(id);
        const bool air = card && card->Unit && card->Unit->Layer == Sim::Layer::Air;
        art->layer = air ? "air" : "ground";
        art->fly = air ? 0.6f : 0;
        art->building = card && card->Kind == Sim::CardKind::Building;
        const Engine::Color colour = ColourOf(id);
        for (const ClipSpec& spec : clips) {
            Art::ClipArt clip;
            clip.name = std::string(spec.name);
            clip.frames = Frames;
            clip.duration = spec.duration;
            clip.loop = spec.loop;
            clip.hitFrame = spec.name == "attack" ? 2 : -1;
            for (int d = 0; d < Art::ClipArt::Directions; ++d)
                for (int f = 0; f < Frames; ++f)
                    clip.sprites.push_back(
                        Picture(id, spec.name, d, f, colour, art->building, air, art->tiles));
            art->clips.push_back(std::move(clip));
        }
        return art;
    }

    // Serves the fixture art by id through UnitLibrary: every card and captain id unless the test
    // took it away or put its own in its place. Each id is painted on its first request.
    class Source : public Art::IUnitArtSource {
    public:
        std::set<std::string, std::less<>> Missing;
        std::map<std::string, Art::UnitArtPtr, std::less<>> Own;

        Art::UnitArtPtr Load(std::string_view id) override {
            if (Missing.contains(id)) return nullptr;
            if (auto it = Own.find(id); it != Own.end()) return it->second;
            if (!Card(id) && id != "kitsune" && id != "tanuki") return nullptr;
            static std::map<std::string, Art::UnitArtPtr, std::less<>> painted;
            auto it = painted.find(id);
            if (it == painted.end()) it = painted.emplace(std::string(id), Make(id)).first;
            return it->second;
        }
        std::future<Art::UnitArtPtr> Start(std::string_view id) override {
            return std::async(std::launch::deferred, [this, id = std::string(id)] { return Load(id); });
        }
    };

    // The effects' stand-in registry with the pictures the bodies add: the stun stars over a stunned
    // unit and the water jet and foxfire ball that kappa and kitsune shoot.
    static const Art::UnitRegistry& Registry() {
        static const Art::UnitRegistry registry = [] {
            Art::UnitRegistry r = FxFixture::Registry();
            using Engine::Vec2;
            const Engine::Color gold{1, 0.85f, 0.25f, 1}, water{0.35f, 0.65f, 1, 1}, fox{1, 0.45f, 0.75f, 1};
            Arena::Painter stars(48, 48);
            for (int i = 0; i < 3; ++i) {
                const float a = 2.0944f * static_cast<float>(i), x = 24 + 15 * std::cos(a),
                            y = 24 + 15 * std::sin(a);
                stars.Poly(gold, {Vec2{x, y + 7}, Vec2{x + 2, y + 2}, Vec2{x + 7, y}, Vec2{x + 2, y - 2},
                                  Vec2{x, y - 7}, Vec2{x - 2, y - 2}, Vec2{x - 7, y}, Vec2{x - 2, y + 2}});
            }
            r.effects.push_back(stars.Sprite(48, {0.5f, 0.5f}, Engine::FilterMode::Bilinear, "stun-stars"));
            Arena::Painter jet(64, 24);
            jet.Ellipse(40, 12, 22, 8, water).Ellipse(46, 13, 12, 4, {0.85f, 0.95f, 1, 1});
            r.effects.push_back(jet.Sprite(64, {0.5f, 0.5f}, Engine::FilterMode::Bilinear, "water-jet"));
            Arena::Painter ball(48, 48);
            ball.Glow(24, 24, 24, {fox.r, fox.g, fox.b, 0.6f}, 1.5f)
                .Circle(26, 24, 11, fox)
                .Circle(29, 26, 5, {1, 1, 1, 1});
            r.effects.push_back(ball.Sprite(48, {0.5f, 0.5f}, Engine::FilterMode::Bilinear, "foxfire-ball"));
            return r;
        }();
        return registry;
    }

private:
    static const Sim::CardDef* Card(std::string_view id) {
        for (const Sim::CardDef& c : Sim::Cards::All())
            if (c.Id == id && c.Kind != Sim::CardKind::Spell) return &c;
        return nullptr;
    }

    // A fixed colour per id, well saturated, from a hash of its letters.
    static Engine::Color ColourOf(std::string_view id) {
        std::uint32_t h = 2166136261u;
        for (char ch : id) h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
        const float hue = static_cast<float>(h % 360) / 60.0f;
        const float x = 1 - std::abs(std::fmod(hue, 2.0f) - 1);
        const float hi = 0.85f, lo = 0.25f, mid = lo + (hi - lo) * x;
        switch (static_cast<int>(hue)) {
            case 0:
                return {hi, mid, lo, 1};
            case 1:
                return {mid, hi, lo, 1};
            case 2:
                return {lo, hi, mid, 1};
            case 3:
                return {lo, mid, hi, 1};
            case 4:
                return {mid, lo, hi, 1};
            default:
                return {hi, lo, mid, 1};
        }
    }

    static Engine::Color Scaled(Engine::Color c, float k, float a = 1) {
        return {c.r * k, c.g * k, c.b * k, a};
    }

    static Engine::SpritePtr Picture(std::string_view id, std::string_view clip, int d, int f,
                                     Engine::Color c, bool building, bool air, float tiles) {
        using Engine::Vec2;
        Arena::Painter p(W, H);
        const Engine::Color ink{0.08f, 0.06f, 0.1f, 1}, light = Scaled(c, 1.25f), dark = Scaled(c, 0.6f);
        const bool death = clip == "death", attack = clip == "attack", walk = clip == "walk";
        const float sink = death ? 3.0f * static_cast<float>(f) : 0;
        const float bob = clip == "idle" ? (f == 1 || f == 2 ? 1.0f : 0.0f) : 0;
        const float a = death ? 1 - 0.15f * static_cast<float>(f) : 1;
        const Engine::Color body = death ? Scaled(c, 1 - 0.15f * static_cast<float>(f), a) : c;
        const float y0 = Feet + bob - sink;
        // Facing right in directions 1 to 3; 0 faces the viewer and 4 looks away.
        const float side = d == 0 || d == 4 ? 0 : d == 2 ? 1.0f : 0.6f;
        if (building) {
            p.Rect(4, y0, 28, y0 + 20, ink).Rect(5, y0 + 1, 27, y0 + 19, body);
            p.Poly(dark, {Vec2{2, y0 + 19}, Vec2{30, y0 + 19}, Vec2{16, y0 + 32 - sink}});
            p.Rect(12, y0 + 1, 20, y0 + 10, ink);
            if (attack) p.Circle(16 + 8 * side, y0 + 26, 2.0f + static_cast<float>(f), {1, 0.9f, 0.3f, 1});
        } else {
            if (walk) {
                const float lift = f % 2 == 0 ? 3.0f : 0.0f;
                p.Rect(10, y0 + lift, 14, y0 + 8 + lift, ink)
                    .Rect(18, y0 + 3 - lift, 22, y0 + 11 - lift, ink);
            } else if (!death) {
                p.Rect(11, y0, 14, y0 + 8, ink).Rect(18, y0, 21, y0 + 8, ink);
            }
            if (air) p.Ellipse(6, y0 + 18, 6, 3, light).Ellipse(26, y0 + 18, 6, 3, light);
            p.Ellipse(16, y0 + 14, 10, 10, ink).Ellipse(16, y0 + 14, 9, 9, body);
            p.Circle(16 + 2 * side, y0 + 25, 7, ink).Circle(16 + 2 * side, y0 + 25, 6, death ? body : light);
            if (d == 4) {
                p.Rect(13, y0 + 21, 19, y0 + 28, dark);
            } else if (!death) {
                const float ex = 16 + 4 * side;
                if (side < 1) p.Circle(ex - 3, y0 + 26, 1.3f, ink);
                p.Circle(ex + 3 * (1 - side * 0.3f), y0 + 26, 1.3f, ink);
            }
            if (attack) {
                const float reach = 3 + 3 * static_cast<float>(f);
                const Vec2 from{22, y0 + 16};
                const Vec2 to{from.x + reach * (0.4f + side * 0.6f), from.y + (d == 4   ? reach
                                                                               : d == 0 ? -2
                                                                                        : 1)};
                p.Line(from, to, 2.5f, ink);
                if (f == 2) p.Circle(to.x, to.y, 3.5f, {1, 0.95f, 0.4f, 1});
            }
        }
        const std::string name =
            std::string(id) + "/" + std::string(clip) + "/" + std::to_string(d) + "/" + std::to_string(f);
        // `tiles` world units from the feet to the canvas top at scale 1.
        const float ppu = static_cast<float>(H - Feet) / tiles;
        return p.Sprite(ppu, {0.5f, static_cast<float>(Feet) / H}, Engine::FilterMode::Bilinear, name);
    }
};

} // namespace Quildor::Tools
