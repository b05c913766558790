#include <SDL.h>
#include <gtest/gtest.h>

#include "tests/director/DirectorFixture.h"
#include "tests/support/HomeTestAccess.h"

namespace Quildor::Testing {
namespace {

// Escape steps back through the home screens; on the first tab it ends the game.
TEST(DirectorBackKey, StepsBackThroughTheHomeScreensThenQuits) {
    DirectorRun run({.Step = 0.05, .Windowed = true});
    const auto escape = [] {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_ESCAPE;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    };
    run.Frame();
    HomeTestAccess::ShowTab(run.Home(), 2);
    escape();
    EXPECT_TRUE(run.Frame());
    EXPECT_EQ(HomeTestAccess::Tab(run.Home()), 0);
    escape();
    EXPECT_FALSE(run.Frame());
    EXPECT_EQ(run.Host().ExitCode(), 0);
}

} // namespace
} // namespace Quildor::Testing
