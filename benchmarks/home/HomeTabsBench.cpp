// The Battle tab's hero and the Cards tab. The hero mesh per frame: the picture's tick and its
// repaint (1073 displaced vertices, 6048 indices, turned into the toolkit's quads), alone and as
// a whole Battle tab frame with the hero (tick, layout and quads of the panel). A full redraw of
// the Cards tab with 25 tiles (8 in the deck, 17 in the collection, a selected card's plate),
// alone and with the layout and quads of the frame that follows it.
#include <memory>

#include <benchmark/benchmark.h>

#include "benchmarks/home/HomeBenchRig.h"
#include "engine/ui/DrawStream.h"
#include "engine/ui/MeshContext.h"
#include "engine/ui/Panel.h"
#include "home/LivingPicture.h"
#include "tests/support/HomeFixtureArt.h"
#include "tests/support/HomeProfiles.h"
#include "tests/support/HomeRig.h"
#include "tests/support/HomeTestAccess.h"

namespace {

using namespace Quildor;
using Access = Testing::HomeTestAccess;
using Testing::HomeBench::Dt;

void BM_HeroMesh(benchmark::State& state) {
    Engine::Ui::Panel panel;
    panel.SetScreen(1080, 1920);
    auto hero = Engine::Ui::Make<Arena::LivingPicture>(Testing::HomeFixtureArt::Paint("hero-kitsune"));
    hero->Style().Width = 960;
    hero->Style().Height = 1440;
    panel.Root().Add(hero);
    panel.Update(0);
    hero->Hop();
    std::size_t quads = 0;
    for (auto _ : state) {
        hero->Tick(Dt);
        if (hero->HopClock() < 0) hero->Hop();
        Engine::Ui::MeshContext mgc(*hero, 1);
        hero->Draw(mgc);
        const auto parts = mgc.TakeParts();
        quads = parts.empty() ? 0 : parts[0].vertices.size() / 4;
        benchmark::DoNotOptimize(parts.data());
    }
    state.counters["quads"] = static_cast<double>(quads);
}
BENCHMARK(BM_HeroMesh)->Unit(benchmark::kMicrosecond);

void BM_BattleFrameWithHero(benchmark::State& state) {
    Testing::HomeRig::Options o;
    o.Art = true;
    o.ArtNames = Testing::HomeFixtureArt::Names();
    o.ArtNames.push_back("hero-kitsune");
    Testing::HomeRig rig(o);
    rig.Frames(0.5f);
    Engine::Ui::DrawStream stream;
    for (auto _ : state) {
        rig.Frame(Dt);
        rig.Panel().Emit(stream);
        benchmark::DoNotOptimize(stream.Vertices.data());
    }
    state.counters["hero"] = Access::Hero(rig.Home()) ? 1 : 0;
    state.counters["quads"] = static_cast<double>(stream.Vertices.size() / 4);
}
BENCHMARK(BM_BattleFrameWithHero)->Unit(benchmark::kMicrosecond);

// The Cards tab with every card of the table, a deck card selected.
std::unique_ptr<Testing::HomeRig> CardsRig() {
    Testing::HomeRig::Options o;
    o.Art = true;
    auto rig = std::make_unique<Testing::HomeRig>(o);
    rig->Meta().Service().Reply("GET /api/profile",
                                {200, Testing::HomeProfiles::Collection(25), "application/json", 0});
    rig->Meta().Api().Refresh();
    rig->Pump();
    Access::ShowTab(rig->Home(), 1);
    if (auto* oni = rig->Find("tile-oni")) rig->Tap(*oni);
    rig->Frames(0.5f);
    return rig;
}

void BM_CardsRedraw(benchmark::State& state) {
    auto rig = CardsRig();
    for (auto _ : state) Access::Redraw(rig->Home());
    state.counters["tiles"] =
        static_cast<double>(rig->Find("deck")->ChildCount() + rig->Find("collection")->ChildCount());
}
BENCHMARK(BM_CardsRedraw)->Unit(benchmark::kMicrosecond);

void BM_CardsRedrawAndFrame(benchmark::State& state) {
    auto rig = CardsRig();
    Testing::HomeBench::RedrawAndFrame(state, *rig);
}
BENCHMARK(BM_CardsRedrawAndFrame)->Unit(benchmark::kMicrosecond);

} // namespace
