// guard.h -- crash guards around the start-up phases, reporting Windows-style exception codes.
#pragma once
#include <cstdint>

// The code a C++ exception reaching a guard is reported with (not in the name table).
constexpr uint32_t kCppExceptionCode = 0xE06D7363;

// Runs phase; returns 0 when it returned normally, otherwise the exception code of
// the fault (SIGSEGV -> 0xC0000005, integer division by zero -> 0xC0000094, ...)
// or kCppExceptionCode for an exception. The rest of a faulting phase is abandoned.
uint32_t RunGuarded(void (*phase)());
// Maps a signal and its si_code to the exception code a guard reports.
uint32_t ExceptionCodeForSignal(int sig, int siCode);
// The Japanese description of an exception code (UTF-8, never null); "Unknown" outside the table.
const char* ExceptionCodeName(uint32_t code);
// Every floating-point exception masked, rounding to nearest.
void SetFloatingPointMode();
