#pragma once
#include <memory>
#include <string>
#include <vector>

#include "bench/ArenaBench.h"
#include "engine/gfx/Texture.h"
#include "tests/bench/FakeBenchHost.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempAssets.h"

namespace Quildor::Bench {

struct ClipSpec {
    std::string name;
    int frames = 4;
    float duration = 0.5f;
    bool loop = true;
};

struct ArtSpec {
    std::string id = "oni";
    std::vector<ClipSpec> clips;
    int periodTicks = 0;
    int hitTick = 0;
    bool building = false;
    std::string layer = "ground";
    float fly = 0;
    float tiles = 1.2f;
};

// Unit art made in code: every picture is named "<clip>/<direction>/<frame>", so that a test reads
// which one a body shows.
inline Art::UnitArtPtr MakeArt(const ArtSpec& spec) {
    auto art = std::make_shared<Art::UnitArt>();
    art->id = spec.id;
    art->periodTicks = spec.periodTicks;
    art->hitTick = spec.hitTick;
    art->building = spec.building;
    art->layer = spec.layer;
    art->fly = spec.fly;
    art->tiles = spec.tiles;
    for (const ClipSpec& c : spec.clips) {
        Art::ClipArt clip;
        clip.name = c.name;
        clip.frames = c.frames;
        clip.duration = c.duration;
        clip.loop = c.loop;
        for (int d = 0; d < Art::ClipArt::Directions; ++d)
            for (int f = 0; f < c.frames; ++f)
                clip.sprites.push_back(std::make_shared<const Engine::Sprite>(
                    Engine::Texture::White(), Engine::Rect{0, 0, 1, 1}, Engine::Vec2{0.5f, 0}, 1.0f,
                    Engine::Border{}, c.name + "/" + std::to_string(d) + "/" + std::to_string(f)));
        art->clips.push_back(std::move(clip));
    }
    return art;
}

// An effect picture with a name, as the registry holds them.
inline Engine::SpritePtr EffectSprite(const std::string& name) {
    return Engine::Sprite::Whole(Engine::Texture::White(), {0.5f, 0.5f}, 4, {}, name);
}

// A started bench on an empty asset folder (no registry, so no units), on the fake host; units
// are put in by hand.
struct BareBench {
    Testing::TempAssets assets;
    Testing::LogCapture log;
    FakeBenchHost host;
    ArenaBench bench{host};

    BareBench() {
        bench.startUnits = 0;
        bench.Start({});
    }

    // A unit of that art at a place and facing, in a clip with both clocks at 0.
    ArenaBench::Unit& Put(const Art::UnitArtPtr& art, Engine::Vec2 pos, Engine::Vec2 facing,
                          const std::string& clip = "walk") {
        bench.allUnits = {art};
        bench.AddUnit();
        ArenaBench::Unit& u = bench.units.back();
        u.pos = pos;
        u.facing = facing;
        u.clip = clip;
        u.clipTime = u.stateTime = 0;
        u.hitDone = false;
        return u;
    }
};

} // namespace Quildor::Bench
