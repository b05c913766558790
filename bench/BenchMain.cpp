// The rendering bench's executable: the self-check when asked, else the bench scene in a window
// (offscreen under SDL_VIDEODRIVER=offscreen), its figures in the log on standard error.
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/HostedBench.h"
#include "director/SimCheck.h"
#include "engine/app/SceneHost.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
    using namespace Quildor;
    const std::vector<std::string_view> args(argv, argv + argc);
    try {
        // The self-check comes before anything of the engine is touched.
        if (Arena::SimCheck::RunIfAsked(args, std::cout)) return 0;
    } catch (const std::exception& e) {
        std::cerr << "Quildor simcheck: failed: " << e.what() << '\n';
        return 2;
    }
    try {
        auto opened =
            Engine::SceneHost::Open({.Window = {.Title = "Quildor bench", .Width = 540, .Height = 960}});
        if (!opened) {
            Engine::Log("Quildor bench: cannot start: " + opened.Error());
            return 1;
        }
        const std::unique_ptr<Engine::SceneHost> host = std::move(opened).Value();
        Bench::HostedBench bench(std::vector<std::string>(argv, argv + argc));
        return bench.ExitCode(host->Run(bench));
    } catch (const std::exception& e) {
        std::cerr << "Quildor bench: stopped by an error: " << e.what() << '\n';
        return 2;
    }
}
