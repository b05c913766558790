/*
 * Checks which addresses may be opened, then starts a real program to see what reaches it. The
 * first part needs no process: it compares the plain check with a recording opener. The second
 * writes a small shell script into a temporary folder and passes it to the system opener as its
 * program. The script runs on its own, so a test has to wait for its output file or, for a
 * refusal, give a wrongly started one time to appear.
 */
#include "engine/core/UrlOpener.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"
#include "tests/support/RecordingUrlOpener.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

namespace Quildor::Engine {
namespace {

using Testing::RecordingUrlOpener;

TEST(UrlOpenerTest, OnlyWebAddressesWithAHostAreOpenable) {
    struct Case {
        const char* url;
        bool openable;
    };
    // The scheme matches in any letter case, a host must follow it, and spaces or line breaks are
    // refused. The row with the leading dash contains a web address but does not start with one; a
    // program could read it as an option.
    const Case cases[] = {
        {"http://127.0.0.1:5080/link.html?code=AB%20CD", true},
        {"https://pay.example/checkout/1", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/", false},
        {"-a http://x", false},
        {"http://", false},
        {"http:///path", false},
        {"https://example.org/a b", false},
        {"https://example.org/\nx", false},
        {"", false},
    };
    RecordingUrlOpener recorder;
    for (const Case& c : cases) {
        EXPECT_EQ(IsOpenableUrl(c.url), c.openable) << c.url;
        EXPECT_EQ(recorder.Open(c.url), c.openable) << c.url;
    }
    // Exactly the three openable rows: a refused address is not recorded.
    EXPECT_EQ(recorder.Opened.size(), 3u);
}

class SystemUrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A stand-in for the desktop's opener: writes its arguments, one a line, to a file.
        script = root / "fake-open";
        std::ofstream out(script);
        // The script writes to args.tmp and then renames it, so args appears complete. Written
        // directly, it could be found and read half full.
        out << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << (root / "args").string()
            << ".tmp\"\nmv \"" << (root / "args").string() << ".tmp\" \"" << (root / "args").string()
            << "\"\n";
        // Closed before use, so the text is flushed and Linux does not refuse to run a file that
        // is still open for writing.
        out.close();
        ::chmod(script.c_str(), 0700);
    }
    // Looks every 10 ms for up to 5 seconds. On a timeout the file is absent and the result is
    // empty, so the caller's comparison fails instead of hanging.
    std::string WaitForArgs() {
        Testing::WaitUntil([&] { return std::filesystem::exists(root / "args"); }, std::chrono::seconds(5),
                           std::chrono::milliseconds(10));
        std::ifstream in(root / "args");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    Testing::TempFolder temp{"quildor-opener"};
    const std::filesystem::path root = temp.Path();
    std::filesystem::path script;
};

TEST_F(SystemUrlOpenerTest, TheAddressReachesTheProgramAsOneUntouchedArgument) {
    SystemUrlOpener opener(script.string());
    // Characters a shell would act on pass through as they are.
    const std::string url = "https://example.org/pay?a=1&b=$(touch%20x);echo`id`|x";
    ASSERT_TRUE(opener.Open(url));
    // One line for each argument, so an address split in two would show an extra line break.
    EXPECT_EQ(WaitForArgs(), url + "\n");
    EXPECT_FALSE(std::filesystem::exists(root / "x"));
}

TEST_F(SystemUrlOpenerTest, RefusedAddressesStartNothing) {
    std::vector<std::string> lines;
    {
        Testing::LogCapture log;
        SystemUrlOpener opener(script.string());
        EXPECT_FALSE(opener.Open("file:///etc/passwd"));
        // A program that cannot be started must be known by the time Open returns, since the
        // result is false.
        SystemUrlOpener missing((root / "no-such-program").string());
        EXPECT_FALSE(missing.Open("https://example.org/"));
        lines = log.Lines();
    }
    // A script started by mistake would need a moment to write its file; checking at once could
    // miss it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(std::filesystem::exists(root / "args"));
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) EXPECT_TRUE(line.starts_with("Quildor browser: ")) << line;
}

} // namespace
} // namespace Quildor::Engine
