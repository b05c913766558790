// The costs of the pass page and the loot reveal. A full redraw of the pass page with 30 tiers
// (its strip, progress, rally card, lantern path and sixty reward plates built again), alone and
// with the layout and quads of the frame that follows it, against a 16.7 ms frame. And one step of
// the loot reveal with 20 cards in flight and its pool of 48 sparks full, against 0.5 ms.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "benchmarks/home/HomeBenchRig.h"
#include "engine/ui/DrawStream.h"
#include "meta/MetaApi.h"
#include "tests/support/HomeReplies.h"
#include "tests/support/HomeRig.h"
#include "tests/support/HomeTestAccess.h"

namespace {

using namespace Quildor;
using Access = Testing::HomeTestAccess;
using Testing::HomeBench::Dt;

std::unique_ptr<Testing::HomeRig> PassPage() {
    auto rig = Testing::HomeBench::ArtRig();
    rig->Meta().Service().Reply("GET /api/pass", Testing::HomeReplies::Ok(Testing::HomeReplies::Json(
                                                     Testing::HomeReplies::Season(30, 12))));
    Access::OpenPass(rig->Home());
    rig->Pump();
    rig->Frames(0.5f);
    return rig;
}

void BM_PassRedraw30Tiers(benchmark::State& state) {
    auto rig = PassPage();
    for (auto _ : state) Access::Redraw(rig->Home());
    state.counters["wobbles"] = static_cast<double>(Access::Wobbles(rig->Home()).size());
}
BENCHMARK(BM_PassRedraw30Tiers)->Unit(benchmark::kMicrosecond);

void BM_PassRedraw30TiersAndFrame(benchmark::State& state) {
    auto rig = PassPage();
    Testing::HomeBench::RedrawAndFrame(state, *rig);
}
BENCHMARK(BM_PassRedraw30TiersAndFrame)->Unit(benchmark::kMicrosecond);

// The reveal 2.6 s in: the chest open, 48 sparks alive, every card placed and the last ones still
// flying. Each step is taken again from that moment.
Access::Reveal& RevealAt26(Testing::HomeRig& rig) {
    Arena::Loot loot;
    loot.chest = "taiko";
    loot.coins = 1250;
    const char* ids[] = {"kappa", "oni", "kitsune", "tengu", "yuki-onna", "bakeneko", "nue"};
    for (int i = 0; i < 20; ++i) {
        Arena::LootCard c;
        c.id = ids[i % 7];
        c.count = 1 + i % 3;
        c.isNew = i % 4 == 0;
        loot.cards.push_back(c);
    }
    Access::ShowLoot(rig.Home(), loot);
    while (Access::RevealOf(rig.Home())->t < 2.6f) rig.Frame(Dt);
    Access::Reveal& r = *Access::RevealOf(rig.Home());
    // The burst's own sparks have died by now: the pool is filled again with lasting ones.
    for (int i = 0; i < 48; ++i) Access::SpawnRevealSpark(rig.Home(), {540, 600});
    return r;
}

void BM_RevealStep20Cards48Sparks(benchmark::State& state) {
    auto rig = Testing::HomeBench::ArtRig();
    Access::Reveal& r = RevealAt26(*rig);
    for (auto _ : state) {
        r.t = 2.6f;
        Access::StepReveal(rig->Home(), Dt);
    }
    int placed = 0;
    for (const auto& f : r.flyers) placed += f.placed;
    state.counters["cards"] = placed;
    int alive = 0;
    for (const auto& m : r.sparks) alive += m.life > 0;
    state.counters["sparks"] = alive;
}
BENCHMARK(BM_RevealStep20Cards48Sparks)->Unit(benchmark::kMicrosecond);

// The same step in the whole frame around it: the home step, layout and quads.
void BM_RevealFrame20Cards48Sparks(benchmark::State& state) {
    auto rig = Testing::HomeBench::ArtRig();
    Access::Reveal& r = RevealAt26(*rig);
    Engine::Ui::DrawStream stream;
    for (auto _ : state) {
        r.t = 2.6f;
        rig->Frame(Dt);
        rig->Panel().Emit(stream);
        benchmark::DoNotOptimize(stream.Vertices.data());
    }
    state.counters["quads"] = static_cast<double>(stream.Vertices.size() / 4);
}
BENCHMARK(BM_RevealFrame20Cards48Sparks)->Unit(benchmark::kMicrosecond);

} // namespace
