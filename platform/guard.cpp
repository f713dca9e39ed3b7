// guard.cpp -- signal handlers that jump back out of a faulting phase, and the code-name table.
#include "platform/guard.h"

#include <sys/syscall.h>
#include <unistd.h>
#include <cfenv>
#include <csetjmp>
#include <csignal>
#include <cstdlib>
#include <exception>

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP};
struct sigaction g_previous[sizeof kSignals / sizeof kSignals[0]];

sigjmp_buf* volatile g_guard = nullptr;  // innermost active guard, null outside guards
volatile pid_t g_guardThread = 0;        // the thread that set it: only its faults jump back
volatile sig_atomic_t g_code = 0;

int SignalIndex(int sig) {
    for (int i = 0; i < static_cast<int>(sizeof kSignals / sizeof kSignals[0]); ++i)
        if (kSignals[i] == sig) return i;
    return -1;
}

void OnFault(int sig, siginfo_t* info, void*) {
    // A fault on another thread (the mixer's) cannot be unwound into the main thread's stack.
    if (g_guard && static_cast<pid_t>(syscall(SYS_gettid)) == g_guardThread) {
        g_code = static_cast<sig_atomic_t>(ExceptionCodeForSignal(sig, info ? info->si_code : 0));
        siglongjmp(*g_guard, 1);
    }
    // Outside every guard: give the signal back to whoever handled it before us.
    int i = SignalIndex(sig);
    if (i >= 0) sigaction(sig, &g_previous[i], nullptr);
    raise(sig);
}

void InstallHandlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // The handlers run on their own stack so that a stack overflow is caught too.
    static char* altStack = static_cast<char*>(std::malloc(1 << 16));
    if (altStack) {
        stack_t ss{};
        ss.ss_sp = altStack;
        ss.ss_size = 1 << 16;
        sigaltstack(&ss, nullptr);
    }
    struct sigaction sa {};
    sa.sa_sigaction = OnFault;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int i = 0; i < static_cast<int>(sizeof kSignals / sizeof kSignals[0]); ++i)
        sigaction(kSignals[i], &sa, &g_previous[i]);
}

}  // namespace

uint32_t ExceptionCodeForSignal(int sig, int siCode) {
    switch (sig) {
        case SIGSEGV:
            return 0xC0000005;
        case SIGBUS:
            return siCode == BUS_ADRALN ? 0x80000002 : 0xC0000005;
        case SIGFPE:
            switch (siCode) {
                case FPE_INTDIV:
                    return 0xC0000094;
                case FPE_INTOVF:
                    return 0xC0000095;
                case FPE_FLTDIV:
                    return 0xC000008E;
                case FPE_FLTOVF:
                    return 0xC0000091;
                case FPE_FLTUND:
                    return 0xC0000093;
                case FPE_FLTRES:
                    return 0xC000008F;
                case FPE_FLTSUB:
                    return 0xC000008C;
                default:
                    return 0xC0000090;  // FPE_FLTINV and anything unnamed
            }
        case SIGILL:
            // Privileged opcodes have a name; any other illegal instruction has none.
            return (siCode == ILL_PRVOPC || siCode == ILL_PRVREG) ? 0xC0000096 : 0xC000001D;
        case SIGTRAP:
            return siCode == TRAP_TRACE ? 0x80000004 : 0x80000003;
        default:
            return 0;
    }
}

uint32_t RunGuarded(void (*phase)()) {
    InstallHandlers();
    sigjmp_buf here;
    sigjmp_buf* volatile outer = g_guard;
    volatile uint32_t code = 0;
    if (sigsetjmp(here, 1) == 0) {
        g_guardThread = static_cast<pid_t>(syscall(SYS_gettid));
        g_guard = &here;
        try {
            phase();
        } catch (...) {
            code = kCppExceptionCode;
        }
    } else {
        code = static_cast<uint32_t>(g_code);
    }
    g_guard = outer;
    return code;
}

const char* ExceptionCodeName(uint32_t code) {
    struct Entry {
        uint32_t code;
        const char* text;
    };
    static const Entry kNames[] = {
        {0x80000002,
         "境界整列をサポートしないハードウェア上で、スレッドが境界に整列していないデータの読み取りまたは書き込みを試み"
         "ました。たとえば、16 ビットの値は 2 バイトの境界線上に、32 ビットの値は 4 "
         "バイトの境界線上に整列していなければなりません。"},
        {0x80000003, "ブレークポイントに到達しました。"},
        {0x80000004, "トレーストラップなどの単一命令メカニズムから 1 つの命令の実行が通知されました。"},
        {0xC0000005, "スレッドが適切なアクセス権を持たない仮想アドレスに対して、読み取りまたは書き込みを試みました。"},
        {0xC0000025, "継続不可能な例外が発生した後、スレッドが実行を継続しようとしました。"},
        {0xC000008C,
         "スレッドが範囲外の配列要素にアクセスしようとしました。使用中のハードウェアは境界チェックをサポートしています"
         "。"},
        {0xC000008D,
         "浮動小数点演算のオペランドの 1 "
         "つが不正規化値です。不正規化値とは、小さすぎて標準の浮動小数点値として表現できない値です。"},
        {0xC000008E, "スレッドが浮動小数点値を 0 の浮動小数点除数で除算しようとしました。"},
        {0xC000008F, "浮動小数点演算の結果を 10 進小数で正確に表現できません。"},
        {0xC0000090, "このリストに含まれていない例外が発生しました。"},
        {0xC0000091, "浮動小数点演算の指数が大きく、対応する型によって表現できません。"},
        {0xC0000092, "浮動小数点演算の結果、スタックのオーバーフローまたはアンダーフローが発生しました。"},
        {0xC0000093, "浮動小数点演算の指数が小さく、対応する型によって表現できません。"},
        {0xC0000094, "スレッドが整数値を 0 の整数除数で除算しようとしました。"},
        {0xC0000095, "整数演算結果の最上位ビットが繰り上がりました。"},
        {0xC0000096, "現在のマシンモードで許可されていない演算を行う命令をスレッドが実行しようとしました。"},
    };
    for (const Entry& e : kNames)
        if (e.code == code) return e.text;
    return "Unknown";
}

void SetFloatingPointMode() {
    fesetround(FE_TONEAREST);
    fedisableexcept(FE_ALL_EXCEPT);  // masked: results become inf/NaN instead of SIGFPE
}
