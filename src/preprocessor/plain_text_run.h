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

// Where a plain run ends, and whether it surely holds no CR LF followed by a CR, LF or tab (the
// characters that writing drops there).
struct PlainRun {
    std::size_t end = 0;
    bool noBreaksAfterLineEnds = false;

    // Writes a piece of text made of such runs (and of text without CR, LF or tab between them),
    // with the result of writing it character by character.
    static void write(std::string_view piece, bool noBreaksAfterLineEnds, TextBuffer& output);
};

// The characters that end a plain run for one stage: StopCount of them, one to three, fixed
// when the stage is compiled so that the search compares just those. The byte 0xFF always ends a
// run too: it reads as EndOfText.
template <std::size_t StopCount>
class PlainRunStops {
    static_assert(StopCount >= 1 && StopCount <= 3, "one to three stops");

  public:
    explicit constexpr PlainRunStops(const char (&stops)[StopCount + 1]) {
        values_.fill(0xFF);
        for (std::size_t i = 0; i < StopCount; ++i)
            values_[i] = static_cast<unsigned char>(stops[i]);
    }

    // Whether the character ends a run (so that a run starting there is empty).
    constexpr bool endsRunAt(char c) const {
        const auto byte = static_cast<unsigned char>(c);
        return byte == values_[0] || byte == values_[1] || byte == values_[2] || byte == values_[3];
    }

    // Index of the first character at or after from that ends a run, or text.size().
    std::size_t findEnd(std::string_view text, std::size_t from) const;

    // The run that starts at from.
    PlainRun scan(std::string_view text, std::size_t from) const;

    // Copies the run that starts at from to the output and returns the index where it ends, with
    // the result of writing it character by character (putChar drops a CR, LF or tab after CR LF).
    std::size_t copy(std::string_view text, std::size_t from, TextBuffer& output) const;

  private:
    // The stops, then 0xFF in the places left.
    std::array<unsigned char, 4> values_{};
};

template <std::size_t Size>
PlainRunStops(const char (&)[Size]) -> PlainRunStops<Size - 1>;

// The stop sets the stages use, and the three-stop set, are compiled with the search.
extern template class PlainRunStops<1>;
extern template class PlainRunStops<2>;
extern template class PlainRunStops<3>;

// Reports the positions first..last (inclusive) of an input of the given length, each as
// position * 100 / length, in that order; the reporter drops the repeats. Over a run the values
// only grow, so only the first position of each value needs computing. Inline: the stages call it
// for every run between two commands.
inline void reportRunProgress(ProgressReporter& progress, std::int64_t first, std::int64_t last,
                              std::int64_t length) {
    if (length <= 0 || !progress.reporting()) return;
    std::int64_t position = first;
    while (position <= last) {
        const std::int64_t value = position * 100 / length;
        progress.report(static_cast<int>(value));
        // The first position whose value is greater: position * 100 >= (value + 1) * length.
        position = ((value + 1) * length + 99) / 100;
    }
}

}  // namespace zendrik
