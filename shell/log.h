// log.h -- the process-wide log file "log.txt", written in CP932.
#pragma once
#include <ostream>

// The log stream, opening (and truncating) log.txt in the working directory on
// the first call. Callers stream UTF-8 literals and byte-string file names and
// then flush; text is converted to CP932 as it is written, bytes that are not
// valid UTF-8 (already CP932) pass through unchanged.
std::ostream& LogStream();
