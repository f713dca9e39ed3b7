// entry_test.cpp -- crashes inside the start-up phases are logged and the sequence goes on.
#include "app/entry.h"
#include "support/support.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace {

// The pointer and the divisor are volatile, so the compiler cannot see the null or the zero, and
// the faults happen at run time.
volatile int* volatile g_null = nullptr;
volatile int g_zero = 0;

// The undefined-behaviour sanitizer is off here so the null write and the division become real
// faults, not sanitizer reports.
__attribute__((no_sanitize("undefined"))) void DerefNull() { *g_null = 1; }
__attribute__((no_sanitize("undefined"))) void DivideByZero() {
    volatile int r = 7 / g_zero;  // not 1 / x, which compilers turn into a comparison
    (void)r;
}
void ThrowBadRead() { throw std::runtime_error("bad read"); }

}  // namespace

TEST(Entry, CrashInEveryPhaseIsLoggedAndTheSequenceGoesOn) {
    std::string dir = zubtest::MakeRunDir();
    ASSERT_FALSE(dir.empty());
    ASSERT_EQ(chdir(dir.c_str()), 0);  // log.txt and data\save land here
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "zub-no-such-driver", 1);

    // One crashing function per phase; the expected log shows each logged as an exception, the
    // next phase still reached, and an exit status of 0.
    EXPECT_EQ(RunEntry({DerefNull, DivideByZero, ThrowBadRead}), 0);

    std::vector<std::string> expected = {
        "SDL_Initに成功しました。",
        "Mix_OpenAudioに失敗しました。",
        "音楽無しです。",
        "例外:スレッドが適切なアクセス権を持たない仮想アドレスに対して、読み取りまたは書き込みを試みました。",
        "初期化完了",
        "例外:スレッドが整数値を 0 の整数除数で除算しようとしました。",
        "ゲーム完了",
        "例外:Unknown",
        "破棄完了",
        "アプリケーションをシャットダウンします。",
    };
    EXPECT_EQ(zubtest::ReadLogLines(dir), expected);
    std::string save;
    ASSERT_TRUE(zubtest::ReadBytes(dir + "/data/save", save));
    // The save is still written, as 24 zero bytes.
    EXPECT_EQ(save, std::string(24, '\0'));
    zubtest::RemoveRunDir(dir);
}
