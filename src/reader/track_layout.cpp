#include "reader/track_layout.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <span>
#include <tuple>
#include <utility>

#include "foundation/string_helpers.h"
#include "foundation/token_stack.h"
#include "foundation/uninitialized_room.h"
#include "listing/command_listing.h"
#include "listing/listing_line_cursor.h"
#include "model/command_codes.h"
#include "reader/layout_fields.h"
#include "reader/layout_lines.h"
#include "reader/progress_steps.h"
#include "reader/six_decimal_values.h"

namespace zendrik {

namespace {

constexpr const char* WrongDistanceOrderMessage = "Wrong distance order";
// A rail whose vertical offset exceeds this is off the ground plane of the main rail.
constexpr double LevelTolerance = 0.1;
// A change of offset that differs from the previous change by more than this ends a rail.
constexpr float MaxBendChange = 3.5f;
// Rails start 100 apart vertically, so a rail never given a vertical offset never connects.
constexpr float InitialRailSpacing = 100.0f;
constexpr int NoSection = 255;
// The most bytes an annotation line of n values takes: its code byte, each value with its length
// byte (at most 11 characters, "-2147483648"), and CR LF.
constexpr std::size_t annotationMaxSize(std::size_t values) {
    return 1 + values * 12 + 2;
}
// A section line written by the copy: its code byte and CR LF.
constexpr std::size_t SectionLineSize = 3;
// A section line is not copied, but may bring a section line before the next copied line; a
// prefix line may bring one before the next copied line and another after it.
constexpr std::size_t SectionLinesPerPrefixLine = 2;
constexpr std::int8_t RailEnded = -1;
static_assert(sizeof(RailConnection) == 8);

// The length of a number's decimal text, sign included.
std::size_t decimalLength(long long value) {
    std::size_t length = value < 0 ? 2 : 1;
    for (long long rest = value < 0 ? -value : value; rest >= 10; rest /= 10) ++length;
    return length;
}

// The bytes of an annotation line of these values: its code byte, each value with its length
// byte, and CR LF.
std::size_t annotationSize(std::initializer_list<int> values) {
    std::size_t size = 1 + 2;
    for (const int value : values) size += 1 + decimalLength(value);
    return size;
}

int lineCode(std::string_view line) {
    return listingCode(line[0]);
}

// Whether the line (of at least two bytes) ends with CR LF: its last two bytes compared at once.
inline bool endsWithLineEnd(std::string_view line) {
    constexpr auto LineEnd = std::bit_cast<std::uint16_t>(std::array<char, 2>{'\r', '\n'});
    std::uint16_t last = 0;
    std::memcpy(&last, line.data() + line.size() - 2, sizeof last);
    return last == LineEnd;
}

// Field 1 of a position line of the listing that starts at listingStart, its position.
[[gnu::always_inline]] inline int positionValue(std::string_view line, const char* listingStart) {
    // The usual line: its code byte, the length byte of its one field, the field, CR LF. The
    // field cursor gives that field as it stands.
    constexpr std::size_t LineBytesBesideField = 4;
    constexpr std::size_t LineBytesBeforeField = 2;
    const std::size_t size = line.size();
    if (size > LineBytesBesideField &&
        static_cast<unsigned char>(line[1]) - 32u == size - LineBytesBesideField &&
        endsWithLineEnd(line)) {
        // Most positions are a few digits, read at once from the word that ends with them
        // where the listing holds eight bytes up to their end.
        const std::size_t fieldLength = size - LineBytesBesideField;
        const char* const fieldEnd = line.data() + LineBytesBeforeField + fieldLength;
        int value = 0;
        if (fieldEnd - listingStart >= static_cast<std::ptrdiff_t>(DigitWordBytes) &&
            eightByteDigitsValue(fieldEnd, fieldLength, value))
            return value;
        return truncatedTextValue(line.substr(LineBytesBeforeField, fieldLength));
    }
    LayoutFieldCursor fields(line);
    std::string_view field;
    fields.next(field);
    return truncatedTextValue(field);
}

// A signal counts for the spacing unless its third field is 0 and its fourth -1.
bool signalCounts(std::string_view line) {
    const auto [first, second, third, fourth] = leadingFields<4>(line);
    return !(truncatedTextValue(third) == 0 && truncatedTextValue(fourth) == -1);
}

// The longest token a TokenStack keeps: fields are read as they would be from one.
std::string_view asToken(std::string_view field) {
    return field.substr(0, std::min(field.size(), TokenMaxLength));
}

// fieldAsInt of any field, kept out of line.
[[gnu::noinline]] int otherFieldAsInt(std::string_view field) {
    int value = 0;
    return wholeNumberValue(field, value) ? value : textToInt(asToken(field));
}

// A non-empty field read as TokenStack::popInt reads it. The commonest field, one digit (the
// rail of most rail commands), is read in place.
[[gnu::always_inline]] inline int fieldAsInt(std::string_view field) {
    const unsigned digit = static_cast<unsigned char>(field[0]) - static_cast<unsigned>('0');
    if (field.size() == 1 && digit <= 9) return static_cast<int>(digit);
    return otherFieldAsInt(field);
}

// textToDouble of a text, short decimal numbers (such as station times) read directly.
double decimalValue(std::string_view text) {
    double value = 0.0;
    return shortDecimalValue(text, value) ? value : textToDouble(text);
}

// fieldAsFloat of any field, kept out of line.
[[gnu::noinline]] float otherFieldAsFloat(std::string_view field) {
    double value = 0.0;
    if (!shortDecimalValue(field, value)) value = textToDouble(asToken(field));
    return static_cast<float>(value);
}

// A non-empty field read as TokenStack::popFloat reads it. The commonest fields, one digit (the
// offsets and heights of most rail commands are whole numbers below ten) and a digit, a point
// and a digit with or without a minus (the offsets of most bending rails), are read in place:
// their two digits over ten, as shortDecimalValue reads them.
[[gnu::always_inline]] inline float fieldAsFloat(std::string_view field) {
    const unsigned digit = static_cast<unsigned char>(field[0]) - static_cast<unsigned>('0');
    if (field.size() == 1 && digit <= 9) return static_cast<float>(digit);
    constexpr std::size_t DigitPointDigit = 3;
    const std::size_t signLength = field[0] == '-' ? 1 : 0;
    if (field.size() == DigitPointDigit + signLength && field[signLength + 1] == '.') {
        const unsigned whole =
            static_cast<unsigned char>(field[signLength]) - static_cast<unsigned>('0');
        const unsigned tenths =
            static_cast<unsigned char>(field[signLength + 2]) - static_cast<unsigned>('0');
        if (whole <= 9 && tenths <= 9) {
            const double magnitude =
                static_cast<double>(whole * 10 + tenths) / ShortDecimalPowersOfTen[1];
            return static_cast<float>(signLength != 0 ? -magnitude : magnitude);
        }
    }
    return otherFieldAsFloat(field);
}

// Where a rail is and how it last moved; whether it is active, ended, seen at the position
// being gathered and level are kept as bits of masks (bit r for rail r).
struct RailState {
    float x = 0.0f;
    float y = 0.0f;
    float lastDx = 0.0f;
    // The offset key of x (see GroupEntry), kept with it: a rail that runs on without a command
    // of its own is grouped by it at every position.
    std::uint64_t xKey = 0;
};

using RailMask = std::uint16_t;

constexpr RailMask railBit(int rail) {
    return static_cast<RailMask>(1u << rail);
}

bool isLevel(float y) {
    return static_cast<double>(std::fabs(y)) <= LevelTolerance;
}

// Calls visit(r) for each rail r in the mask, the lowest first.
template <class Visit>
void forEachRail(RailMask rails, Visit visit) {
    for (unsigned rest = rails; rest != 0; rest &= rest - 1) visit(std::countr_zero(rest));
}

// One rail command (or a rail running on) at the position being gathered. Offsets are compared
// as their six-decimal texts would be, by a key that is equal exactly when the texts are.
// Without default values, as the entries go into room made ahead.
struct GroupEntry {
    std::uint64_t xKey;
    int rail;
    int kind;
};

// Orders entries by their offset keys. Most positions gather two or three entries, which an
// insertion sort orders with less work than the general sort sets up.
void sortByOffset(std::span<GroupEntry> entries) {
    constexpr std::size_t FewEntries = 8;
    if (entries.size() > FewEntries) {
        std::sort(entries.begin(), entries.end(),
                  [](const GroupEntry& a, const GroupEntry& b) { return a.xKey < b.xKey; });
        return;
    }
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const GroupEntry entry = entries[i];
        std::size_t j = i;
        for (; j > 0 && entries[j - 1].xKey > entry.xKey; --j) entries[j] = entries[j - 1];
        entries[j] = entry;
    }
}

// Stacks of numbers that stand for TokenStacks of their texts: an int pushed as "%d" text pops
// as itself, a float pushed as "%f" text pops as afterSixDecimalText of it, and an empty stack
// pops the default.
template <class Value>
class NumberStack {
  public:
    void push(Value value) { values_.push_back(value); }
    Value pop(Value defaultValue) {
        if (values_.empty()) return defaultValue;
        const Value value = values_.back();
        values_.pop_back();
        return value;
    }
    void drop() {
        if (!values_.empty()) values_.pop_back();
    }
    bool empty() const { return values_.empty(); }
    // The value pop would give next; the stack must not be empty.
    Value top() const { return values_.back(); }
    std::size_t size() const { return values_.size(); }
    void reverse() { std::reverse(values_.begin(), values_.end()); }

  private:
    std::vector<Value> values_;
};

// The distance between two signals, reckoned wide: positions span the whole int range, so the
// difference may not fit; it is then held at the nearest int, which no real route reaches.
int signalDistance(int from, int to) {
    const long long distance = static_cast<long long>(to) - from;
    return static_cast<int>(std::clamp<long long>(distance, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

// Whether the connections (between rails 0..15) come strictly in the order of switchOrderKey.
// For positions that are not negative that is the order of (position, fromRail, toRail), found
// without working the keys out.
bool inStrictSwitchOrder(std::span<const RailConnection> entries) {
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const RailConnection& a = entries[i - 1];
        const RailConnection& b = entries[i];
        const bool before = a.position >= 0 && b.position >= 0
                                ? std::tie(a.position, a.fromRail, a.toRail) <
                                      std::tie(b.position, b.fromRail, b.toRail)
                                : switchOrderKey(a) < switchOrderKey(b);
        if (!before) return false;
    }
    return true;
}

// What pass 1 needs to know of a line, by its code byte.
enum class LineClass : std::uint8_t {
    Other,
    Section,
    Prefix,
    Position,
    Signal,
    RailCommand,
    Station,
    Dropped,       // comments and developer ids, which the analysed listing leaves out
    LineEndFirst,  // a code byte that the copy treats as a line end (see copyLineAfterLineEnd)
};

constexpr bool isLineEndByte(char c) {
    return c == '\r' || c == '\n' || c == '\t';
}

constexpr LineClass lineClassOf(int code) {
    if (code >= FirstSectionCode && code <= LastSectionCode) return LineClass::Section;
    if (code >= FirstPrefixCode && code <= LastPrefixCode) return LineClass::Prefix;
    switch (code) {
        case TrackPositionCode:
            return LineClass::Position;
        case SignalCode:
        case SigCode:
            return LineClass::Signal;
        case RailStartCode:
        case RailCode:
        case RailEndCode:
            return LineClass::RailCommand;
        case StaCode:
        case StationCode:
            return LineClass::Station;
        case CommentCode:
        case DeveloperIdCode:
            return LineClass::Dropped;
        default:
            return isLineEndByte(listingCodeByte(code)) ? LineClass::LineEndFirst
                                                        : LineClass::Other;
    }
}

// The class of every code byte, looked up once per line instead of comparing the code.
constexpr std::array<LineClass, 256> LineClasses = [] {
    std::array<LineClass, 256> classes{};
    for (int byte = 0; byte < 256; ++byte)
        classes[static_cast<std::size_t>(byte)] = lineClassOf(listingCode(static_cast<char>(byte)));
    return classes;
}();

// Pass 2 copies a line as it is unless it starts with a line-end byte, which only lines of
// LineEndFirst do: it tells them by their step, not by a look at each copied line.
static_assert([] {
    for (int byte = 0; byte < 256; ++byte)
        if (isLineEndByte(static_cast<char>(byte)) &&
            LineClasses[static_cast<std::size_t>(byte)] != LineClass::LineEndFirst)
            return false;
    return true;
}());

LineClass lineClass(std::string_view line) {
    return LineClasses[static_cast<unsigned char>(line[0])];
}

// What pass 2 does with a line other than copying it along with the lines around it. Pass 1
// works it out for every such line, so that pass 2 reads no other line: those it copies in
// one piece with their neighbours.
enum class StepKind : std::uint8_t {
    Section,           // sets the section in force; not copied
    Prefix,            // names the section of the next copied line; not copied
    Drop,              // a comment, developer id or repeated position; not copied
    Position,          // a new position: its switch and station annotations, then the line
    Signal,            // a counted signal: its spacing annotation, then the line
    CopyAlone,         // copied by itself: the first copied line after a prefix line
    CopyAfterLineEnd,  // a line starting with a line-end byte, copied by itself
};

// One step of pass 2: the lines copied as they are since the previous step, then one line.
// Without default values, so that room made for steps ahead is left as it is until written.
// Six bytes: a long listing holds millions of steps, nearly one per position line.
// A Position step holds its position as the step from the position written before it, in the
// byte the other fields leave over; a step too far for that byte (FarPositionStep) has its
// position in a list of its own. Steps are reckoned modulo 2^32, as unsigned ints: a step
// from the least int to the greatest is -1.
struct PassTwoStep {
    std::uint16_t plainBytesBefore;
    std::uint16_t length;
    StepKind kind;
    std::int8_t positionStep;
};
static_assert(sizeof(PassTwoStep) == 6);
constexpr std::int8_t FarPositionStep = std::numeric_limits<std::int8_t>::min();
static_assert(ListingLineCursor::LinePieceMaxLength <= std::numeric_limits<std::uint16_t>::max());
// Plain lines gathered into one run up to this many bytes; a line that would pass it becomes a
// step of its own, which pass 2 copies just as it would have in the run.
constexpr std::size_t MaxPlainRunBytes = std::numeric_limits<std::uint16_t>::max();

// The PathSwitch annotation line of each connection between rails 0..15, at fromRail × 16 +
// toRail: the bytes appendAnnotation writes for it (the code byte, the kind's field, each
// rail's field, CR LF), 9 to 11 of them.
struct PathSwitchLine {
    std::array<char, 12> bytes{};
    std::size_t length = 0;
};
constexpr std::size_t RailPairCount = static_cast<std::size_t>(RailCount) * RailCount;
constexpr std::array<PathSwitchLine, RailPairCount> PathSwitchLines = [] {
    static_assert(PathSwitchKind >= 0 && PathSwitchKind < 10);
    std::array<PathSwitchLine, RailPairCount> lines{};
    for (int fromRail = 0; fromRail < RailCount; ++fromRail) {
        for (int toRail = 0; toRail < RailCount; ++toRail) {
            PathSwitchLine& line = lines[static_cast<std::size_t>(fromRail * RailCount + toRail)];
            std::size_t length = 0;
            const auto put = [&](int byte) { line.bytes[length++] = static_cast<char>(byte); };
            put(listingCodeByte(AnnotationCode));
            put(32 + 1);
            put('0' + PathSwitchKind);
            for (const int rail : {fromRail, toRail}) {
                if (rail < 10) {
                    put(32 + 1);
                    put('0' + rail);
                } else {
                    put(32 + 2);
                    put('0' + rail / 10);
                    put('0' + rail % 10);
                }
            }
            put('\r');
            put('\n');
            line.length = length;
        }
    }
    return lines;
}();

const PathSwitchLine& pathSwitchLine(const RailConnection& entry) {
    return PathSwitchLines[static_cast<std::size_t>(entry.fromRail * RailCount + entry.toRail)];
}

// The analysed listing, written over the raw one. The raw text is moved to the end of a buffer
// with room for everything the copy can add beyond the lines it copies, and the output grows
// from the buffer's start: it never reaches the line being read, so the raw and the analysed
// listing are never held whole side by side.
class LayoutOutput {
  public:
    // Takes over the storage of `raw` (its first rawLength bytes are the listing) where it has
    // the room, else moves the listing into a buffer that has. The bytes before the listing
    // are written before they are read, so in place they need no clearing: the listing's
    // last `room` bytes are appended (the room taken by a copy rather than by clearing it and
    // moving over the cleared bytes) and the rest moved up behind them.
    LayoutOutput(std::string raw, std::size_t rawLength, std::size_t room) : room_(room) {
        const std::size_t total = rawLength + room;
        if (raw.capacity() >= total) {
            raw.resize(rawLength);
            if (room <= rawLength) {
                raw.append(raw.data() + (rawLength - room), room);
                std::memmove(raw.data() + room, raw.data(), rawLength - room);
            } else {
                raw.resize(total);
                std::memmove(raw.data() + room, raw.data(), rawLength);
            }
            buffer_ = std::move(raw);
        } else {
            buffer_.reserve(total);
            buffer_.resize(room);
            buffer_.append(raw, 0, rawLength);
            std::string().swap(raw);  // its memory goes now (assigning would keep it)
        }
    }

    // The raw listing, still to be read.
    std::string_view raw() const { return std::string_view(buffer_).substr(room_); }
    // Copies lines of the raw listing as they are. Lines that follow one another in the raw
    // listing and are copied one after another are moved as one piece, when anything else is
    // written or at the end: the bytes moved are the same, in far fewer moves.
    void copyRawLines(std::string_view lines) {
        if (lines.data() != pendingEnd_) {
            movePending();
            pendingStart_ = lines.data();
        }
        pendingEnd_ = lines.data() + lines.size();
    }
    // Appends bytes as they are (not bytes of the raw listing).
    void append(std::string_view bytes) {
        movePending();
        std::memcpy(buffer_.data() + end_, bytes.data(), bytes.size());
        end_ += bytes.size();
    }
    // An annotation line of these values, as appendListingLine writes it from the values
    // joined by ";": the code byte, each value's digits with their length byte, CR LF. Those
    // bytes hold no line-end byte before the CR LF, so no byte written before them changes
    // them. Inline, so that the loop runs out over the few values each call site gives.
    [[gnu::always_inline]] void appendAnnotation(std::initializer_list<int> values) {
        movePending();
        char* out = buffer_.data() + end_;
        *out++ = listingCodeByte(AnnotationCode);
        for (const int value : values) out = putNumberField(out, value);
        end_ = static_cast<std::size_t>(putLineEnd(out) - buffer_.data());
    }
    // The PathSwitch annotations of the connections (between rails 0..15) at the start of the
    // table that lie at `position`, one after another, each taken whole from the table of their
    // lines; returns how many. A line goes in as two stores of its first eight and its last
    // four bytes, which overlap for lines shorter than twelve: no byte after the line is
    // written.
    std::size_t appendPathSwitches(std::span<const RailConnection> table, int position) {
        constexpr std::size_t Head = 8;
        constexpr std::size_t Tail = 4;
        static_assert(Head + Tail >= sizeof(PathSwitchLine::bytes));
        static_assert(std::all_of(PathSwitchLines.begin(), PathSwitchLines.end(),
                                  [](const PathSwitchLine& line) { return line.length >= Head; }));
        movePending();
        char* out = buffer_.data() + end_;
        std::size_t count = 0;
        for (; count < table.size() && table[count].position == position; ++count) {
            const PathSwitchLine& line = pathSwitchLine(table[count]);
            std::memcpy(out, line.bytes.data(), Head);
            std::memcpy(out + line.length - Tail, line.bytes.data() + line.length - Tail, Tail);
            out += line.length;
        }
        end_ = static_cast<std::size_t>(out - buffer_.data());
        return count;
    }
    // A section line: its code byte (no line-end byte) and CR LF, whatever came before.
    void appendSectionLine(int code) {
        movePending();
        char* out = buffer_.data() + end_;
        *out++ = listingCodeByte(code);
        end_ = static_cast<std::size_t>(putLineEnd(out) - buffer_.data());
    }
    // The last two bytes written (fewer at the start), on which the CR LF rule depends.
    std::string_view lastBytes() {
        movePending();
        const std::size_t count = std::min<std::size_t>(end_, 2);
        return std::string_view(buffer_).substr(end_ - count, count);
    }
    std::string finish() {
        movePending();
        buffer_.resize(end_);
        return std::move(buffer_);
    }

  private:
    // A number's digits with their length byte; the small numbers of most annotations (kinds
    // and rails) without a conversion.
    static char* putNumberField(char* out, int value) {
        if (value >= 0 && value < 10) {
            *out++ = static_cast<char>(32 + 1);
            *out++ = static_cast<char>('0' + value);
        } else if (value >= 10 && value < 100) {
            *out++ = static_cast<char>(32 + 2);
            *out++ = static_cast<char>('0' + value / 10);
            *out++ = static_cast<char>('0' + value % 10);
        } else {
            char digits[16];
            const char* const digitsEnd = std::to_chars(digits, digits + sizeof digits, value).ptr;
            const auto length = static_cast<std::size_t>(digitsEnd - digits);
            *out++ = static_cast<char>(32 + length);
            std::memcpy(out, digits, length);
            out += length;
        }
        return out;
    }
    static char* putLineEnd(char* out) {
        *out++ = '\r';
        *out++ = '\n';
        return out;
    }
    // Moves the raw lines waiting to be copied to the end of the output.
    void movePending() {
        if (pendingStart_ != pendingEnd_) movePendingRun();
    }
    // Kept out of line: it runs once per run of copied lines, its callers once per line. The
    // lines lie at or after the end of the output (which never passes the line being read), so
    // the move may overlap them.
    [[gnu::noinline]] void movePendingRun() {
        const auto size = static_cast<std::size_t>(pendingEnd_ - pendingStart_);
        std::memmove(buffer_.data() + end_, pendingStart_, size);
        end_ += size;
        pendingStart_ = nullptr;
        pendingEnd_ = nullptr;
    }

    std::string buffer_;
    std::size_t room_;
    std::size_t end_ = 0;
    // The raw lines copied but not yet moved: [pendingStart_, pendingEnd_) of the raw listing.
    const char* pendingStart_ = nullptr;
    const char* pendingEnd_ = nullptr;
};

// Annotation and section lines go in without a look at what comes before them only because
// their code bytes are none of the bytes dropped after a line end.
constexpr bool sectionCodeBytesStand() {
    for (int code = FirstSectionCode; code <= LastSectionCode; ++code)
        if (isLineEndByte(listingCodeByte(code))) return false;
    return !isLineEndByte(listingCodeByte(NoSection));
}
static_assert(!isLineEndByte(listingCodeByte(AnnotationCode)));
static_assert(sectionCodeBytesStand());

// Listing bytes per rail connection, per step of pass 2 and per position line (each of which
// may be far from the one before), fewer than in the routes seen: what the pass reserves its
// arrays by.
constexpr std::size_t ListingBytesPerConnection = 24;
// The most connections one position records: one for each pair of rails and a rail end for
// each rail.
constexpr std::size_t MaxConnectionsPerPosition = RailPairCount + RailCount;
// Room for the entries of one position, enough for most: the rails running on and a few rail
// commands.
constexpr std::size_t InitialGroupRoom = 4 * RailCount;
// No int position equals it: what stands for the position of the next switch, or of the next
// timed station, after the last.
constexpr std::int64_t NoNextPosition = std::numeric_limits<std::int64_t>::max();
constexpr std::size_t ListingBytesPerStep = 16;
constexpr std::size_t ListingBytesPerPosition = 24;

class LayoutAnalysis {
  public:
    LayoutAnalysis(TextBuffer& input, bool showRouteErrors, UserInterface& ui,
                   ProgressSink* progress)
        : showRouteErrors_(showRouteErrors),
          ui_(ui),
          input_(input),
          lines_(input.text()),
          reporter_(progress, input.getLength()),
          listingLength_(std::max(input.getLength(), 1)),
          shortRunMaxBytes_((static_cast<std::size_t>(listingLength_) - 1) / ShortRunParts) {
        for (int r = 0; r < RailCount; ++r) {
            rails_[r].xKey = sixDecimalTextKey(rails_[r].x);
            rails_[r].y = InitialRailSpacing * static_cast<float>(r);
            if (isLevel(rails_[r].y)) level_ |= railBit(r);
        }
        active_ = railBit(0);
        // Room for what most listings hold, reserved once: the arrays then never grow through a
        // chain of doublings (each a fresh copy of the last), and room that is not filled costs
        // no memory.
        const auto length = static_cast<std::size_t>(listingLength_);
        connections_.resize(length / ListingBytesPerConnection + MaxConnectionsPerPosition);
        nextConnection_ = connections_.data();
        noteConnectionRoom();
        group_.resize(InitialGroupRoom);
        groupEnd_ = group_.data();
        noteGroupRoom();
        steps_.resize(length / ListingBytesPerStep + 1);
        nextStep_ = steps_.data();
        farPositions_.reserve(length / ListingBytesPerPosition);
    }

    TextBuffer run();

  private:
    // Which calls of pass 1 are inlined into its loop is fixed here: left to the compiler, the
    // choice moves with every change to the loop, and a wrong one costs more than it saves.
    // Each line comes with where it ends in the listing.
    [[gnu::always_inline]] void gatherLine(std::string_view line, std::size_t lineEnd);
    // Pass 1's record of what pass 2 does: a step for the line, or the line added to the run
    // of lines copied as they are.
    [[gnu::always_inline]] void addStep(StepKind kind, std::string_view line, std::size_t lineEnd,
                                        std::int8_t positionStep = 0);
    // A step that leaves the run as it was: a prefix line still waits for its copied line.
    [[gnu::always_inline]] void addDroppedStep(std::string_view line, std::size_t lineEnd);
    [[gnu::always_inline]] void addCopiedStep(StepKind kind, std::string_view line,
                                              std::size_t lineEnd, std::int8_t positionStep = 0);
    // A new position written: the step to it from the one written before, or FarPositionStep
    // with the position listed.
    [[gnu::always_inline]] std::int8_t notePositionStep(int position);
    [[gnu::always_inline]] void addPlainLine(std::string_view line, std::size_t lineEnd);
    [[gnu::noinline]] void growSteps();
    std::size_t stepCount() const { return static_cast<std::size_t>(nextStep_ - steps_.data()); }
    [[gnu::noinline]] void gatherRailCommand(std::string_view line);
    void gatherStation(std::string_view line);
    [[gnu::noinline]] void analyseGroup(int position);
    std::size_t connectionCount() const {
        return static_cast<std::size_t>(nextConnection_ - connections_.data());
    }
    [[gnu::noinline]] void growConnections();
    [[gnu::noinline]] void growGroup();
    void noteGroupRoom() { groupRoomEnd_ = std::to_address(group_.end()) - RailCount; }
    void noteConnectionRoom() {
        connectionRoomEnd_ = std::to_address(connections_.end()) - MaxConnectionsPerPosition;
    }
    void buildSwitchTable();
    // Pass 2 for one step's line up to its copy: notes the section it sets, writes what goes
    // before it, and tells whether the line itself is copied.
    bool writeBeforeLine(LayoutOutput& output, const PassTwoStep& step, std::string_view line);
    // The section line the next copied line needs, if any.
    [[gnu::always_inline]] void writePendingSection(LayoutOutput& output);
    // Copies lines that start with no line-end byte (one, or a run of plain lines), with the
    // section line they need first.
    void copyPlainLines(LayoutOutput& output, std::string_view lines);
    // The rare line that starts with a line-end byte, kept out of line so that the loop of
    // pass 2 stays small.
    [[gnu::noinline]] void copyLineAfterLineEnd(LayoutOutput& output, std::string_view line);
    // The annotations of the next switches, those at `position`; kept out of line, as most
    // positions have none.
    [[gnu::noinline]] void writePathSwitches(LayoutOutput& output, int position);
    std::int64_t nextSwitchPosition() const {
        return switchIndex_ < switches_.size() ? switches_[switchIndex_].position : NoNextPosition;
    }
    // The timing annotation of the next station, which lies at the position reached; kept out
    // of line, as most positions have none.
    [[gnu::noinline]] void writeStationTiming(LayoutOutput& output);
    // The position of the next station if another follows it (only such a one gets a timing
    // annotation), else NoNextPosition.
    std::int64_t nextTimedStationPosition() const {
        return stationPositions_.size() >= 2 ? stationPositions_.top() : NoNextPosition;
    }
    // The progress after each line of a run copied in one piece, as when read line by line.
    void reportRunProgress(std::size_t runStart, std::string_view run);
    [[gnu::noinline]] void reportLongRunProgress(std::size_t runStart, std::string_view run);
    long long progressValue(std::size_t position) const;

    bool showRouteErrors_;
    UserInterface& ui_;
    TextBuffer& input_;
    LayoutLineCursor lines_;
    ProgressSteps reporter_;
    int listingLength_;  // as the progress reckons it, at least 1
    // The longest run shorter than 1 / ShortRunParts of the listing: n × ShortRunParts < length
    // exactly when n <= (length - 1) / ShortRunParts.
    static constexpr std::size_t ShortRunParts = 200;
    std::size_t shortRunMaxBytes_;
    std::string lineScratch_;

    // Pass 1.
    int currentPosition_ = 0;
    int lastSignalPosition_ = 0;
    std::size_t prefixLines_ = 0;
    std::size_t sectionLines_ = 0;
    // The bytes of the signal spacing annotations of every counted signal.
    std::size_t spacingBytes_ = 0;
    // What pass 2 does, step by step: the steps before nextStep_ in room made ahead, which
    // each step is written into by place (a push would check and grow the vector through a
    // call of its own for each). The plain lines after the last step run to the listing's end.
    UninitializedRoom<PassTwoStep> steps_;
    // Where the next step goes: a place, not a count, as a step's six bytes make an index cost
    // a multiplication.
    PassTwoStep* nextStep_ = nullptr;
    // The run of plain lines since the last step starts where that step's line ends; a plain
    // line that ends beyond runLimit_ is a step of its own. The limit lies MaxPlainRunBytes
    // beyond the run's start, or at its start while a prefix line came since the last copied
    // line (the next copied line may then need a section line of its own and is a step). So
    // one compare tells a plain line that joins the run.
    std::size_t runStart_ = 0;
    std::size_t runLimit_ = MaxPlainRunBytes;
    // The position pass 2 has last written (none at first), and the positions of the
    // Position steps too far from the one before, in listing order.
    int writtenPosition_ = -1;
    std::vector<int> farPositions_;
    NumberStack<int> distances_;
    NumberStack<int> stationPositions_;
    NumberStack<float> stationArrivals_;
    NumberStack<float> stationDepartures_;
    std::array<RailState, RailCount> rails_{};
    RailMask active_ = 0;
    RailMask ended_ = 0;
    RailMask seen_ = 0;  // rails given a rail command at the position being gathered
    RailMask level_ = 0;
    // The entries of the position being gathered, before groupEnd_ in room made ahead as for
    // the steps. Up to groupRoomEnd_ the rails running on have room behind it.
    UninitializedRoom<GroupEntry> group_;
    GroupEntry* groupEnd_ = nullptr;
    const GroupEntry* groupRoomEnd_ = nullptr;
    // The connections recorded, before nextConnection_ in room made ahead as for the steps.
    // Up to connectionRoomEnd_ one position's connections have room behind it.
    UninitializedRoom<RailConnection> connections_;
    RailConnection* nextConnection_ = nullptr;
    const RailConnection* connectionRoomEnd_ = nullptr;

    // Between the passes and pass 2.
    UninitializedRoom<RailConnection> switches_;
    std::size_t switchIndex_ = 0;
    // The position of that switch, or NoNextPosition past the last: one compare per position
    // line tells whether it has switches.
    std::int64_t nextSwitchPosition_ = NoNextPosition;
    std::int64_t nextTimedStationPosition_ = NoNextPosition;
    std::size_t farPositionIndex_ = 0;
    int sectionInForce_ = NoSection;
    int pendingSection_ = NoSection;
    int lastWrittenSection_ = NoSection;
};

long long LayoutAnalysis::progressValue(std::size_t position) const {
    return static_cast<long long>(static_cast<double>(position) * 100.0 /
                                  static_cast<double>(listingLength_));
}

inline void LayoutAnalysis::reportRunProgress(std::size_t runStart, std::string_view run) {
    // The progress sent is position × 100 ÷ length truncated, and only when it changes. When
    // the values at the run's start and end differ by at most one, the line ends inside the
    // run send nothing the report at its end does not; only a longer run is read line by line.
    // A run of less than half a hundredth of the listing is well short of that.
    const std::size_t runEnd = runStart + run.size();
    if (run.size() <= shortRunMaxBytes_) {
        reporter_.report(static_cast<long long>(runEnd));
        return;
    }
    reportLongRunProgress(runStart, run);
}

void LayoutAnalysis::reportLongRunProgress(std::size_t runStart, std::string_view run) {
    const std::size_t runEnd = runStart + run.size();
    if (progressValue(runEnd) - progressValue(runStart) <= 1) {
        reporter_.report(static_cast<long long>(runEnd));
        return;
    }
    ListingLineCursor lines(run);
    std::string_view line;
    while (lines.next(line)) reporter_.report(static_cast<long long>(runStart + lines.position()));
}

void LayoutAnalysis::gatherRailCommand(std::string_view line) {
    const int code = lineCode(line);
    // The first three fields, read as popInt and popFloat read them off the fields' stack.
    constexpr std::size_t RailCommandFields = 3;
    const auto [railField, xField, yField] = leadingFields<RailCommandFields>(line);
    const int n = railField.empty() ? -1 : fieldAsInt(railField);
    if (n < 1 || n >= RailCount) return;
    RailState& rail = rails_[static_cast<std::size_t>(n)];
    const RailMask bit = railBit(n);
    float old = rail.x;
    const float x = xField.empty() ? rail.x : fieldAsFloat(xField);
    const float y = yField.empty() ? rail.y : fieldAsFloat(yField);
    if (std::bit_cast<std::uint32_t>(x) != std::bit_cast<std::uint32_t>(rail.x))
        rail.xKey = sixDecimalTextKey(x);
    rail.x = x;
    rail.y = y;
    const bool level = isLevel(y);
    level_ = level ? (level_ | bit) : (level_ & ~bit);
    const int kind = (code == RailCode && (active_ & bit) == 0) ? RailStartCode : code;
    if (groupEnd_ == groupRoomEnd_) growGroup();
    *groupEnd_++ = GroupEntry{rail.xKey, n, kind};
    active_ |= bit;
    seen_ |= bit;
    ended_ &= ~bit;
    if (kind == RailStartCode) {
        old = x;
        rail.lastDx = 0.0f;
    }
    // A rail that bends away smoothly keeps going; a jump beyond its previous change ends it.
    if (kind == RailEndCode || !level || std::fabs(x - old - rail.lastDx) > MaxBendChange) {
        ended_ |= bit;
        active_ &= ~bit;
    }
    rail.lastDx = x - old;
}

void LayoutAnalysis::gatherStation(std::string_view line) {
    const auto [first, second, third] = leadingFields<3>(line);
    float arrival = static_cast<float>(decimalValue(second));
    float departure = static_cast<float>(decimalValue(third));
    if (arrival == 0.0f) arrival = departure;
    if (departure == 0.0f) departure = arrival;
    if (arrival != 0.0f || departure != 0.0f) {
        stationPositions_.push(currentPosition_);
        stationArrivals_.push(afterSixDecimalText(arrival));
        stationDepartures_.push(afterSixDecimalText(departure));
    }
}

// Records the connections at a position from the rail commands gathered there: a train can go
// from a rail that does not start here to any rail at the same offset that does not end here.
void LayoutAnalysis::analyseGroup(int position) {
    // Level rails that run on here without a command of their own (rail 0 always among them),
    // in the room a rail command always leaves behind it.
    forEachRail(active_ & ~seen_ & level_, [&](int r) {
        *groupEnd_++ = GroupEntry{rails_[static_cast<std::size_t>(r)].xKey, r, RailCode};
    });
    // Entries at one offset connect every rail that may be left to every rail that may be
    // entered; sorting by offset finds them without comparing every pair, and each connection
    // is recorded once however many commands gave it.
    std::array<RailMask, RailCount> targets{};
    RailMask sources = 0;
    const auto addEntry = [this](const GroupEntry& entry, RailMask& from, RailMask& to) {
        const RailMask bit = railBit(entry.rail);
        if ((level_ & bit) == 0) return;
        if (entry.kind != RailStartCode) from |= bit;
        if (entry.kind != RailEndCode) to |= bit;
    };
    const auto connect = [&](RailMask from, RailMask to) {
        if (to == 0) return;
        forEachRail(from, [&](int r) { targets[static_cast<std::size_t>(r)] |= to; });
        sources |= from;
    };
    const std::span<GroupEntry> group(group_.data(), groupEnd_);
    if (group.size() <= 2) {
        // Most positions: one rail command beside rail 0 running on. Two entries need no sort.
        RailMask from = 0;
        RailMask to = 0;
        addEntry(group[0], from, to);
        if (group.size() == 2) {
            RailMask secondFrom = 0;
            RailMask secondTo = 0;
            addEntry(group[1], secondFrom, secondTo);
            if (group[0].xKey == group[1].xKey) {
                from |= secondFrom;
                to |= secondTo;
            } else {
                connect(secondFrom, secondTo);
            }
        }
        connect(from, to);
    } else {
        sortByOffset(group);
        for (std::size_t begin = 0; begin < group.size();) {
            std::size_t end = begin;
            RailMask from = 0;
            RailMask to = 0;
            for (; end < group.size() && group[end].xKey == group[begin].xKey; ++end)
                addEntry(group[end], from, to);
            connect(from, to);
            begin = end;
        }
    }
    // Written by place into room for the most one position can give, through a pointer of
    // its own: a push would look at the vector's end again after every connection written.
    if (nextConnection_ > connectionRoomEnd_) growConnections();
    RailConnection* out = nextConnection_;
    forEachRail(sources, [&](int r) {
        forEachRail(targets[static_cast<std::size_t>(r)], [&](int s) {
            *out++ =
                RailConnection{position, static_cast<std::int8_t>(r), static_cast<std::int8_t>(s)};
        });
    });
    forEachRail(ended_, [&](int r) {
        *out++ = RailConnection{position, static_cast<std::int8_t>(r), RailEnded};
    });
    nextConnection_ = out;
    active_ &= ~ended_;
    ended_ = 0;
    seen_ = 0;
    groupEnd_ = group_.data();
}

inline void LayoutAnalysis::addStep(StepKind kind, std::string_view line, std::size_t lineEnd,
                                    std::int8_t positionStep) {
    if (nextStep_ == std::to_address(steps_.end())) growSteps();
    const std::size_t plainBytes = lineEnd - line.size() - runStart_;
    *nextStep_++ = PassTwoStep{static_cast<std::uint16_t>(plainBytes),
                               static_cast<std::uint16_t>(line.size()), kind, positionStep};
    runStart_ = lineEnd;
}

inline void LayoutAnalysis::addDroppedStep(std::string_view line, std::size_t lineEnd) {
    // The run's limit moves with its start: a prefix line still waits for its copied line.
    runLimit_ += lineEnd - runStart_;
    addStep(StepKind::Drop, line, lineEnd);
}

void LayoutAnalysis::growConnections() {
    const std::size_t count = connectionCount();
    connections_.resize(std::max(connections_.size() * 2, count + MaxConnectionsPerPosition));
    nextConnection_ = connections_.data() + count;
    noteConnectionRoom();
}

void LayoutAnalysis::growGroup() {
    const auto count = static_cast<std::size_t>(groupEnd_ - group_.data());
    group_.resize(group_.size() * 2);
    groupEnd_ = group_.data() + count;
    noteGroupRoom();
}

void LayoutAnalysis::growSteps() {
    const std::size_t count = stepCount();
    steps_.resize(steps_.size() * 2);
    nextStep_ = steps_.data() + count;
}

inline void LayoutAnalysis::addCopiedStep(StepKind kind, std::string_view line, std::size_t lineEnd,
                                          std::int8_t positionStep) {
    addStep(kind, line, lineEnd, positionStep);
    runLimit_ = lineEnd + MaxPlainRunBytes;
}

inline void LayoutAnalysis::addPlainLine(std::string_view line, std::size_t lineEnd) {
    if (lineEnd > runLimit_) addCopiedStep(StepKind::CopyAlone, line, lineEnd);
}

inline std::int8_t LayoutAnalysis::notePositionStep(int position) {
    constexpr unsigned MaxStep = std::numeric_limits<std::int8_t>::max();
    const unsigned step = static_cast<unsigned>(position) - static_cast<unsigned>(writtenPosition_);
    writtenPosition_ = position;
    // Steps of -MaxStep to MaxStep, moved up by MaxStep, are the numbers 0 to 2 MaxStep.
    if (step + MaxStep <= 2 * MaxStep) return static_cast<std::int8_t>(step);
    farPositions_.push_back(position);
    return FarPositionStep;
}

inline void LayoutAnalysis::gatherLine(std::string_view line, std::size_t lineEnd) {
    // Most lines are of no class of their own (objects and the like): they are told by one
    // compare before the dispatch on the others.
    const LineClass lineKind = lineClass(line);
    if (lineKind == LineClass::Other) {
        addPlainLine(line, lineEnd);
        return;
    }
    switch (lineKind) {
        case LineClass::Section:
            ++sectionLines_;
            addStep(StepKind::Section, line, lineEnd);
            runLimit_ = lineEnd + MaxPlainRunBytes;
            break;
        case LineClass::Prefix:
            ++prefixLines_;
            addStep(StepKind::Prefix, line, lineEnd);
            runLimit_ = lineEnd;
            break;
        case LineClass::Position: {
            const int p = positionValue(line, lines_.text().data());
            if (p == writtenPosition_) {
                addDroppedStep(line, lineEnd);
            } else {
                addCopiedStep(StepKind::Position, line, lineEnd, notePositionStep(p));
            }
            if (p == currentPosition_) break;
            const int previousPosition = currentPosition_;
            currentPosition_ = p;
            if (groupEnd_ != group_.data()) analyseGroup(previousPosition);
            break;
        }
        case LineClass::Signal:
            if (signalCounts(line)) {
                const int distance = signalDistance(lastSignalPosition_, currentPosition_);
                distances_.push(distance);
                spacingBytes_ += annotationSize({SignalSpacingKind, distance});
                lastSignalPosition_ = currentPosition_;
                addCopiedStep(StepKind::Signal, line, lineEnd);
            } else {
                addPlainLine(line, lineEnd);
            }
            break;
        case LineClass::RailCommand:
            gatherRailCommand(line);
            addPlainLine(line, lineEnd);
            break;
        case LineClass::Station:
            gatherStation(line);
            addPlainLine(line, lineEnd);
            break;
        case LineClass::Dropped:
            addDroppedStep(line, lineEnd);
            break;
        case LineClass::LineEndFirst:
            addCopiedStep(StepKind::CopyAfterLineEnd, line, lineEnd);
            break;
        case LineClass::Other:
            addPlainLine(line, lineEnd);
            break;
        default:
            // The classes come from LineClasses, which holds no other value: the dispatch
            // needs no check of its range.
            __builtin_unreachable();
    }
}

void LayoutAnalysis::buildSwitchTable() {
    // Ordered as their texts would be by compareSwitchText, equal ones dropped. Where the
    // positions only rise, the connections on paths come in that order already.
    // The connections on paths are kept in the connections' own storage, which then holds
    // the switch table itself where no sort is needed.
    connections_.resize(keepReturningPaths(std::span(connections_).first(connectionCount())));
    nextConnection_ = nullptr;
    UninitializedRoom<RailConnection> onPaths = std::move(connections_);
    if (inStrictSwitchOrder(onPaths)) {
        switches_ = std::move(onPaths);
        return;
    }
    std::vector<std::pair<std::uint64_t, std::size_t>> keys;
    keys.reserve(onPaths.size());
    for (std::size_t i = 0; i < onPaths.size(); ++i)
        keys.emplace_back(switchOrderKey(onPaths[i]), i);
    std::sort(keys.begin(), keys.end());
    switches_.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (i == 0 || keys[i].first != keys[i - 1].first)
            switches_.push_back(onPaths[keys[i].second]);
}

bool LayoutAnalysis::writeBeforeLine(LayoutOutput& output, const PassTwoStep& step,
                                     std::string_view line) {
    switch (step.kind) {
        case StepKind::Section:
            sectionInForce_ = lineCode(line);
            pendingSection_ = sectionInForce_;
            return false;
        case StepKind::Prefix:
            pendingSection_ = lineCode(line) - (FirstPrefixCode - FirstSectionCode);
            return false;
        case StepKind::Drop:
            return false;
        case StepKind::Position: {
            const int p = step.positionStep != FarPositionStep
                              ? static_cast<int>(static_cast<unsigned>(currentPosition_) +
                                                 static_cast<unsigned>(step.positionStep))
                              : farPositions_[farPositionIndex_++];
            if (p < currentPosition_ && showRouteErrors_) {
                const std::string detail = formatText("%d -> %d", currentPosition_, p);
                ui_.showError(WrongDistanceOrderMessage, detail);
            }
            currentPosition_ = p;
            if (p == nextSwitchPosition_) writePathSwitches(output, p);
            if (p == nextTimedStationPosition_) writeStationTiming(output);
            return true;
        }
        case StepKind::Signal:
            output.appendAnnotation({SignalSpacingKind, distances_.pop(0)});
            return true;
        case StepKind::CopyAlone:
            return true;
        case StepKind::CopyAfterLineEnd:
            writePendingSection(output);
            copyLineAfterLineEnd(output, line);
            pendingSection_ = sectionInForce_;
            return false;
        default:
            // Pass 1 writes no other kind: the dispatch needs no check of its range.
            __builtin_unreachable();
    }
}

inline void LayoutAnalysis::writePendingSection(LayoutOutput& output) {
    if (lastWrittenSection_ != pendingSection_) {
        output.appendSectionLine(pendingSection_);
        lastWrittenSection_ = pendingSection_;
    }
}

void LayoutAnalysis::copyPlainLines(LayoutOutput& output, std::string_view lines) {
    writePendingSection(output);
    output.copyRawLines(lines);
    pendingSection_ = sectionInForce_;
}

void LayoutAnalysis::copyLineAfterLineEnd(LayoutOutput& output, std::string_view line) {
    // A listing line holds its only line feed at its end, so only a line end or tab at its
    // start could be dropped after the CR LF before it.
    // appendListingBytes looks back at no more than the last two bytes.
    const std::string_view before = output.lastBytes();
    lineScratch_.assign(before);
    appendListingBytes(lineScratch_, line);
    output.append(std::string_view(lineScratch_).substr(before.size()));
}

void LayoutAnalysis::writePathSwitches(LayoutOutput& output, int position) {
    // The switches at this position, written up to the first at another position.
    switchIndex_ += output.appendPathSwitches(std::span(switches_).subspan(switchIndex_), position);
    nextSwitchPosition_ = nextSwitchPosition();
}

void LayoutAnalysis::writeStationTiming(LayoutOutput& output) {
    stationPositions_.drop();
    stationArrivals_.drop();
    const float departure = stationDepartures_.pop(0.0f);
    const int next = stationPositions_.top();
    const float arrival = stationArrivals_.pop(0.0f);
    const int departureSeconds = timeValueToSeconds(departure);
    output.appendAnnotation({StationTimingKind, departureSeconds, next,
                             timeValueToSeconds(arrival) - departureSeconds});
    stationArrivals_.push(afterSixDecimalText(arrival));
    nextTimedStationPosition_ = nextTimedStationPosition();
}

TextBuffer LayoutAnalysis::run() {
    std::string_view line;

    // Pass 1: gathering.
    // A local cursor, whose place the compiler can keep in registers through the loop.
    LayoutLineCursor lines = lines_;
    while (lines.next(line)) {
        gatherLine(line, lines.position());
        reporter_.report(static_cast<long long>(lines.position()));
    }

    // Between the passes: the distances from the first counted signal on, the connections and
    // stations in recorded order, and the switch table.
    distances_.reverse();
    distances_.drop();
    stationPositions_.reverse();
    stationArrivals_.reverse();
    stationDepartures_.reverse();
    buildSwitchTable();

    // Pass 2: writing, over the raw listing. A copied line is never longer in the output than
    // it was read; beyond those, pass 2 writes at most one section line per section line read
    // and two per prefix line read (each before a line copied after that line), one annotation
    // per counted signal (each with a distance gathered, but for one that gets 0), one per
    // switch and at most one per station. Written output therefore never reaches the start of
    // the line being read.
    std::size_t switchBytes = 0;
    for (const RailConnection& entry : switches_) switchBytes += pathSwitchLine(entry).length;
    const std::size_t room =
        (sectionLines_ + prefixLines_ * SectionLinesPerPrefixLine) * SectionLineSize +
        spacingBytes_ + annotationSize({SignalSpacingKind, 0}) + switchBytes +
        stationPositions_.size() * annotationMaxSize(4);
    const std::size_t rawLength = lines_.text().size();
    LayoutOutput output(input_.takeText(), rawLength, room);
    // The steps' lengths add up to the raw listing's, so every piece lies inside it.
    const char* const raw = output.raw().data();
    currentPosition_ = -1;
    nextSwitchPosition_ = nextSwitchPosition();
    nextTimedStationPosition_ = nextTimedStationPosition();
    std::size_t at = 0;
    auto copyPlainRun = [&](std::size_t length) {
        if (length == 0) return;
        const std::string_view run(raw + at, length);
        copyPlainLines(output, run);
        reportRunProgress(at, run);
        at += length;
    };
    for (const PassTwoStep& step : std::span(steps_).first(stepCount())) {
        copyPlainRun(step.plainBytesBefore);
        const std::string_view line(raw + at, step.length);
        if (writeBeforeLine(output, step, line)) copyPlainLines(output, line);
        at += step.length;
        reporter_.report(static_cast<long long>(at));
    }
    copyPlainRun(rawLength - runStart_);
    return listingBuffer(output.finish());
}

}  // namespace

void analyseTrackLayout(TextBuffer& listing, bool showRouteErrors, UserInterface& ui,
                        ProgressSink* progress) {
    LayoutAnalysis analysis(listing, showRouteErrors, ui, progress);
    TextBuffer output = analysis.run();
    listing = std::move(output);
}

namespace {

// Per rail, the indices of the connections leaving it that lead back to rail 0, pushed in
// falling order as the backward sweep meets them.
class ReturningIndices {
  public:
    void add(int rail, int index) { indices_[static_cast<std::size_t>(rail)].push_back(index); }

    // Whether one of the rail's indices lies in [from, end). The smallest index not below
    // `from` is looked for from the smallest index on, in steps that double: the sweep asks
    // about indices just beyond those it has reached, so the search mostly ends at once.
    bool anyIn(int rail, int from, int end) const {
        const std::vector<int>& falling = indices_[static_cast<std::size_t>(rail)];
        const std::size_t size = falling.size();
        if (size == 0 || falling.front() < from) return false;
        // falling[size - 1 - k] for k = 0, 1, 2, ... rises; find the first not below `from`.
        std::size_t below = 0;  // count of the smallest indices known to lie below `from`
        std::size_t step = 1;
        while (below + step <= size && falling[size - (below + step)] < from) {
            below += step;
            step *= 2;
        }
        // The answer lies among the next `step` indices (fewer at the end), the last of which
        // is not below `from` (or is the largest index of all, which is not either).
        std::size_t low = below;
        std::size_t high = std::min(below + step, size);  // falling[size - high] >= from
        while (high - low > 1) {
            const std::size_t middle = low + (high - low) / 2;
            if (falling[size - middle] < from)
                low = middle;
            else
                high = middle;
        }
        return falling[size - high] < end;
    }

  private:
    std::array<std::vector<int>, RailCount> indices_;
};

// The bit of a step of the search above every index (indices are ints, never negative), which
// notes that its connection leads back to rail 0.
constexpr std::uint32_t StepReturnsBit = std::uint32_t{1} << 31;

}  // namespace

void keepReturningPaths(std::vector<RailConnection>& connections) {
    connections.resize(keepReturningPaths(std::span(connections)));
}

std::size_t keepReturningPaths(std::span<RailConnection> connections) {
    // The search as first written walks rail 0 position by position and, from every connection
    // it meets, follows the rail it leads to into the next position, remembering for each
    // connection whether a way back to rail 0 lies beyond it. Its answer does not depend on the
    // order of that walk, so it is computed here in two sweeps without any recursion:
    // backwards, whether each connection leads back to rail 0 (`returns`); forwards, which
    // connections the walk reaches at all. The connections that are both are the result.
    //
    // The walk arriving at index j on rail k looks at the connections from j up to, not
    // including, the first rail end or the first greater position after j (`groupEnd`), and
    // takes those leaving rail k. A connection i leads on to the first index after i with a
    // greater position (`nextGroup`).
    const int count = static_cast<int>(connections.size());
    if (count == 0) return 0;
    // Both rails in 0..15, tested at once: RailCount is a power of two, and a negative rail
    // reads as a large unsigned number.
    static_assert(std::has_single_bit(static_cast<unsigned>(RailCount)));
    // The rail slot of the connections that are not usable: the walk never arrives there.
    constexpr std::int8_t NoRail = RailCount;
    auto usable = [](const RailConnection& c) {
        return (static_cast<unsigned>(c.fromRail) | static_cast<unsigned>(c.toRail)) <
               static_cast<unsigned>(RailCount);
    };
    // Without default values: the backward sweep writes every step, so the room for them is not
    // cleared first. Eight bytes a connection (whether it returns in the top bit of its group's
    // end, which no index reaches), with the rails on which the forward walk arrives in an
    // array of their own: a long route records millions of connections.
    struct Step {
        int nextGroup;
        std::uint32_t groupEndAndReturns;
        int groupEnd() const { return static_cast<int>(groupEndAndReturns & ~StepReturnsBit); }
        bool returns() const { return (groupEndAndReturns & StepReturnsBit) != 0; }
    };
    UninitializedRoom<Step> stepStore(static_cast<std::size_t>(count));
    Step* const steps = stepStore.data();
    // One more than there are connections: a connection whose next group lies past the last
    // notes its rail there, where nothing reads it.
    UninitializedRoom<RailMask> arrivingStore(static_cast<std::size_t>(count) + 1);
    RailMask* const arrivingRails = arrivingStore.data();
    arrivingRails[count] = 0;
    RailConnection* const at = connections.data();

    // Backwards. A connection's next group is the first index after it with a greater position:
    // from the index after it, each index not above it leads on to its own next group, which
    // skips every index in between (none of those is above it either). An index skipped once
    // is never looked at again, so the sweep stays linear.
    ReturningIndices returningFrom;
    int nextRailEnd = count;
    for (int i = count - 1; i >= 0; --i) {
        const RailConnection& c = at[i];
        Step& step = steps[i];
        int next = i + 1;
        while (next < count && at[next].position <= c.position) next = steps[next].nextGroup;
        step.nextGroup = next;
        if (c.toRail == RailEnded) nextRailEnd = i;
        step.groupEndAndReturns = static_cast<std::uint32_t>(std::min(next, nextRailEnd));
        arrivingRails[i] = 0;
        if (!usable(c)) {
            // Marked for the forward sweep, which then passes it by the one test it makes of
            // every connection; it is never kept, so the mark stays out of the result.
            at[i].fromRail = NoRail;
            continue;
        }
        // Back at rail 0, or on to a group that offers a way back from the rail taken.
        const bool returns =
            c.toRail == 0 ||
            (next < count && returningFrom.anyIn(c.toRail, next, steps[next].groupEnd()));
        if (returns) {
            step.groupEndAndReturns |= StepReturnsBit;
            // Only rails other than 0 are ever asked about: a way onto rail 0 returns at once.
            if (c.fromRail != 0) returningFrom.add(c.fromRail, i);
        }
    }

    // Forwards: the walk starts on rail 0 at the first index; it has reached the connections
    // leaving a rail up to reachedUntil of that rail. The connections kept are written over
    // those already passed: the kept one at index i goes to at most i, and nothing before i is
    // read again. The slot NoRail is never reached, so it stays 0.
    std::size_t kept = 0;
    arrivingRails[0] = railBit(0);
    std::array<int, RailCount + 1> reachedUntil{};
    for (int i = 0; i < count; ++i) {
        const Step& step = steps[i];
        forEachRail(arrivingRails[i], [&](int rail) {
            int& until = reachedUntil[static_cast<std::size_t>(rail)];
            until = std::max(until, step.groupEnd());
        });
        const RailConnection& c = at[i];
        if (reachedUntil[static_cast<std::size_t>(c.fromRail)] <= i) continue;
        const int toRail = c.toRail;
        // Written in any case, at or before i, and counted only if it returns: the next one
        // kept writes over it otherwise.
        at[kept] = c;
        kept += static_cast<std::size_t>(step.returns());
        arrivingRails[step.nextGroup] |= railBit(toRail);
    }
    return kept;
}

std::string switchText(const RailConnection& connection) {
    return formatText("%d, %02d -> %02d\r\n", connection.position, connection.fromRail,
                      connection.toRail);
}

std::uint64_t switchOrderKey(const RailConnection& entry) {
    // The texts differ in length only by their positions (rails 0..15 take two digits each).
    // Of two texts of one length, "-" comes before every digit, and digits of one count
    // compare like their numbers; then come the two rails.
    const long long position = entry.position;
    const auto length = static_cast<std::uint64_t>(decimalLength(position));
    const std::uint64_t byPosition =
        position < 0 ? static_cast<std::uint64_t>(-position)
                     : (std::uint64_t{1} << 32) + static_cast<std::uint64_t>(position);
    return (length << 41) | (byPosition << 8) |
           (static_cast<std::uint64_t>(entry.fromRail & 0xF) << 4) |
           static_cast<std::uint64_t>(entry.toRail & 0xF);
}

int compareSwitchEntries(const RailConnection& a, const RailConnection& b) {
    const std::uint64_t keyA = switchOrderKey(a);
    const std::uint64_t keyB = switchOrderKey(b);
    return keyA < keyB ? -1 : (keyA > keyB ? 1 : 0);
}

int compareSwitchText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return std::memcmp(a.data(), b.data(), a.size());
}

int timeValueToSeconds(float value) {
    int seconds = 0;
    if (fourDecimalTimeSeconds(value, seconds)) return seconds;
    const double v = value;
    const std::string text = v < 10 ? formatText("0%1.4f", v) : formatText("%2.4f", v);
    return hhmmssToSeconds(text);
}

}  // namespace zendrik
