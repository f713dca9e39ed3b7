// links_test.cpp -- the browser opener gets the address as one argument, never through a shell.
#include "platform/links.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

// A fake xdg-open placed first on PATH records exactly what the opener receives.
TEST(Links, AddressReachesXdgOpenVerbatimAndTheChildIsReaped) {
    fs::path dir = fs::temp_directory_path() / ("zub_links_" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::path fake = dir / "xdg-open";
    {
        std::ofstream f(fake);
        // The script writes the argument count and its first argument joined by '|', so a single
        // intact argument reads "1|" followed by the address.
        f << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" << (dir / "args").string() << "\"\n";
    }
    // owner_all gives read, write and execute to the owner, so the script can be run.
    fs::permissions(fake, fs::perms::owner_all);
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

    // The address holds a space, ';', quotes, '&' and $(...). Passed through a shell, it would be
    // split into more arguments and the touch would create pwned.
    std::string url = "https://example.org/a b?x=1;touch '" + (dir / "pwned").string() + "'&$(id)";
    ASSERT_TRUE(OpenLink(url));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // This polls every 10 ms, for up to 10 seconds, until ReapLinkProcesses reports no child still
    // running.
    while (ReapLinkProcesses() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ReapLinkProcesses(), 0);
    std::ifstream in(dir / "args");
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "1|" + url);
    EXPECT_FALSE(fs::exists(dir / "pwned"));

    // With only the test folder on PATH and the fake removed, no opener can be found, so OpenLink
    // must report failure.
    setenv("PATH", dir.string().c_str(), 1);
    fs::remove(fake);
    EXPECT_FALSE(OpenLink("https://example.org/"));
    setenv("PATH", oldPath.c_str(), 1);
    fs::remove_all(dir);
}
