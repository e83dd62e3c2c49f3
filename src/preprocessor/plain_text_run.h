// Plain runs: the stretches of a stage's input that hold no character the stage acts on. Both
// preprocessor stages copy such a run to their output in a few pieces instead of one character at
// a time, with the same result as writing every character with putChar, and report the progress
// positions that reading it character by character would have reported.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/text_buffer.h"
#include "platform/user_interface.h"

namespace zendrik {

// The characters that end a plain run for one stage. The byte 0xFF always ends a run: it reads as
// EndOfText. CR, LF and tab are kept apart within a run, since putChar may drop them.
class PlainRunStops {
  public:
    explicit constexpr PlainRunStops(std::string_view stops) {
        for (char c : stops) kinds_[static_cast<unsigned char>(c)] = Stop;
        kinds_[0xFF] = Stop;
        kinds_[static_cast<unsigned char>('\r')] = LineEnd;
        kinds_[static_cast<unsigned char>('\n')] = LineEnd;
        kinds_[static_cast<unsigned char>('\t')] = LineEnd;
    }

    // Index of the first character at or after from that ends a run, or text.size().
    std::size_t findEnd(std::string_view text, std::size_t from) const;

    // Copies the run that starts at from to the output (see putPlainText) and returns the index
    // where it ends.
    std::size_t copy(std::string_view text, std::size_t from, TextBuffer& output) const;

  private:
    enum Kind : std::uint8_t { Plain = 0, LineEnd = 1, Stop = 2 };
    std::array<Kind, 256> kinds_{};
};

// Reports the positions first..last (inclusive) of an input of the given length, each as
// position * 100 / length, in that order; the reporter drops the repeats. Over a run the values
// only grow, so only the first position of each value needs computing.
void reportRunProgress(ProgressReporter& progress, std::int64_t first, std::int64_t last,
                       std::int64_t length);

}  // namespace zendrik
