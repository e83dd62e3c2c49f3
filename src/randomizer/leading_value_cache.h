// LeadingValueCache: the leading values of the position and rail lines (codes 52 to 55) that the
// lookaheads read, parsed once per line. The lookaheads from one block boundary to the next read
// the same few lines several times (the path turn, the rail scans of the block geometry and of the
// path decision); each reads them as it did from the text, but the text of a line is cut into
// fields and its numbers parsed only when the line is first asked for.
//
// The values are kept for the lines asked for last, by line number; a line's text never changes
// (removing a line only changes its code, which the lookaheads read from the listing first), so a
// kept line needs no check beyond its number.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "listing/field_stack.h"
#include "listing/listing_lines.h"

namespace zendrik {

// The first fields of a line, each read as the lookaheads read it: the first as an int, the
// second as a float (an int on a rail type line), the third as a float and the fourth as an int;
// a field that is there but empty reads as the reader's default. The first two fields, which are
// read most, are cut when the line is first asked for and parsed once; the others are cut as far
// as they are asked for.
class LeadingValues {
  public:
    static constexpr int MaxFields = 4;
    // The fields cut when the line is first asked for.
    static constexpr int EagerFields = 2;

    // Starts over with another line: its first two fields, which every lookahead asks for, are
    // cut at once, and the first is read.
    void reset(std::string_view line) {
        static_assert(EagerFields == 2, "reset cuts the eager fields one by one");
        secondRead_ = false;
        // The usual line: a first field of a one-byte length that ends two bytes or more before
        // the line's end, then the CR LF or a second such field. Cut here as ListingFields cuts
        // them, without its checks for the other forms.
        const std::size_t size = line.size();
        const auto firstPrefix = size > 1 ? static_cast<unsigned char>(line[1]) : 0u;
        const std::size_t firstEnd = 2 + (firstPrefix - FirstFieldLengthByte);
        if (firstPrefix >= FirstFieldLengthByte && firstEnd + ListingFields::LineEndSize <= size) {
            const auto secondPrefix = static_cast<unsigned char>(line[firstEnd]);
            const std::size_t secondEnd = firstEnd + 1 + (secondPrefix - FirstFieldLengthByte);
            const bool lineEnds = ListingFields::endsFields(secondPrefix);
            if (lineEnds || (secondPrefix >= FirstFieldLengthByte &&
                             secondEnd + ListingFields::LineEndSize <= size)) {
                const std::string_view first(line.data() + 2, firstEnd - 2);
                fields_[0] = first;
                if (lineEnds) {
                    cursor_ = ListingFields(line, size);
                    cut_ = 1;
                    ended_ = true;
                } else {
                    fields_[1] =
                        std::string_view(line.data() + firstEnd + 1, secondEnd - firstEnd - 1);
                    cursor_ = ListingFields(line, secondEnd);
                    cut_ = 2;
                    ended_ = false;
                }
                // Read last, so that little is kept across the reading of a longer number.
                firstEmpty_ = first.empty();
                if (!firstEmpty_) first_ = fieldInt(first, 0);
                return;
            }
        }
        resetUnusual(line);
    }

  private:
    // reset for a line of any other form, field by field.
    [[gnu::noinline]] void resetUnusual(std::string_view line) {
        cursor_ = ListingFields(line);
        cut_ = 0;
        ended_ = true;
        firstEmpty_ = true;
        if (!cursor_.next(fields_[0])) return;
        cut_ = 1;
        firstEmpty_ = fields_[0].empty();
        if (!firstEmpty_) first_ = fieldInt(fields_[0], 0);
        if (!cursor_.next(fields_[1])) return;
        cut_ = 2;
        ended_ = false;
    }

  public:
    bool has(int field) {
        if (cut_ > field) return true;
        if (field < EagerFields) return false;
        while (cut_ <= field && !ended_) {
            if (cursor_.next(fields_[static_cast<std::size_t>(cut_)]))
                ++cut_;
            else
                ended_ = true;
        }
        return cut_ > field;
    }
    // Each of these is asked for a field that has() found.
    int firstOr(int defaultValue) const { return firstEmpty_ ? defaultValue : first_; }
    float secondOr(float defaultValue) {
        if (fields_[1].empty()) return defaultValue;
        if (!secondRead_) {
            second_ = fieldFloat(fields_[1], defaultValue);
            secondRead_ = true;
        }
        return second_;
    }
    int secondIntOr(int defaultValue) const { return fieldInt(fields_[1], defaultValue); }
    float thirdOr(float defaultValue) const { return fieldFloat(fields_[2], defaultValue); }
    int fourthOr(int defaultValue) const { return fieldInt(fields_[3], defaultValue); }
    // The line's fields after its first MaxFields, not cut yet (none for a shorter line).
    ListingFields fieldsAfterLeading() {
        (void)has(MaxFields - 1);
        return cursor_;
    }

  private:
    ListingFields cursor_{std::string_view()};
    int cut_ = 0;         // fields cut so far
    bool ended_ = false;  // the line has no more
    std::array<std::string_view, MaxFields> fields_{};
    bool firstEmpty_ = true;  // the first field is missing or empty
    bool secondRead_ = false;
    int first_ = 0;
    float second_ = 0.0f;
};

class LeadingValueCache {
  public:
    // The values of listing line `line`. A kept line costs a test where it is asked for; a line
    // not kept is cut and read out of line, which keeps the lookaheads' loops small.
    LeadingValues& of(const ListingLines& listing, int line) {
        Kept& kept = kept_[static_cast<std::size_t>(line) % KeptLines];
        if (kept.line == line) return kept.values;
        return keep(kept, listing, line);
    }

    // The values of listing line `line` when they are kept, else nullptr (nothing is parsed).
    LeadingValues* kept(int line) {
        Kept& kept = kept_[static_cast<std::size_t>(line) % KeptLines];
        return kept.line == line ? &kept.values : nullptr;
    }

  private:
    // More than the lines of two blocks' lookaheads on any usual route; a longer reach only
    // parses lines again.
    static constexpr std::size_t KeptLines = 256;

    struct Kept {
        int line = -1;
        LeadingValues values;
    };

    // Cuts and reads listing line `line` into `kept`.
    [[gnu::noinline]] static LeadingValues& keep(Kept& kept, const ListingLines& listing,
                                                 int line) {
        kept.values.reset(listing.line(line));
        kept.line = line;
        return kept.values;
    }

    std::array<Kept, KeptLines> kept_{};
};

}  // namespace zendrik
