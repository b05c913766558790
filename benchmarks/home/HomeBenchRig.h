// What the home benchmarks share: the rig with the fixture art, the frame step, and a redraw
// timed with the layout and quads of the frame that follows it.
#pragma once

#include <memory>

#include <benchmark/benchmark.h>

#include "engine/ui/DrawStream.h"
#include "tests/support/HomeRig.h"
#include "tests/support/HomeTestAccess.h"

namespace Quildor::Testing::HomeBench {

inline constexpr float Dt = 1.0f / 60;

inline std::unique_ptr<HomeRig> ArtRig() {
    HomeRig::Options o;
    o.Art = true;
    return std::make_unique<HomeRig>(o);
}

inline void RedrawAndFrame(benchmark::State& state, HomeRig& rig) {
    Engine::Ui::DrawStream stream;
    for (auto _ : state) {
        HomeTestAccess::Redraw(rig.Home());
        rig.Frame(Dt);
        rig.Panel().Emit(stream);
        benchmark::DoNotOptimize(stream.Vertices.data());
    }
    state.counters["quads"] = static_cast<double>(stream.Vertices.size() / 4);
}

} // namespace Quildor::Testing::HomeBench
