#pragma once
// A battle scene for the bodies' tests: the bodies over their own effects and a sound fed by a
// recording audio output, with a silent clip of its own for every recorded sound file (so that each
// play names its sound id), the fixture unit art served through UnitLibrary, and a small match
// to step. Puts the view's mirroring, the bodies' statics and the unit library back as they were.
#include <cstdio>
#include <memory>
#include <ostream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "engine/gfx/Material.h"
#include "engine/gfx/Scene.h"
#include "engine/gfx/SceneObject.h"
#include "engine/gfx/SpriteRenderer.h"
#include "render/ArtKit.h"
#include "render/Bodies.h"
#include "render/Fx.h"
#include "render/UnitLibrary.h"
#include "render/View.h"
#include "sim/Match.h"
#include "sound/Sound.h"
#include "tests/support/FakeAudio.h"
#include "tests/support/FakeSoundHost.h"
#include "tests/support/FlipGuard.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingAssetLoader.h"
#include "tools/matchshot/UnitArtFixture.h"

namespace Quildor::Arena {

// Keeps the seats' captains and halls as they are (no enemy captain set, as a process starts) and
// puts them back afterwards.
class BodiesStatics {
public:
    BodiesStatics() : own(Bodies::OwnCaptain), ownHall(Bodies::OwnHall), enemyHall(Bodies::EnemyHall) {}
    ~BodiesStatics() {
        Bodies::OwnCaptain = own;
        Bodies::SetEnemyCaptain({});
        Bodies::OwnHall = ownHall;
        Bodies::EnemyHall = enemyHall;
    }
    BodiesStatics(const BodiesStatics&) = delete;
    BodiesStatics& operator=(const BodiesStatics&) = delete;

private:
    std::string own, ownHall, enemyHall;
};

// One sound the bodies asked for: its id (Shout for a crowd shout) and volume.
struct Played {
    static constexpr int Shout = -1;
    int id = 0;
    float volume = 0;
    friend bool operator==(const Played&, const Played&) = default;
    friend std::ostream& operator<<(std::ostream& o, const Played& p) {
        return o << (p.id == Shout ? std::string("shout") : std::to_string(p.id)) << "@" << p.volume;
    }
};

// What an effects system holds, with positions and sizes, as text: two systems that received the
// same calls with the same arguments give the same text.
inline std::string Snapshot(const Fx& fx) {
    std::ostringstream s;
    s.precision(4);
    s << std::fixed << "seed " << fx.Seed() << "\n";
    auto name = [](const Engine::SpriteRenderer* sr) {
        return sr && sr->GetSprite() ? sr->GetSprite()->Name() : std::string("?");
    };
    for (const auto& p : fx.Particles())
        if (p.alive)
            s << name(p.sr) << " (" << p.pos.x << "," << p.pos.y << "," << p.pos.z << ") " << p.size0 << ">"
              << p.size1 << " life " << p.life << " at " << p.age << "\n";
    for (const auto& b : fx.Playing())
        s << "book " << name(b.sr) << " (" << b.pos.x << "," << b.pos.y << "," << b.pos.z << ") " << b.size0
          << " at " << b.age << "\n";
    for (const auto& f : fx.Flyers())
        s << "fly " << (f.tex ? f.tex->Name() : "?") << " (" << f.from.x << "," << f.from.y << "," << f.from.z
          << ")>(" << f.to.x << "," << f.to.y << "," << f.to.z << ") " << f.size << "\n";
    s << "later " << fx.PendingLater() << "\n";
    return s.str();
}

struct BodiesSetup {
    int local = 0;
    bool art = true;      // the fixture unit art, or none at all
    bool outline = false; // the outline material exists
    std::uint32_t seed = 7;
    Bodies::Random random = nullptr; // the captains' idle draws; empty: the seed's
};

struct BodiesScene {
    using Setup = BodiesSetup;

    Testing::LogCapture log;
    Testing::FlipGuard flip;
    BodiesStatics statics;
    std::shared_ptr<Tools::UnitArtFixture::Source> art = std::make_shared<Tools::UnitArtFixture::Source>();
    Testing::FakeSoundHost host;
    std::unique_ptr<Sound> sound;
    ArtKit* kit;
    Engine::Scene scene;
    Engine::SceneObject& world = scene.Create("World");
    std::unique_ptr<Fx> fx;
    std::unique_ptr<Bodies> bodies;
    Setup setup;

    explicit BodiesScene(Setup s = {}) : flip(s.local == 1), setup(s) {
        Art::UnitLibrary::Reset();
        if (s.art) Art::UnitLibrary::SetSource(art);
        for (int id = 0; id < Sound::Count; ++id) {
            const std::string_view file = Sound::Files[static_cast<size_t>(id)];
            if (!file.empty())
                host.clips["Sfx/" + std::string(file)] =
                    Testing::SilentClip(0.01 * (id + 1), std::string(file));
        }
        host.clips["Sfx/quildor-1"] = Testing::SilentClip(0.5, "shout");
        sound = std::make_unique<Sound>(host.Host());
        kit = &SharedKit(s.outline);
        fx = std::make_unique<Fx>(world, *kit, &Tools::UnitArtFixture::Registry());
        bodies = std::make_unique<Bodies>(world, *kit, *fx, *sound, &Tools::UnitArtFixture::Registry(),
                                          s.local, s.random ? s.random : Bodies::SeededRandom(s.seed));
    }
    ~BodiesScene() {
        bodies.reset();
        fx.reset();
        Art::UnitLibrary::Reset();
    }
    BodiesScene(const BodiesScene&) = delete;
    BodiesScene& operator=(const BodiesScene&) = delete;

    // One kit for every scene of the process, as the game keeps one for its life (painting the
    // stock pictures for each scene would cost more than the tests): the additive and flash
    // materials, and the outline one when asked for.
    static ArtKit& SharedKit(bool outline) {
        struct Kit {
            Testing::RecordingAssetLoader loader;
            std::unique_ptr<ArtKit> kit;
            explicit Kit(bool outline) {
                auto material = [](Engine::BlendKind k, const char* n) {
                    return std::make_shared<const Engine::Material>(k, n);
                };
                loader.Materials["QuildorAdditive"] =
                    material(Engine::BlendKind::Additive, "QuildorAdditive");
                loader.Materials["QuildorFlash"] = material(Engine::BlendKind::Flash, "QuildorFlash");
                if (outline)
                    loader.Materials["QuildorOutline"] =
                        material(Engine::BlendKind::Outline, "QuildorOutline");
                kit = std::make_unique<ArtKit>(loader);
            }
        };
        static Kit plain(false), outlined(true);
        return *(outline ? outlined : plain).kit;
    }

    // A second effects system with the same art, for the calls a reaction is expected to make.
    std::unique_ptr<Fx> Reference() {
        return std::make_unique<Fx>(scene.Create("Reference"), *kit, &Tools::UnitArtFixture::Registry());
    }

    // The sounds played since the last call, in order.
    std::vector<Played> Plays() {
        std::vector<Played> out;
        for (const auto& c : host.fake.Of(Testing::AudioCall::PlayOnce)) {
            Played p{Played::Shout, c.volume};
            for (int id = 0; id < Sound::Count; ++id)
                if (sound->Clip(id) == c.clip) p.id = id;
            out.push_back(p);
        }
        host.fake.Clear();
        return out;
    }

    const Bodies::Body* Body(int id) const { return bodies->ById().Find(id); }
    Bodies::Body& Mutable(int id) const { return *bodies->ById().Find(id); }

    // One simulation step the way the director runs it, on a new audio frame.
    const std::vector<Sim::SimEvent>& Step(Sim::Match& m, std::span<const Sim::PlayInput> inputs = {}) {
        ++host.frame;
        bodies->BeforeStep();
        const auto& events = m.Step(inputs);
        bodies->Sync(m);
        for (const auto& e : events) bodies->Handle(e, m);
        bodies->Sweep();
        return events;
    }
    // The first set-up of a match, as the director does it.
    void Start(const Sim::Match& m) {
        bodies->Sync(m);
        bodies->AddRuins(m);
        bodies->Sweep();
    }
    // Frames of dt until `seconds` have passed, at alpha 1: the bodies drawn, then the effects.
    void Run(float seconds, float dt = 1.0f / 60) {
        float left = seconds;
        while (left > 1e-6f) {
            const float step = left < dt ? left : dt;
            bodies->Draw(1, step, time += step);
            fx->Update(step);
            left -= step;
        }
    }
    float time = 0;
};

// A match of two fixed decks that every card of the table plays in.
inline Sim::Match SmallMatch(std::uint32_t seed = 3) {
    const std::vector<int> deck0 = {0, 5, 7, 19, 3, 17, 20, 23}, deck1 = {1, 6, 10, 18, 8, 15, 21, 22};
    return Sim::Match(seed, deck0, deck1);
}

} // namespace Quildor::Arena
