/*
 * Starts the program: the self-check gets the first look at the arguments, and when it is not
 * asked for the game runs, unless the build leaves the game out. RunGame opens the host, makes the
 * services the game is given and lets the host's loop run until it answers an exit code. An
 * exception that reaches main ends with code 2, a window that cannot be opened with 1.
 */
#include <ctime>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "director/SimCheck.h"

#ifndef QUILDOR_SIM_ONLY
#include "director/ArenaGame.h"
#include "engine/app/SceneHost.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/AssetName.h"
#include "engine/core/CredentialStore.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/ThreadPool.h"
#include "engine/core/UrlOpener.h"
#include "engine/net/HttpHost.h"

namespace {

// Milliseconds since the machine started, as a wrapping 32-bit count.
std::uint32_t TickCount() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The seconds are widened to 64 bits before the product and the sum is then cut to 32, so the
    // count wraps to 0 after about 49.7 days; differences hold across the wrap only in unsigned
    // 32-bit arithmetic.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                                      static_cast<std::uint64_t>(now.tv_nsec) / 1000000u);
}

int RunGame(int argc, char** argv) {
    using namespace Quildor;
    auto opened = Engine::SceneHost::Open(
        {.Window = {.Title = "Quildor", .Width = 540, .Height = 960, .Resizable = true}});
    if (!opened) {
        Engine::Log("Quildor: cannot start: " + opened.Error());
        return 1;
    }
    std::unique_ptr<Engine::SceneHost> host = std::move(opened).Value();
    // The practice bot thinks on one worker; nothing else uses the pool.
    Engine::ThreadPool pool(1, "bot");
    Engine::SettingsStore settings;
    Engine::CredentialStore credentials;
    Engine::AudioDevice audio;
    Engine::HttpHost http;
    Engine::SystemUrlOpener opener;
    // Locals are destroyed in reverse order, so the game goes first, then the services it was
    // given, and the host after them.
    Arena::ArenaGame game({.Pool = pool,
                           .Settings = settings,
                           .Credentials = credentials,
                           .Audio = audio,
                           .Http = http,
                           .Opener = opener,
                           .Assets = Engine::AssetRoot(),
                           .Args = std::vector<std::string>(argv, argv + argc),
                           .TickCount = TickCount});
    return host->Run(game);
}

} // namespace
#endif

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv, argv + argc);
    try {
        // The self-check comes before anything of the engine is touched.
        if (Quildor::Arena::SimCheck::RunIfAsked(args, std::cout)) return 0;
    } catch (const std::exception& e) {
        std::cerr << "Quildor simcheck: failed: " << e.what() << '\n';
        return 2;
    }
#ifdef QUILDOR_SIM_ONLY
    std::cerr << "Quildor director: this build holds only the self-check; run it with -simcheck\n";
    return 1;
#else
    try {
        return RunGame(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "Quildor: stopped by an error: " << e.what() << '\n';
        return 2;
    }
#endif
}
