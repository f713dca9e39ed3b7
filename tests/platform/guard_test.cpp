// guard_test.cpp -- faults inside a guard come back as exception codes and the program goes on.
#include "platform/guard.h"
#include "platform/fonts.h"

#include <gtest/gtest.h>
#include <cfenv>
#include <cmath>
#include <csignal>
#include <stdexcept>
#include <thread>

namespace {

// The values are volatile so the compiler cannot fold the division or the store at build time.
// g_after shows whether code after a fault still ran.
volatile int g_zero = 0;
volatile int* volatile g_null = nullptr;
volatile bool g_after = false;

// The sanitizers would report these faults themselves; the guard is what is tested.
__attribute__((no_sanitize("undefined"))) void DerefNull() {
    *g_null = 1;
    // This line is reached only if the guard failed to leave the phase at the fault.
    g_after = true;
}
__attribute__((no_sanitize("undefined"))) void DivideByZero() {
    volatile int r = 7 / g_zero;
    (void)r;
    g_after = true;
}
void ThrowBadRead() { throw std::runtime_error("bad read"); }
void FloatDivideTrapped() {
    // Unmasking the divide-by-zero trap makes the division raise SIGFPE instead of giving
    // infinity; the trap stays enabled until the caller's SetFloatingPointMode resets it.
    feenableexcept(FE_DIVBYZERO);
    volatile double zero = 0.0;
    volatile double r = 1.0 / zero;
    (void)r;
}
void Breakpoint() { raise(SIGTRAP); }
void Fine() { g_after = true; }
void Nested() {
    // The inner guard catches the null fault and returns. The division that follows runs outside
    // that guard but inside the outer one, so the outer call reports the integer-divide code.
    EXPECT_EQ(RunGuarded(DerefNull), 0xC0000005u);
    DivideByZero();  // reaches the outer guard
}
// Not a tail call: the frame is still needed after the recursion returns.
__attribute__((noinline)) int Recurse(long depth) {
    // A 4096-byte volatile buffer in each frame uses up the stack within a limited depth and keeps
    // the buffer from being removed.
    volatile char pad[4096];
    pad[0] = static_cast<char>(depth);
    if (depth > (1L << 40)) return 0;  // never: the stack runs out long before
    return Recurse(depth + 1) + pad[0];
}
void Overflow() { Recurse(0); }

}  // namespace

// Each row gives a fault, the code RunGuarded should return for it and the text ExceptionCodeName
// should give for that code.
TEST(Guard, ReportsEachFaultAndCarriesOn) {
    struct Case {
        const char* name;
        void (*phase)();
        uint32_t code;
        const char* text;
    } cases[] = {
        {"null", DerefNull, 0xC0000005,
         "スレッドが適切なアクセス権を持たない仮想アドレスに対して、読み取りまたは書き込みを試みました。"},
        {"int div", DivideByZero, 0xC0000094, "スレッドが整数値を 0 の整数除数で除算しようとしました。"},
        {"exception", ThrowBadRead, kCppExceptionCode, "Unknown"},
        {"float div", FloatDivideTrapped, 0xC000008E,
         "スレッドが浮動小数点値を 0 の浮動小数点除数で除算しようとしました。"},
        {"breakpoint", Breakpoint, 0x80000003, "ブレークポイントに到達しました。"},
        {"nested", Nested, 0xC0000094, "スレッドが整数値を 0 の整数除数で除算しようとしました。"},
        {"fine", Fine, 0, "Unknown"},
    };
    // Twice over: a guard that has jumped must leave the next one working.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            g_after = false;
            uint32_t code = RunGuarded(c.phase);
            // FloatDivideTrapped leaves the trap enabled, so the float mode is reset before the
            // next case; otherwise later float work would trap.
            SetFloatingPointMode();
            EXPECT_EQ(code, c.code) << c.name;
            EXPECT_STREQ(ExceptionCodeName(code), c.text) << c.name;
            // Only Fine returns 0, so g_after must be true there and false after every fault.
            EXPECT_EQ(g_after, c.code == 0) << c.name << ": the rest of the phase must be abandoned";
        }
    }
}

TEST(Guard, CatchesStackOverflowOnItsOwnStack) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reports stack overflow itself";
#endif
    // The overflow is reported with the same code as a SIGSEGV fault. The second call checks that
    // the guard still works after the stack ran out.
    EXPECT_EQ(RunGuarded(Overflow), 0xC0000005u);
    EXPECT_EQ(RunGuarded(DerefNull), 0xC0000005u);
}

TEST(Guard, OutsideAGuardAFaultStillKills) {
    // After one guarded call has installed the handlers, a fault outside any guard must still end
    // the process; EXPECT_DEATH runs it in a child.
    RunGuarded(Fine);  // handlers installed
    EXPECT_DEATH(DerefNull(), "");
}

TEST(Guard, AFaultOnAnotherThreadIsNotJumpedIntoTheGuardedOne) {
    // A fault on another thread, even during a guarded call, must kill the process instead of
    // jumping into this thread's guard.
    EXPECT_DEATH(RunGuarded([] { std::thread([] { DerefNull(); }).join(); }), "");
}

TEST(Guard, MapsSignalsToCodes) {
    struct Case {
        int sig, si;
        uint32_t code;
    } cases[] = {
        {SIGSEGV, SEGV_MAPERR, 0xC0000005}, {SIGSEGV, SEGV_ACCERR, 0xC0000005}, {SIGBUS, BUS_ADRALN, 0x80000002},
        {SIGBUS, BUS_ADRERR, 0xC0000005},   {SIGFPE, FPE_INTDIV, 0xC0000094},   {SIGFPE, FPE_INTOVF, 0xC0000095},
        {SIGFPE, FPE_FLTDIV, 0xC000008E},   {SIGFPE, FPE_FLTOVF, 0xC0000091},   {SIGFPE, FPE_FLTUND, 0xC0000093},
        {SIGFPE, FPE_FLTRES, 0xC000008F},   {SIGFPE, FPE_FLTINV, 0xC0000090},   {SIGFPE, FPE_FLTSUB, 0xC000008C},
        {SIGILL, ILL_PRVOPC, 0xC0000096},   {SIGILL, ILL_ILLOPC, 0xC000001D},   {SIGTRAP, TRAP_BRKPT, 0x80000003},
        {SIGTRAP, TRAP_TRACE, 0x80000004},
    };
    // The mapping uses both the signal and its si_code: SIGBUS with BUS_ADRERR gets the SIGSEGV
    // code, while BUS_ADRALN gets its own.
    for (const Case& c : cases) EXPECT_EQ(ExceptionCodeForSignal(c.sig, c.si), c.code) << c.sig << "/" << c.si;
    // A code can come from a signal and still have no name: the ILL_ILLOPC code gives "Unknown",
    // as does 0.
    EXPECT_STREQ(ExceptionCodeName(0xC000001D), "Unknown");
    EXPECT_STREQ(ExceptionCodeName(0), "Unknown");
    EXPECT_STREQ(ExceptionCodeName(0xC0000096),
                 "現在のマシンモードで許可されていない演算を行う命令をスレッドが実行しようとしました。");
    EXPECT_STREQ(ExceptionCodeName(0x80000004),
                 "トレーストラップなどの単一命令メカニズムから 1 つの命令の実行が通知されました。");
}

TEST(FloatingPoint, MasksEverythingAndRoundsToNearest) {
    fesetround(FE_UPWARD);
    feenableexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
    // Rounding and trap masks are set to the wrong values first, so the checks show that
    // SetFloatingPointMode resets both.
    SetFloatingPointMode();
    EXPECT_EQ(fegetround(), FE_TONEAREST);
    EXPECT_EQ(fegetexcept(), 0);
    volatile double zero = 0.0;
    // With every trap masked, 1/0 gives infinity and 0/0 gives NaN without a signal.
    EXPECT_TRUE(std::isinf(1.0 / zero));
    EXPECT_TRUE(std::isnan(zero / zero));
    volatile double third = 1.0 / 3.0;
    // Under round-to-nearest, 2.5 rounds to the even 2.0.
    EXPECT_EQ(std::nearbyint(2.5), 2.0);
    (void)third;
}

TEST(Fonts, RegistryKeepsOneFile) {
    // The registry starts empty, unregistering a different name leaves it as it is, and only the
    // matching name clears it.
    EXPECT_EQ(RegisteredFontFile(), "");
    RegisterFontFile("data\\mt_tare_small.ttf");
    UnregisterFontFile("data\\other.ttf");
    EXPECT_EQ(RegisteredFontFile(), "data\\mt_tare_small.ttf");
    UnregisterFontFile("data\\mt_tare_small.ttf");
    EXPECT_EQ(RegisteredFontFile(), "");
}
