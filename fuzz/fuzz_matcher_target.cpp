// Compares the pattern matcher with the plain way of trying every entry, at every start of the
// input: matchCommand and the range matchers the route walk uses (through a buffer and over its
// bytes) must give the same code, the same position and the same arguments, and a start the range
// filters rule out must match nothing. The first byte picks the table and the range.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/text_buffer.h"
#include "fuzz_support.h"
#include "matcher/pattern_matcher.h"
#include "model/command_codes.h"

using namespace zendrik;

namespace {

struct Range {
    DialectTable table;
    int first;
    int last;
};

constexpr Range Ranges[] = {{DialectTable::Rw, FirstSectionCode, LastSectionCode},
                            {DialectTable::Csv, FirstRouteCommandCode, LastCommandCode},
                            {DialectTable::Csv, TrackPositionCode, LastPrefixCode},
                            {DialectTable::Rw, TrackPositionCode, LastCommandCode},
                            {DialectTable::Rw, FirstSubstitutionCode, LastSubstitutionCode}};
constexpr int RangeCount = static_cast<int>(sizeof Ranges / sizeof Ranges[0]);

const RangeMatcher& matcherFor(int index) {
    static const RangeMatcher matchers[] = {{Ranges[0].table, Ranges[0].first, Ranges[0].last},
                                            {Ranges[1].table, Ranges[1].first, Ranges[1].last},
                                            {Ranges[2].table, Ranges[2].first, Ranges[2].last},
                                            {Ranges[3].table, Ranges[3].first, Ranges[3].last},
                                            {Ranges[4].table, Ranges[4].first, Ranges[4].last}};
    return matchers[index];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::InputSplitter input(data, size);
    const int pick = input.byte() % RangeCount;
    const Range& range = Ranges[pick];
    const RangeMatcher& matcher = matcherFor(pick);
    const std::string text(input.rest());
    TextBuffer plain = TextBuffer::fromText(text);
    TextBuffer fast = TextBuffer::fromText(text);
    TextBuffer ranged = TextBuffer::fromText(text);
    // The bytes the buffers hold (fromText stops at a NUL).
    const auto* bytes = reinterpret_cast<const unsigned char*>(plain.data());
    const int length = plain.getLength();
    std::string expectedArguments;
    std::string arguments;
    MatchedArguments rangeArguments;
    MatchedArguments bytesArguments;
    for (int at = -1; at < length; ++at) {
        for (TextBuffer* buffer : {&plain, &fast, &ranged}) {
            buffer->setPosition(at, SeekOrigin::Start);
            buffer->readChar();
        }
        const int expected = matchCommandTryingEveryEntry(plain, range.table, expectedArguments,
                                                          range.first, range.last);
        const int code = matchCommand(fast, range.table, arguments, range.first, range.last);
        const int rangeCode = matcher.match(ranged, rangeArguments);
        const RangeMatch bytesMatch = matcher.matchAt(bytes, length, at, bytesArguments);
        const int bytesCode = bytesMatch.code;
        const int resume = bytesMatch.resume;
        if (code != expected || rangeCode != expected || bytesCode != expected) std::abort();
        if (fast.getPosition() != plain.getPosition() ||
            ranged.getPosition() != plain.getPosition())
            std::abort();
        if (expected != NoMatch &&
            (arguments != expectedArguments || rangeArguments.text != expectedArguments ||
             bytesArguments.text != expectedArguments || resume != plain.getPosition()))
            std::abort();
        const unsigned char first = at < 0 ? 0 : bytes[at];
        const unsigned char next = at + 1 < length ? bytes[at + 1] : 0xFF;
        const auto afterNumber = [bytes, length, at] {
            return RangeMatcher::byteAfterNumber(bytes, length, at + 1);
        };
        if (expected != NoMatch && !matcher.mayMatch(first, next, afterNumber)) std::abort();
    }
    return 0;
}
