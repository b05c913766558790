// The costs of the screens that show chests and goods, each from its homeshot moment with the
// fixture art. The Chests tab with five slots (two locked, one unlocking, one hopping, one awaiting
// the next win): a frame of their motion, tags and sparks, and a full redraw with that frame. The
// Shop tab with four packs and three goods: a frame of its lights and sparkles (a redraw asks the
// service for the offers again, so it is left to the tests). The wardrobe's captain shelf with a
// captain on trial: a full redraw of the stage, strip, shelf tabs and item grid, with its frame.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/ui/DrawStream.h"
#include "tests/support/HomeRig.h"
#include "tests/support/HomeTestAccess.h"
#include "tools/homeshot/HomeItemMoments.h"

namespace {

using namespace Quildor;
using Access = Testing::HomeTestAccess;
constexpr float Dt = 1.0f / 60;

std::unique_ptr<Testing::HomeRig> At(const std::string& moment) {
    Testing::HomeRig::Options o;
    o.Art = true;
    auto rig = std::make_unique<Testing::HomeRig>(o);
    Tools::HomeItemMoments::Drive(*rig, moment);
    return rig;
}

void Frames(benchmark::State& state, Testing::HomeRig& rig, bool redraw) {
    Engine::Ui::DrawStream stream;
    for (auto _ : state) {
        if (redraw) Access::Redraw(rig.Home());
        rig.Frame(Dt);
        rig.Panel().Emit(stream);
        benchmark::DoNotOptimize(stream.Vertices.data());
    }
    state.counters["quads"] = static_cast<double>(stream.Vertices.size() / 4);
}

void BM_ChestsFrame5Slots(benchmark::State& state) {
    auto rig = At("chests");
    Frames(state, *rig, false);
    state.counters["slots"] = static_cast<double>(Access::Slots(rig->Home()).size());
}
BENCHMARK(BM_ChestsFrame5Slots)->Unit(benchmark::kMicrosecond);

void BM_ChestsRedraw5SlotsAndFrame(benchmark::State& state) {
    auto rig = At("chests");
    Frames(state, *rig, true);
}
BENCHMARK(BM_ChestsRedraw5SlotsAndFrame)->Unit(benchmark::kMicrosecond);

void BM_ShopFrame7Offers(benchmark::State& state) {
    auto rig = At("shop");
    Frames(state, *rig, false);
}
BENCHMARK(BM_ShopFrame7Offers)->Unit(benchmark::kMicrosecond);

void BM_WardrobeRedrawAndFrame(benchmark::State& state) {
    auto rig = At("wardrobe");
    Frames(state, *rig, true);
}
BENCHMARK(BM_WardrobeRedrawAndFrame)->Unit(benchmark::kMicrosecond);

} // namespace
