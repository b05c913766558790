#include "engine/core/SettingsStore.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace Quildor::Engine {
namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "quildor-settings-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    static std::string ReadFile(const std::filesystem::path& file) {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path root;
};

TEST_F(SettingsStoreTest, ValuesSurviveASaveAndAReload) {
    const std::filesystem::path folder = root / "nested" / "quildor";
    {
        SettingsStore store(folder);
        store.SetString("server", "ws://127.0.0.1:5080/play");
        store.SetInt("practiceLevel", 3);
        store.SetInt("practiceLosses", -2);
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
    for (const auto& entry : std::filesystem::directory_iterator(root))
        names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"settings.json"});
}

TEST_F(SettingsStoreTest, AnUnreadableFileIsSetAsideAndKept) {
    {
        std::ofstream out(root / "settings.json");
        out << "{\"server\": \"ws://x/play\", oops";
    }
    std::vector<std::string> lines;
    auto previous = SetLogSink([&](std::string_view line) { lines.emplace_back(line); });
    SettingsStore store(root);
    SetLogSink(previous);

    EXPECT_FALSE(store.HasKey("server"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("Quildor settings: "));
    store.SetInt("practiceLevel", 1);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadFile(root / "settings.json.bad"), "{\"server\": \"ws://x/play\", oops");
}

TEST_F(SettingsStoreTest, ValuesOfOtherKindsAreSkippedAndTheRestKept) {
    {
        std::ofstream out(root / "settings.json");
        out << R"({"a": "text", "b": 12, "c": 1.5, "d": [1], "e": 99999999999, "f": true})";
    }
    std::vector<std::string> lines;
    auto previous = SetLogSink([&](std::string_view line) { lines.emplace_back(line); });
    SettingsStore store(root);
    SetLogSink(previous);
    EXPECT_EQ(store.GetString("a"), "text");
    EXPECT_EQ(store.GetInt("b"), 12);
    for (const char* key : {"c", "d", "e", "f"}) EXPECT_FALSE(store.HasKey(key)) << key;
    EXPECT_EQ(lines.size(), 4u);
}

TEST_F(SettingsStoreTest, SaveReportsAFolderThatCannotBeMade) {
    {
        std::ofstream out(root / "blocker");
        out << "a file where the folder should be";
    }
    std::vector<std::string> lines;
    auto previous = SetLogSink([&](std::string_view line) { lines.emplace_back(line); });
    SettingsStore store(root / "blocker" / "quildor");
    store.SetInt("x", 1);
    EXPECT_FALSE(store.Save());
    SetLogSink(previous);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("Quildor settings: "));
}

TEST_F(SettingsStoreTest, DefaultFolderFollowsXdgConfigHome) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string keep = saved ? saved : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/xdg-config", 1);
    EXPECT_EQ(SettingsStore::DefaultFolder(), std::filesystem::path("/tmp/xdg-config/quildor"));
    // A relative value is not a valid base directory and is ignored.
    ::setenv("XDG_CONFIG_HOME", "relative", 1);
    EXPECT_EQ(SettingsStore::DefaultFolder().filename(), "quildor");
    EXPECT_EQ(SettingsStore::DefaultFolder().parent_path().filename(), ".config");
    if (saved) {
        ::setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

} // namespace
} // namespace Quildor::Engine
