// The terminal the command-line program runs in: whether a person sits at it, and the one rule
// for line ends on its streams.
#pragma once

#include <cstdio>

namespace zendrik {

// True when the stream is a terminal a person types at. A file, a pipe or the null device is
// not, also on Windows, where the C run-time calls every character device a terminal.
bool isTerminal(std::FILE* stream);

// Writes and reads the stream's bytes as they are. On Windows the C run-time would otherwise turn
// every LF into CR LF, and a message that already holds CR LF would end in CR CR LF; so every
// system shows a message with the same bytes. Nothing to do on POSIX.
void keepLineEndsAsWritten(std::FILE* stream);

}  // namespace zendrik
