#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/SettingsStore.h"
#include "meta/MetaApi.h"
#include "sim/Cards.h"
#include "sim/MatchRunner.h"
#include "tests/director/DirectorFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/MetaService.h"

namespace Quildor::Testing {
namespace {

using Arena::ArenaGame;

// The player's deck from the profile the service hands the director when it signs in at home:
// used when it is eight cards the game can deal, else the default deck, with a line saying why
// when a card is the trouble.
TEST(DirectorDeck, AProfileDeckIsUsedOnlyWhenItIsEightCardsOfTheTable) {
    const std::string defaultDeck =
        R"(["fox-fire","oni-brute","kappa","tengu","lantern-ghost","umbrella","drummer","healer"])";
    const std::vector<std::string_view> good = {"kitsune", "nue",    "kappa", "tengu",
                                                "oni",     "hanabi", "kaze",  "yatai"};
    struct Row {
        std::string Deck;
        bool Used;
        std::string Logged;
    };
    const std::vector<Row> rows = {
        {R"(["kitsune","nue","kappa","tengu","oni","hanabi","kaze","yatai"])", true, ""},
        {R"(["kitsune","nue","kappa","tengu","oni","hanabi","kaze"])", false, ""},
        {defaultDeck, false,
         "Quildor arena: the profile's deck is unusable (No card called fox-fire); playing the default deck"},
        {R"(["kitsune","nue","kappa","tengu","oni","hanabi","kaze","gashadokuro-skull"])", false,
         "Quildor arena: the profile's deck holds gashadokuro-skull, which cannot be in a deck; playing the "
         "default deck"},
    };
    for (const Row& r : rows) {
        MetaService service;
        std::string profile = MetaService::DefaultProfile();
        profile.replace(profile.find(defaultDeck), defaultDeck.size(), r.Deck);
        service.Reply("POST /api/guest",
                      {.Status = 200,
                       .Body = R"({"id":"guest-1","secret":"s","profile":)" + profile + "}",
                       .ContentType = "application/json",
                       .DelayMs = 0});
        LoopbackServer server;
        server.SetHttpHandler(service.Handler());
        TempFolder home;
        {
            Engine::SettingsStore settings(home.Path() / "config");
            settings.SetString("server", server.PlayUrl());
            ASSERT_TRUE(settings.Save());
        }
        LogCapture log;
        DirectorRun run({.Home = home.Path()});
        ASSERT_TRUE(run.FramesWhileWaiting([&] { return run.Game().Meta()->Profile().has_value(); }))
            << r.Deck;
        const std::vector<int> expected =
            Sim::MatchRunner::Deck(r.Used ? good
                                          : std::vector<std::string_view>(ArenaGame::PlayerDeck.begin(),
                                                                          ArenaGame::PlayerDeck.end()));
        EXPECT_EQ(run.Game().MyDeck(), expected) << r.Deck;
        if (!r.Logged.empty()) {
            EXPECT_TRUE(log.Contains(r.Logged)) << r.Deck;
        }
        // A practice match deals it without a throw.
        run.Game().NewPractice(4);
        std::vector<int> dealt(run.Match().Players[0].Deck.begin(), run.Match().Players[0].Deck.end());
        EXPECT_EQ(dealt, expected) << r.Deck;
    }
}

// A think still running on a worker when a new match replaces the old one keeps its own bot and
// copy of the match to its end, and hands back nothing the new match uses.
// Spell faces without painted art show the effect of the spell from the unit registry, each its
// own: here on its own cell of a 2 by 2 sheet.
TEST(DirectorDeck, SpellFacesShowTheirOwnEffectFromTheRegistry) {
    const std::string registry = R"({"unitIds": [], "sheets": {"fx": {"texture": "Ui/fx", "cell": [16, 16],
                                      "pivot": [0.5, 0.5], "pixelsPerUnit": 32}},
        "effects": [{"name": "hanabi-burst", "sheet": "fx", "cell": 0},
                    {"name": "whirlwind", "sheet": "fx", "cell": 1},
                    {"name": "hitodama", "sheet": "fx", "cell": 2},
                    {"name": "firework-shell", "sheet": "fx", "cell": 3}]})";
    DirectorRun run({.UiPictures = {"fx"}, .Files = {{"UnitRegistry", registry}}});
    const struct {
        const char* spell;
        Engine::Rect cell;
    } table[] = {
        {"hanabi", {0, 16, 16, 16}},
        {"kaze", {16, 16, 16, 16}},
        {"hitodama", {0, 0, 16, 16}},
        {"uchiage", {16, 0, 16, 16}},
    };
    for (const auto& row : table) {
        const Engine::SpritePtr art = run.Game().CardArt(Sim::Cards::IndexOf(row.spell));
        ASSERT_TRUE(art) << row.spell;
        EXPECT_EQ(art->TexelRect(), row.cell) << row.spell;
    }
}

TEST(DirectorDeck, AThinkDroppedByANewMatchRunsOnWithWhatItOwns) {
    DirectorRun run({.Step = 0.05, .PoolThreads = 1});
    run.Host().SetTimeScale(4);
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        run.Settings().SetInt("practiceLevel", 2);
        run.Game().NewPractice(seed);
        run.FramesUntil([&] { return run.Game().Steps().botTask.Valid(); }, 2000);
        EXPECT_TRUE(run.Game().Steps().botTask.Valid()) << seed;
    }
    // The last match plays on with its own bot's answers.
    const auto bot = run.Game().Mode().bot;
    run.Frames(100);
    EXPECT_EQ(run.Game().Mode().bot, bot);
    EXPECT_GT(run.Match().Tick, 0);
}

} // namespace
} // namespace Quildor::Testing
