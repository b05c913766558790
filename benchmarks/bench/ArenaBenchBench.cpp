// One frame's update of the rendering bench (every unit's step and drawing, the hit sprites and
// particles, the statistics) on the painted unit-art set, at 12, 100 and 400 units with effects on
// and at 400 with them off. The scene first runs 10 s so that attacks and the particle pool are
// steady. The drawing itself is the renderer's and is measured by the bench's own snapshot lines.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/ArenaBench.h"
#include "engine/core/AssetName.h"
#include "tests/bench/FakeBenchHost.h"
#include "tools/unitfixture/UnitFixture.h"

namespace {

using Quildor::Bench::ArenaBench;
using Quildor::Bench::FakeBenchHost;

constexpr float Dt = 1.0f / 60;

// The painted art in a temporary folder made the asset root, for the whole program.
const std::filesystem::path& FixtureArt() {
    static const std::filesystem::path root = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "quildor-arenabench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        if (!Quildor::Tools::UnitFixture::Write(pattern)) std::abort();
        std::atexit([] { std::filesystem::remove_all(FixtureArt()); });
        return std::filesystem::path(pattern);
    }();
    return root;
}

void BenchFrame(benchmark::State& state) {
    Quildor::Engine::SetAssetRoot(FixtureArt());
    FakeBenchHost host;
    ArenaBench bench(host);
    const std::string units = std::to_string(state.range(0));
    const std::vector<std::string_view> args = {"quildor-bench", "-units", units};
    bench.Start(args);
    bench.effects = state.range(1) != 0;
    double alive = 0;
    for (int i = 0; i < 600; ++i) {
        host.Frame(bench, Dt);
        alive += bench.AliveParticles();
    }
    for (auto _ : state) host.Frame(bench, Dt);
    state.counters["units"] = static_cast<double>(bench.units.size());
    state.counters["particles"] = alive / 600; // alive on average over the warm-up
    state.counters["pool"] = static_cast<double>(bench.particles.size());
}
BENCHMARK(BenchFrame)
    ->ArgNames({"units", "effects"})
    ->Args({12, 1})
    ->Args({100, 1})
    ->Args({400, 1})
    ->Args({400, 0})
    ->Unit(benchmark::kMicrosecond);

} // namespace
