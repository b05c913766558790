/*
 * Writes settings through one store and reads them back through another, or plants a file by hand
 * and looks at what a new store makes of it. A store reads its file when constructed and touches
 * the disk again at Save, so the tests set up the folder and the log capture before they make the
 * store. Every test works under its own temporary folder.
 */
#include "engine/core/SettingsStore.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/EnvVarGuard.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace Quildor::Engine {
namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    // Reads the whole file as it stands. A file that cannot be opened gives an empty string, so a
    // missing file shows up as a failed comparison.
    static std::string ReadFile(const std::filesystem::path& file) {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Must stay above root, which is initialised from it: members are built in the order they are
    // declared.
    Testing::TempFolder temp{"quildor-settings"};
    const std::filesystem::path root = temp.Path();
};

TEST_F(SettingsStoreTest, ValuesSurviveASaveAndAReload) {
    // Neither level exists yet, so Save has to create both.
    const std::filesystem::path folder = root / "nested" / "quildor";
    {
        // The inner scope ends this store before the second is made, so the values below can only
        // have come from disk.
        SettingsStore store(folder);
        store.SetString("server", "ws://127.0.0.1:5080/play");
        store.SetInt("practiceLevel", 3);
        store.SetInt("practiceLosses", -2);
        // The key itself contains colons and slashes, which must not be taken for structure.
        store.SetString("acct:http://h:1:id", "acc-7");
        store.SetString("gone", "x");
        store.Delete("gone");
        ASSERT_TRUE(store.Save());
    }
    SettingsStore reloaded(folder);
    EXPECT_EQ(reloaded.GetString("server"), "ws://127.0.0.1:5080/play");
    EXPECT_EQ(reloaded.GetInt("practiceLevel"), 3);
    EXPECT_EQ(reloaded.GetInt("practiceLosses"), -2);
    EXPECT_EQ(reloaded.GetString("acct:http://h:1:id"), "acc-7");
    EXPECT_FALSE(reloaded.HasKey("gone"));
}

TEST_F(SettingsStoreTest, DefaultsAnswerForMissingKeysAndForTheOtherKind) {
    SettingsStore store(root);
    store.SetString("captain", "oni");
    store.SetInt("level", 4);
    EXPECT_EQ(store.GetString("missing", "kitsune"), "kitsune");
    EXPECT_EQ(store.GetInt("missing", 9), 9);
    // The key exists but holds a string, so the integer default answers: 5, not 0 and not an
    // error.
    EXPECT_EQ(store.GetInt("captain", 5), 5);
    EXPECT_EQ(store.GetString("level", "none"), "none");
    store.SetInt("captain", 1); // a key takes the kind of its last value
    EXPECT_EQ(store.GetInt("captain"), 1);
    EXPECT_EQ(store.GetString("captain", "?"), "?");
}

TEST_F(SettingsStoreTest, NothingIsWrittenBeforeSave) {
    SettingsStore store(root);
    store.SetString("server", "x");
    EXPECT_FALSE(std::filesystem::exists(store.File()));
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(std::filesystem::exists(store.File()));
    // No temporary file is left beside it.
    std::vector<std::string> names;
    // The listing must hold exactly one name, so a leftover under any other name fails the
    // comparison.
    for (const auto& entry : std::filesystem::directory_iterator(root))
        names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"settings.json"});
}

TEST_F(SettingsStoreTest, AnUnreadableFileIsSetAsideAndKept) {
    {
        std::ofstream out(root / "settings.json");
        // The first pair is well formed and the text breaks only after it. The server key must
        // still be absent below: a broken file gives no values, not the part before the error.
        out << "{\"server\": \"ws://x/play\", oops";
    }
    // The capture has to exist before the store, because the complaint is logged during
    // construction.
    Testing::LogCapture log;
    SettingsStore store(root);
    const std::vector<std::string> lines = log.Lines();

    EXPECT_FALSE(store.HasKey("server"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("Quildor settings: "));
    store.SetInt("practiceLevel", 1);
    ASSERT_TRUE(store.Save());
    // Saving wrote a new settings.json, and the broken text must still be there under the .bad
    // name, byte for byte.
    EXPECT_EQ(ReadFile(root / "settings.json.bad"), "{\"server\": \"ws://x/play\", oops");
}

TEST_F(SettingsStoreTest, ValuesOfOtherKindsAreSkippedAndTheRestKept) {
    {
        std::ofstream out(root / "settings.json");
        // Only strings and integers that fit are kept. 1.5 has a fraction, and 99999999999 is
        // above 2147483647, the largest 32-bit int. Four of the six keys are dropped, with one log
        // line for each.
        out << R"({"a": "text", "b": 12, "c": 1.5, "d": [1], "e": 99999999999, "f": true})";
    }
    Testing::LogCapture log;
    SettingsStore store(root);
    const std::vector<std::string> lines = log.Lines();
    EXPECT_EQ(store.GetString("a"), "text");
    EXPECT_EQ(store.GetInt("b"), 12);
    for (const char* key : {"c", "d", "e", "f"}) EXPECT_FALSE(store.HasKey(key)) << key;
    EXPECT_EQ(lines.size(), 4u);
}

TEST_F(SettingsStoreTest, SaveReportsAFolderThatCannotBeMade) {
    {
        // A regular file in the path stops folder creation whatever rights the user has, which a
        // permission bit would not do for root.
        std::ofstream out(root / "blocker");
        out << "a file where the folder should be";
    }
    Testing::LogCapture log;
    SettingsStore store(root / "blocker" / "quildor");
    store.SetInt("x", 1);
    EXPECT_FALSE(store.Save());
    const std::vector<std::string> lines = log.Lines();
    // One line covers both steps: construction and the failed Save together must not complain
    // twice.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("Quildor settings: "));
}

TEST_F(SettingsStoreTest, DefaultFolderFollowsXdgConfigHome) {
    const std::filesystem::path config = root / "xdg-config";
    {
        Testing::EnvVarGuard env("XDG_CONFIG_HOME", config.string());
        EXPECT_EQ(SettingsStore::DefaultFolder(), config / "quildor");
    }
    // A relative value is not a valid base directory and is ignored.
    Testing::EnvVarGuard env("XDG_CONFIG_HOME", "relative");
    // Only the last two parts are compared, since what lies above .config depends on the machine.
    EXPECT_EQ(SettingsStore::DefaultFolder().filename(), "quildor");
    EXPECT_EQ(SettingsStore::DefaultFolder().parent_path().filename(), ".config");
}

} // namespace
} // namespace Quildor::Engine
