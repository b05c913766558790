/*
 * Puts the practice ladder of ArenaGame through its rules on a SettingsStore in a temporary
 * folder. One test feeds a table of level, loss count and outcome to PracticeResult, then reads
 * the result from the same store and from a second one opened on the folder. The other stores
 * levels outside 0 to 2 and expects them clamped when read, when written and when a win climbs
 * from them.
 */
#include <vector>

#include <gtest/gtest.h>

#include "director/ArenaGame.h"
#include "engine/core/SettingsStore.h"
#include "tests/support/TempFolder.h"

namespace Quildor::Testing {
namespace {

using Arena::ArenaGame;

TEST(Ladder, WinsClimbSecondLossesDropDrawsChangeNothing) {
    struct Row {
        int Level, Losses;
        bool Won, Lost;
        int NewLevel, NewLosses;
    };
    // At level 1 a first loss only raises the count to 1; a second drops to level 0 and clears the
    // count. A win clears it too, even at level 2, where there is nothing left to climb.
    const std::vector<Row> rows = {
        {1, 0, false, true, 1, 1},  {1, 1, false, true, 0, 0},  {1, 1, true, false, 2, 0},
        {2, 0, true, false, 2, 0},  {0, 1, false, true, 0, 0},  {0, 0, true, false, 1, 0},
        {2, 1, false, false, 2, 1}, {1, 0, false, false, 1, 0},
    };
    for (const Row& r : rows) {
        TempFolder folder;
        Engine::SettingsStore settings(folder.Path());
        settings.SetInt("practiceLevel", r.Level);
        settings.SetInt("practiceLosses", r.Losses);
        ArenaGame::PracticeResult(settings, r.Won, r.Lost);
        // Saved: a fresh store of the folder reads the same.
        Engine::SettingsStore again(folder.Path());
        EXPECT_EQ(ArenaGame::PracticeLevel(settings), r.NewLevel) << r.Level << r.Losses << r.Won << r.Lost;
        EXPECT_EQ(settings.GetInt("practiceLosses"), r.NewLosses) << r.Level << r.Losses << r.Won << r.Lost;
        // After a draw nothing is required to have reached the folder, so the second store is not
        // compared.
        if (r.Won || r.Lost) {
            EXPECT_EQ(again.GetInt("practiceLevel"), r.NewLevel);
            EXPECT_EQ(again.GetInt("practiceLosses"), r.NewLosses);
        }
    }
}

TEST(Ladder, StoredLevelsAreReadAndWrittenClamped) {
    TempFolder folder;
    Engine::SettingsStore settings(folder.Path());
    EXPECT_EQ(ArenaGame::PracticeLevel(settings), 0);
    for (const auto& [stored, read] : std::vector<std::pair<int, int>>{{7, 2}, {-3, 0}, {1, 1}, {2, 2}}) {
        settings.SetInt("practiceLevel", stored);
        EXPECT_EQ(ArenaGame::PracticeLevel(settings), read) << stored;
    }
    ArenaGame::SetPracticeLevel(settings, 9);
    EXPECT_EQ(Engine::SettingsStore(folder.Path()).GetInt("practiceLevel"), 2);
    // A win at an out-of-range stored level climbs from its clamped value.
    settings.SetInt("practiceLevel", -5);
    // The stored -5 counts as 0 and the win makes it 1; adding to the raw value would give -4.
    ArenaGame::PracticeResult(settings, true, false);
    EXPECT_EQ(settings.GetInt("practiceLevel"), 1);
}

} // namespace
} // namespace Quildor::Testing
