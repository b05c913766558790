/*
 * Checks which server address ArenaGame uses by default, which addresses it accepts and which
 * device models count as emulators. The default comes from the text resource "server", supplied
 * here by a RecordingAssetLoader, and is kept in state shared by the whole process after its first
 * use. ForgetDefaultServer must therefore run between tests and before a different resource can
 * take effect.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "director/ArenaGame.h"
#include "tests/support/RecordingAssetLoader.h"

namespace Quildor::Testing {
namespace {

using Arena::ArenaGame;

class ServerChoice : public ::testing::Test {
protected:
    // Clears what an earlier test in the process may have left; the destructor does the same for
    // the tests that follow.
    ServerChoice() { ArenaGame::ForgetDefaultServer(); }
    ~ServerChoice() override { ArenaGame::ForgetDefaultServer(); }

    RecordingAssetLoader With(std::optional<std::string> text) {
        RecordingAssetLoader loader;
        // Without a value there is no "server" entry at all, which is a different case from an
        // entry with empty text.
        if (text) loader.Texts["server"] = *text;
        return loader;
    }
};

TEST_F(ServerChoice, DefaultIsTheTrimmedResourceElseLoopbackAndIsRemembered) {
    struct Row {
        std::optional<std::string> Resource;
        std::string Default;
        bool Public;
    };
    const std::vector<Row> rows = {
        {std::nullopt, "ws://127.0.0.1:5080/play", false},
        {"", "ws://127.0.0.1:5080/play", false},
        {" \n\t ", "ws://127.0.0.1:5080/play", false},
        {"  ws://10.0.0.2:5080/play\n", "ws://10.0.0.2:5080/play", false},
        {"wss://play.example.org/play\r\n", "wss://play.example.org/play", true},
        // Only the scheme's exact lower-case spelling makes a public build.
        {"WSS://play.example.org/play", "WSS://play.example.org/play", false},
    };
    for (const Row& r : rows) {
        // Without this, every row after the first would get the first row's address.
        ArenaGame::ForgetDefaultServer();
        RecordingAssetLoader loader = With(r.Resource);
        EXPECT_EQ(ArenaGame::DefaultServer(loader), r.Default);
        EXPECT_EQ(ArenaGame::PublicBuild(loader), r.Public) << r.Default;
    }
    // Remembered for the program's life: another resource later changes nothing.
    ArenaGame::ForgetDefaultServer();
    RecordingAssetLoader first = With("ws://first:1/play");
    RecordingAssetLoader second = With("wss://second/play");
    EXPECT_EQ(ArenaGame::DefaultServer(first), "ws://first:1/play");
    EXPECT_EQ(ArenaGame::DefaultServer(second), "ws://first:1/play");
    // The second resource alone would make a public build, but the remembered ws address decides.
    EXPECT_FALSE(ArenaGame::PublicBuild(second));
}

TEST_F(ServerChoice, APublicBuildAllowsOnlyItsOwnSecureHostAtPlay) {
    // With no resource the default is a ws address, so this is not a public build and even text
    // that is no address is accepted.
    RecordingAssetLoader developer = With(std::nullopt);
    for (const char* any : {"ws://anything:1/x", "not an address", "", "wss://other/play"})
        EXPECT_TRUE(ArenaGame::Allowed(developer, any)) << any;

    ArenaGame::ForgetDefaultServer();
    RecordingAssetLoader pub = With("wss://play.example.org:443/play");
    struct Row {
        const char* Url;
        bool Allowed;
    };
    // The port is not compared: the resource has 443, yet 9443 and no port both pass. The host
    // must match as a whole but in either case, so a longer name starting with it fails. The path
    // must be exactly /play, while a query after it is ignored.
    const std::vector<Row> rows = {
        {"wss://play.example.org/play", true},
        {"wss://play.example.org:9443/play", true},
        {"wss://PLAY.Example.org/play", true},
        {"wss://play.example.org/play?x=1", true},
        {"ws://play.example.org/play", false},
        {"wss://evil.example.org/play", false},
        {"wss://play.example.org.evil/play", false},
        {"wss://play.example.org/", false},
        {"wss://play.example.org/play/", false},
        {"wss://play.example.org", false},
        {"play.example.org/play", false},
        {"", false},
    };
    for (const Row& r : rows) EXPECT_EQ(ArenaGame::Allowed(pub, r.Url), r.Allowed) << r.Url;
}

TEST_F(ServerChoice, EmulatorsAreNamedByTheirModel) {
    struct Row {
        const char* Model;
        bool Emulator;
    };
    // Upper and lower case matter: "Pixel Emulator" counts, "emulator" and "SDK_GPHONE" do not.
    const std::vector<Row> rows = {
        {"sdk_gphone64_x86_64", true},
        {"Android SDK built for x86", true},
        {"Pixel Emulator", true},
        {"", false},
        {"Pixel 7", false},
        {"emulator", false},
        {"SDK_GPHONE", false},
    };
    for (const Row& r : rows) EXPECT_EQ(ArenaGame::IsEmulator(r.Model), r.Emulator) << r.Model;
}

} // namespace
} // namespace Quildor::Testing
