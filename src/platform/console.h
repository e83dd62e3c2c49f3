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

// Shows the program's UTF-8 messages as UTF-8 in the console window it runs in, for as long as
// the object lives, then gives the console back its own code page. A Windows console decodes
// written bytes by its output code page (often an old OEM one), so a route or folder name outside
// ASCII would otherwise look garbled there; files and pipes get the same bytes either way.
// Nothing to do on POSIX, or without a console.
class Utf8ConsoleOutput {
  public:
    Utf8ConsoleOutput();
    ~Utf8ConsoleOutput();
    Utf8ConsoleOutput(const Utf8ConsoleOutput&) = delete;
    Utf8ConsoleOutput& operator=(const Utf8ConsoleOutput&) = delete;

  private:
    [[maybe_unused]] unsigned int restoredCodePage_ = 0;  // 0: nothing to give back
};

}  // namespace zendrik
