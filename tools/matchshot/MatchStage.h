#pragma once
// A bot-against-bot match on the arena, for screenshots and pixel tests: the ambience stage (board,
// light, motes and foreground pieces) with the match's effects and bodies under the same world
// root, the fixture unit art, and sound into a silent recorder. The match is the headless runner's,
// replayed step by step the way the director runs it, three frames of a fixed length a step, with
// the light dimmed around a fallen tower as the director dims it; the captains' idle behaviour
// draws from a fixed seed, so every run gives the same pictures.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/gfx/Camera.h"
#include "engine/gfx/Scene.h"
#include "engine/gfx/SceneObject.h"
#include "render/Bodies.h"
#include "render/Fx.h"
#include "render/UnitLibrary.h"
#include "render/View.h"
#include "sim/Match.h"
#include "sim/MatchRunner.h"
#include "sound/Sound.h"
#include "tests/support/FakeSoundHost.h"
#include "tools/ambienceshot/AmbienceStage.h"
#include "tools/matchshot/UnitArtFixture.h"

namespace Quildor::Tools {

class MatchStage {
public:
    static constexpr float FrameTime = 0.05f / 3;
    static constexpr std::uint32_t DefaultSeed = 2; // towers fall on both sides, then a hall

    struct Setup {
        int Seat = 0; // the local seat
        std::uint32_t Seed = DefaultSeed;
        bool Art = true; // the fixture unit art, or none (plain discs)
    };

    static const std::vector<int>& Deck0() {
        static const std::vector<int> d = {0, 5, 7, 19, 3, 17, 20, 23};
        return d;
    }
    static const std::vector<int>& Deck1() {
        static const std::vector<int> d = {1, 6, 10, 18, 8, 15, 21, 22};
        return d;
    }

    MatchStage(int width, int height, const Setup& setup)
        : result(Sim::MatchRunner::Play(setup.Seed, Deck0(), Deck1())), match(setup.Seed, Deck0(), Deck1()),
          stage(width, height, {.Seat = setup.Seat, .Time = 0}) {
        Art::UnitLibrary::Reset();
        if (setup.Art) Art::UnitLibrary::SetSource(art);
        sound = std::make_unique<Arena::Sound>(host.Host());
        fx = std::make_unique<Arena::Fx>(stage.World(), stage.Kit(), &UnitArtFixture::Registry());
        bodies = std::make_unique<Arena::Bodies>(stage.World(), stage.Kit(), *fx, *sound,
                                                 &UnitArtFixture::Registry(), setup.Seat,
                                                 Arena::Bodies::SeededRandom(setup.Seed));
        bodies->Sync(match);
        bodies->AddRuins(match);
        bodies->Sweep();
        for (const auto& t : bodies->Towers())
            if (t.ruined) stage.Ambience().TowerFell(t.cur, true);
        Frames(1);
    }
    ~MatchStage() {
        bodies.reset();
        fx.reset();
        Art::UnitLibrary::Reset();
    }
    MatchStage(const MatchStage&) = delete;
    MatchStage& operator=(const MatchStage&) = delete;

    // One step of the match with the plays the runner made in it, then its three frames. The
    // events of the step, empty once the match is over.
    std::span<const Sim::SimEvent> Step() {
        due.clear();
        while (next < result.Inputs.size() && result.Inputs[next].Tick == match.Tick)
            due.push_back(result.Inputs[next++].Input);
        ++host.frame;
        bodies->BeforeStep();
        const auto& events = match.Step(due);
        bodies->Sync(match);
        for (const auto& e : events) {
            bodies->Handle(e, match);
            // As the director does: the light around a falling tower dims.
            if (e.Kind == Sim::EventKind::TowerDestroyed)
                if (const auto* t = bodies->ById().Find(e.A)) stage.Ambience().TowerFell(t->pos);
        }
        bodies->Sweep();
        for (int k = 1; k <= 3; ++k) Frame(static_cast<float>(k) / 3);
        return events;
    }
    // Steps until the match reaches `tick` or ends.
    void PlayTo(int tick) {
        while (match.Tick < tick && !match.Ended) Step();
    }
    // Steps until a tower falls; false when the match ends first.
    bool PlayToTowerFall() {
        while (!match.Ended)
            for (const auto& e : Step())
                if (e.Kind == Sim::EventKind::TowerDestroyed) return true;
        return false;
    }
    // Frames without a step, as when the simulation waits (alpha stays at 1).
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame(1);
    }

    const Engine::Scene& Scene() const { return stage.Scene(); }
    const Engine::Camera& Camera() const { return stage.Camera(); }
    Arena::Bodies& Bodies() { return *bodies; }
    Arena::Fx& Fx() { return *fx; }
    const Sim::Match& Match() const { return match; }
    const Sim::MatchResult& Result() const { return result; }
    float Time() const { return time; }

    // The screen pixel of a displayed tile position raised by `up` world units.
    Engine::Vec2 Pixel(Engine::Vec2 tiles, float up = 0) const {
        Engine::Vec3 w = Arena::View::World(tiles);
        w.y += up;
        return stage.Camera().WorldToScreen(w);
    }

private:
    void Frame(float alpha) {
        time += FrameTime;
        bodies->Draw(alpha, FrameTime, time);
        fx->Update(FrameTime);
        stage.Ambience().Tick(FrameTime);
        bodies->Shake = 0;
    }

    Sim::MatchResult result;
    Sim::Match match;
    AmbienceStage stage;
    std::shared_ptr<UnitArtFixture::Source> art = std::make_shared<UnitArtFixture::Source>();
    Testing::FakeSoundHost host;
    std::unique_ptr<Arena::Sound> sound;
    std::unique_ptr<Arena::Fx> fx;
    std::unique_ptr<Arena::Bodies> bodies;
    std::vector<Sim::PlayInput> due;
    size_t next = 0;
    float time = 0;
};

} // namespace Quildor::Tools
