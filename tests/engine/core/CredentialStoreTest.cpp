/*
 * Runs a credential store on real files in a temporary folder and checks the stored values, the
 * permission bits and the log. Opening a second store on the same folder is how a test proves that
 * something reached the disk and not just the first store's memory. The failure tests check that a
 * store stays usable when its file cannot be written or parsed, and that secrets stay out of the
 * log.
 */
#include "engine/core/CredentialStore.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/EnvVarGuard.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace Quildor::Engine {
namespace {

class CredentialStoreTest : public ::testing::Test {
protected:
    // Keeps the nine permission bits and drops the file type. It uses EXPECT because ASSERT cannot
    // be used in a function that returns a value.
    static unsigned Mode(const std::filesystem::path& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return info.st_mode & 0777;
    }

    // Must stay above root, which is initialised from it; members are built in the order they are
    // declared.
    Testing::TempFolder temp{"quildor-credentials"};
    const std::filesystem::path root = temp.Path();
    Testing::LogCapture log;
};

TEST_F(CredentialStoreTest, SecretsAreKeptPrivatelyUnderTheirNames) {
    const std::filesystem::path folder = root / "state" / "quildor";
    // Slashes and colons would matter in a path, so this name shows that names are not turned into
    // file names.
    const std::string name = "acct:http://127.0.0.1:5080:secret";
    {
        // The scope ends this store before the file is examined and loaded again.
        CredentialStore store(folder);
        EXPECT_FALSE(store.Read(name));
        ASSERT_TRUE(store.Store(name, "s3cr3t-value"));
        ASSERT_TRUE(store.Store("acct:https://other:443:secret", "second"));
    }
    EXPECT_EQ(Mode(folder / "credentials.json"), 0600u);
    EXPECT_EQ(Mode(folder), 0700u);
    // The name stays inside the file: the folder holds one file whatever the names are.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"credentials.json"});

    CredentialStore reloaded(folder);
    EXPECT_EQ(reloaded.Read(name), "s3cr3t-value");
    EXPECT_EQ(reloaded.Read("acct:https://other:443:secret"), "second");
    ASSERT_TRUE(reloaded.Delete(name));
    // A fresh store reads the file again, so the deletion must have been written, and it must have
    // left the other entry alone.
    EXPECT_FALSE(CredentialStore(folder).Read(name));
    EXPECT_EQ(CredentialStore(folder).Read("acct:https://other:443:secret"), "second");
    for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
}

TEST_F(CredentialStoreTest, TheModeHoldsWhateverTheUmask) {
    // With a umask of 0 no bits are taken away, so 0600 has to come from the store itself. The
    // umask belongs to the whole process and is put back before the first ASSERT, which could
    // leave the test early.
    const mode_t old = ::umask(0);
    CredentialStore store(root);
    const Engine::Result<> stored = store.Store("n", "v");
    ::umask(old);
    ASSERT_TRUE(stored) << stored.Error();
    EXPECT_EQ(Mode(store.File()), 0600u);
}

TEST_F(CredentialStoreTest, AFileOrFolderOthersCanReachIsMadePrivate) {
    struct Case {
        const char* name;
        unsigned folderMode;
        std::optional<unsigned> fileMode; // nothing: no file yet
        // One line for the folder and one for the file, each only when its mode had to be
        // tightened; "both open" therefore gives two.
        std::size_t logLines;
    };
    const Case cases[] = {
        {"file readable by others", 0700, 0644u, 1},
        {"folder listable by others", 0755, 0600u, 1},
        {"both open", 0775, 0666u, 2},
        {"open folder, no file yet", 0755, std::nullopt, 1},
        {"both private", 0700, 0600u, 0},
    };
    for (const Case& c : cases) {
        log.Clear();
        const std::filesystem::path folder = root / c.name;
        // The modes are set with chmod afterwards, because those of newly created files and
        // folders depend on the umask.
        std::filesystem::create_directory(folder);
        if (c.fileMode) {
            std::ofstream(folder / "credentials.json") << R"({"n": "v"})";
            ::chmod((folder / "credentials.json").c_str(), *c.fileMode);
        }
        ::chmod(folder.c_str(), c.folderMode);

        CredentialStore store(folder);
        // Tightening the modes must not cost the contents: a value that was there can still be
        // read.
        EXPECT_EQ(store.Read("n").has_value(), c.fileMode.has_value()) << c.name;
        EXPECT_EQ(Mode(folder), 0700u) << c.name;
        if (c.fileMode) {
            EXPECT_EQ(Mode(folder / "credentials.json"), 0600u) << c.name;
        }
        EXPECT_EQ(log.Lines().size(), c.logLines) << c.name;
        for (const std::string& line : log.Lines())
            EXPECT_TRUE(line.starts_with("Quildor credentials: ")) << line;
    }
}

TEST_F(CredentialStoreTest, FailuresAreLoggedWithoutTheSecret) {
    {
        // A plain file where a folder is needed makes creating the store's folder fail whatever
        // the user's rights are.
        std::ofstream out(root / "blocker");
        out << "x";
    }
    CredentialStore store(root / "blocker" / "quildor");
    EXPECT_FALSE(store.Store("acct:x:secret", "hunter2-secret"));
    EXPECT_EQ(store.Read("acct:x:secret"), "hunter2-secret"); // kept in memory for this run
    ASSERT_FALSE(log.Lines().empty());
    for (const std::string& line : log.Lines()) {
        EXPECT_TRUE(line.starts_with("Quildor credentials: ")) << line;
        EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
    }
}

TEST_F(CredentialStoreTest, AnUnreadableFileIsSetAside) {
    {
        std::ofstream out(root / "credentials.json");
        out << "garbage";
    }
    CredentialStore store(root);
    EXPECT_FALSE(store.Read("n"));
    // The bad file is renamed and not deleted, which keeps its contents and frees the name for the
    // store to write below.
    EXPECT_TRUE(std::filesystem::exists(root / "credentials.json.bad"));
    ASSERT_TRUE(store.Store("n", "v"));
    EXPECT_EQ(CredentialStore(root).Read("n"), "v");
}

TEST_F(CredentialStoreTest, DefaultFolderFollowsXdgStateHome) {
    const std::filesystem::path state = root / "xdg-state";
    {
        // The guard's scope ends before the next one starts, so the two changes to the variable do
        // not overlap.
        Testing::EnvVarGuard env("XDG_STATE_HOME", state.string());
        EXPECT_EQ(CredentialStore::DefaultFolder(), state / "quildor");
    }
    Testing::EnvVarGuard env("XDG_STATE_HOME", std::nullopt);
    // Without the variable the folder falls back to one under HOME; comparing the parent leaves
    // its last part unchecked.
    EXPECT_EQ(CredentialStore::DefaultFolder().parent_path(),
              std::filesystem::path(std::getenv("HOME")) / ".local/state");
}

} // namespace
} // namespace Quildor::Engine
