#include "reader/route_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/size_bounds.h"
#include "foundation/string_helpers.h"
#include "foundation/text_buffer.h"
#include "foundation/token_stack.h"
#include "listing/command_listing.h"
#include "listing/listing_writer.h"
#include "matcher/pattern_matcher.h"
#include "model/command_codes.h"
#include "platform/files.h"
#include "platform/text_file.h"
#include "preprocessor/include_macro_stage.h"
#include "preprocessor/template_environment.h"
#include "preprocessor/template_stage.h"
#include "reader/pieced_walk.h"
#include "reader/progress_steps.h"
#include "reader/track_layout.h"

namespace zendrik {

namespace {

constexpr const char* PreprocessingErrorMessage =
    "An error occured during the preprocessing of the route. The route may not be playable.";
// The height line that follows a track section header found after the preamble.
constexpr const char* RailwayHeight = "0.3";
// The sectioned dialect gives heights this much lower than the comma dialect.
constexpr double HeightRaise = 0.3;
// The sectioned dialect's form side values for right and left.
constexpr int FormSideRight = 9;
constexpr int FormSideLeft = -9;
// Fixed fields of a station converted from the sectioned dialect.
constexpr int StationDefaultA = 10;
constexpr int StationDefaultB = 50;
// Room reserved for the raw listing, per byte of the route text.
constexpr std::size_t ListingBytesPerRouteByte = 2;
// The matcher's argument buffer holds at most ArgumentMaxLength characters and a terminator.
constexpr std::size_t ArgumentBufferSize = ArgumentMaxLength + 1;

// A: a pole's arguments become number;number;text, the second number only when one is given.
void convertPole(std::string& arguments, TokenStack& stack) {
    stack.clear();
    splitArguments(arguments, stack);
    const int first = stack.popInt(0);
    int second = 0;
    if (!stack.empty() && stack.topIsNumber()) second = stack.popInt(0);
    const std::string rest = stack.popText();
    arguments = formatText("%d;%d;%s", first, second, rest.c_str());
}

// Builds a converted argument string as printf would from the conversions' formats: numbers in
// decimal, texts up to a NUL (where %s stops). Frequent conversions take this way rather than
// formatText.
class ConvertedArguments {
  public:
    explicit ConvertedArguments(std::string& out) : out_(out) { out_.clear(); }
    ConvertedArguments& text(std::string_view text) {
        out_.append(text.substr(0, text.find('\0')));
        return *this;
    }
    ConvertedArguments& number(int value) {
        std::array<char, 16> digits{};
        const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
        out_.append(digits.data(), static_cast<std::size_t>(end - digits.data()));
        return *this;
    }

  private:
    std::string& out_;
};

// The pieces of an argument string taken one by one as TokenStack's pops would take them after
// splitArguments: a missing piece is empty, a missing or empty number is 0.
class ArgumentPieces {
  public:
    explicit ArgumentPieces(std::string_view arguments) : cursor_(arguments) {}
    std::string_view text() {
        std::string_view piece;
        return cursor_.next(piece) ? piece : std::string_view{};
    }
    int number() {
        const std::string_view piece = text();
        return piece.empty() ? 0 : textToInt(piece);
    }

  private:
    ArgumentPieceCursor cursor_;
};

// B: the side of a form, 9 or -9 in the sectioned dialect, becomes r or l.
void convertForm(std::string& arguments, std::string& scratch) {
    ArgumentPieces pieces(arguments);
    const int a = pieces.number();
    const std::string_view side = pieces.text();
    const int c = pieces.number();
    const int d = pieces.number();
    const int sideValue = textToInt(side);
    ConvertedArguments out(scratch);
    out.number(a).text(";");
    if (sideValue == FormSideRight)
        out.text("r");
    else if (sideValue == FormSideLeft)
        out.text("l");
    else
        out.text(side);
    out.text(";").number(c).text(";").number(d);
    arguments.assign(scratch);
}

// C: heights of the sectioned dialect are raised to the comma dialect's reference.
void convertHeight(std::string& arguments, TokenStack& stack) {
    stack.clear();
    splitArguments(arguments, stack);
    const float value = stack.popFloat(0.0f);
    arguments = formatText("%f", static_cast<double>(value) + HeightRaise);
    trimNumberText(arguments);
}

// D: a station of the sectioned dialect becomes the comma dialect's eleven-field station; a
// one-character arrival or departure stands for a pass or a terminal.
void convertStation(std::string& arguments, std::string& scratch) {
    ArgumentPieces pieces(arguments);
    const std::string_view name = pieces.text();
    std::string_view arrival = pieces.text();
    std::string_view departure = pieces.text();
    int forced = pieces.number();
    const std::string_view system = pieces.text();
    const std::string_view sound = pieces.text();
    if (arrival.size() == 1) {
        arrival = "P";
        forced = 0;
    }
    if (departure.size() == 1) departure = "T";
    ConvertedArguments(scratch)
        .text(name)
        .text(";")
        .text(arrival)
        .text(";")
        .text(departure)
        .text(";0;1;")
        .number(forced)
        .text(";")
        .text(system)
        .text("; ;")
        .number(StationDefaultA)
        .text(";")
        .number(StationDefaultB)
        .text(";")
        .text(sound);
    arguments.assign(scratch);
}

// The sectioned-dialect commands whose arguments are rewritten into the comma dialect's.
bool isConvertedFromSectioned(int code) {
    return code == PoleDefinitionCode || code == FormCode || code == HeightCode ||
           code == StationCode;
}

// Rewrites the arguments of such a command; returns the code it is listed with.
int convertFromSectioned(int code, std::string& arguments, TokenStack& stack,
                         std::string& scratch) {
    switch (code) {
        case PoleDefinitionCode:
            convertPole(arguments, stack);
            break;
        case FormCode:
            convertForm(arguments, scratch);
            break;
        case HeightCode:
            convertHeight(arguments, stack);
            break;
        case StationCode:
            convertStation(arguments, scratch);
            return StaCode;
        default:
            break;
    }
    return code;
}

// The ranges of commands the walk looks for, each with its start filter, which lets the walk
// skip characters at which none of them can start.
struct WalkMatchers {
    RangeMatcher sectionHeader{DialectTable::Rw, FirstSectionCode, LastSectionCode};
    RangeMatcher pointCommand{DialectTable::Csv, FirstRouteCommandCode, LastCommandCode};
    RangeMatcher csvLine{DialectTable::Csv, TrackPositionCode, LastPrefixCode};
    RangeMatcher rwCommand{DialectTable::Rw, TrackPositionCode, LastCommandCode};
    // Where either of the two line matchers may start: most characters that start neither are
    // passed over with one test.
    MatchStartFilter lineCommand = [this] {
        MatchStartFilter either = csvLine.startFilter();
        either.include(rwCommand.startFilter());
        return either;
    }();
    // The pairs of a character and the one after it at which the walk past the preamble and
    // outside comments finds nothing (see quietFrom), as MatchStartFilter::word gives them:
    // quiet, whatever follows; quietUnlessNumber, unless the byte after the second is a number
    // character or one csvLine takes after a number (every range but csvLine is ruled out
    // there, and csvLine asks for that byte).
    std::array<std::uint64_t, MatchStartFilter::WordCount> quiet{};
    std::array<std::uint64_t, MatchStartFilter::WordCount> quietUnlessNumber{};

    WalkMatchers() {
        for (std::size_t w = 0; w < MatchStartFilter::WordCount; ++w) {
            const std::uint64_t line = lineCommand.word(w);
            quiet[w] = ~line;
            quietUnlessNumber[w] = line & csvLine.startFilter().word(w) &
                                   csvLine.numberOnlyWord(w) & ~rwCommand.startFilter().word(w);
        }
        // A comment's start, a point command's and a byte 0xFF, which ends the walk, are never
        // quiet. A pair's first character picks a row of four words.
        for (const unsigned char first :
             {static_cast<unsigned char>(';'), static_cast<unsigned char>('.'),
              static_cast<unsigned char>(0xFF)}) {
            for (std::size_t w = first * std::size_t{4}; w < first * std::size_t{4} + 4; ++w) {
                quiet[w] = 0;
                quietUnlessNumber[w] = 0;
            }
        }
    }
};

// Passes over the characters from `position` on (0 or more) at which the walk past the
// preamble and outside comments would find nothing, each as the walk would: the next one is
// read, and the progress moves on. Returns the position of the first character that is not
// passed over; the last two of the text are left to the walk, which reads the end there.
[[gnu::always_inline]] inline int quietFrom(const WalkMatchers& matchers,
                                            const unsigned char* bytes, int length, int position,
                                            ProgressSteps& reporter) {
    while (position + 2 < length) {
        const unsigned index = (static_cast<unsigned>(bytes[position]) << 8) | bytes[position + 1];
        const std::uint64_t bit = std::uint64_t{1} << (index & 63);
        if ((matchers.quiet[index >> 6] & bit) == 0) {
            if ((matchers.quietUnlessNumber[index >> 6] & bit) == 0) break;
            // The number is the second character alone: the byte after it decides.
            const unsigned char third = bytes[position + 2];
            if (NumberCharacterBytes[third] || matchers.csvLine.followsNumber(third)) break;
        }
        ++position;
        reporter.advance(position);
    }
    return position;
}

// A walk matcher's match at `start`; a match leaves `position` at the last character it
// examined, the walk's next read. numberEnd: where the run of number characters after `start`
// ends, -1 where no filter has looked. For the matchers of track positions (ByNumberRun), a
// number run that follows is found here if need be: it most often decides the match, and then
// no attempt is made. The NUL after the text is no number character.
template <bool ByNumberRun>
[[gnu::always_inline]] inline int matchInWalk(const RangeMatcher& matcher,
                                              const unsigned char* bytes, int length, int start,
                                              int numberEnd, int& position,
                                              MatchedArguments& matched) {
    int resume = 0;
    int code = RangeMatcher::Undecided;
    if constexpr (ByNumberRun) {
        if (numberEnd < 0 && NumberCharacterBytes[bytes[start + 1]])
            numberEnd = RangeMatcher::numberRunEnd(bytes, start + 1);
        code = matcher.matchByNumberRun(bytes, length, start, numberEnd, resume, matched);
    }
    if (code == RangeMatcher::Undecided) {
        const RangeMatch found = matcher.matchAt(bytes, length, start, matched, numberEnd);
        code = found.code;
        resume = found.resume;
    }
    if (code != NoMatch) position = resume;
    return code;
}

const WalkMatchers& walkMatchers() {
    static const WalkMatchers matchers;
    return matchers;
}

// The walk over an expanded route text (see listRouteCommands), in pieces if need be.
class RouteWalk final : public PiecedWalk {
  public:
    RouteWalk(std::string_view text, RouteKind kind)
        : bytes_(reinterpret_cast<const unsigned char*>(text.data())),
          length_(static_cast<int>(text.size())),
          commaEndsComment_(kind == RouteKind::Csv) {}

    WalkState atLineStart(int lineStart) const override { return {lineStart, false, false, false}; }

    WalkState settled(WalkState state) const override {
        if (!state.inComment && !state.inPreamble && !state.ended && state.position >= 0) {
            ProgressSteps quiet(nullptr, 0);
            state.position = quietFrom(walkMatchers(), bytes_, length_, state.position, quiet);
        }
        return state;
    }

    void walk(WalkState& state, int stopAt, ListingWriter& listing,
              ProgressSteps& reporter) const override;

  private:
    const unsigned char* bytes_;
    int length_;
    bool commaEndsComment_;
};

// The walk reads the text as TextBuffer::readChar would, from a position of its own: -1 (the
// NUL in front of the text) reads as 0 and moves to 0, the end and a byte 0xFF end the walk.
void RouteWalk::walk(WalkState& state, int stopAt, ListingWriter& listing,
                     ProgressSteps& reporter) const {
    if (state.ended) return;
    // What a match captured, and the arguments a conversion rewrites.
    MatchedArguments matched;
    matched.storage.reserve(ArgumentBufferSize);
    std::string arguments;
    arguments.reserve(ArgumentBufferSize);
    TokenStack stack;
    std::string converted;
    const unsigned char* const bytes = bytes_;
    const int length = length_;
    const bool commaEndsComment = commaEndsComment_;
    const WalkMatchers& matchers = walkMatchers();
    // The byte after a position, as the matcher reads it (the end reads as 0xFF).
    auto byteAfter = [bytes, length](int position) -> unsigned char {
        return position + 1 < length ? bytes[position + 1] : 0xFF;
    };

    int position = state.position;
    bool inComment = state.inComment;
    bool inPreamble = state.inPreamble;
    bool ended = true;
    for (;;) {
        if (!inComment && !inPreamble && position >= 0)
            position = quietFrom(matchers, bytes, length, position, reporter);
        if (position >= stopAt) {
            ended = false;
            break;
        }
        int chPosition = position;
        if (inComment) {
            // Nothing in a comment is looked at but what ends it (and a 0xFF, which ends the
            // walk): go straight there.
            int at = chPosition < 0 ? 0 : chPosition;
            while (at < length) {
                const unsigned char b = bytes[at];
                if (b == '\r' || b == '\n' || b == 0xFF || (b == ',' && commaEndsComment)) break;
                ++at;
            }
            if (at > chPosition) {
                position = at;
                chPosition = at;
            }
        }
        int ch = 0;
        if (position < 0) {
            position = 0;
        } else {
            if (position >= length) break;
            ch = bytes[position++];
            if (ch == 0xFF) break;
        }

        if (inComment) {
            if (ch == '\r' || (ch == ',' && commaEndsComment)) {
                inComment = false;
                continue;
            }
            // A line feed without a carriage return before it ends the comment as well, and is
            // then read like any line end, as the CR LF of the same line would have been.
            if (ch != '\n') continue;
            inComment = false;
        }
        if (ch == ';') {
            inComment = true;
            continue;
        }

        const auto first = static_cast<unsigned char>(ch);
        const unsigned char next = byteAfter(chPosition);
        // Where the run of number characters after this one ends, once a filter has looked at
        // it (-1 before): the matchers need not look at it again. TextBuffer keeps its bytes in
        // a std::string, so a NUL, which ends every run, follows the last one.
        int numberEnd = -1;
        const auto afterNumber = [bytes, length, chPosition, &numberEnd]() -> unsigned char {
            if (numberEnd < 0) numberEnd = RangeMatcher::numberRunEnd(bytes, chPosition + 1);
            return numberEnd < length ? bytes[numberEnd] : 0xFF;
        };
        if (inPreamble) {
            if (matchers.sectionHeader.mayMatch(first, next, afterNumber)) {
                const int code = matchInWalk<false>(matchers.sectionHeader, bytes, length,
                                                    chPosition, numberEnd, position, matched);
                if (code != NoMatch) {
                    appendListingLine(listing, code);
                    inPreamble = false;
                }
            }
        } else if (ch == '.') {
            if (matchers.pointCommand.mayMatch(first, next, afterNumber)) {
                const int code = matchInWalk<false>(matchers.pointCommand, bytes, length,
                                                    chPosition, numberEnd, position, matched);
                if (code == PoleDefinitionCode) {
                    arguments.assign(matched.text);
                    convertPole(arguments, stack);
                    appendListingLine(listing, code, arguments);
                } else {
                    appendListingLine(listing, code, matched.text);
                }
            }
        } else if (matchers.lineCommand.mayMatch(first, next)) {
            int code = NoMatch;
            if (matchers.csvLine.mayMatch(first, next, afterNumber))
                code = matchInWalk<true>(matchers.csvLine, bytes, length, chPosition, numberEnd,
                                         position, matched);
            if (code != NoMatch) {
                appendListingLine(listing, code, matched.text);
            } else if (matchers.rwCommand.mayMatch(first, next, afterNumber)) {
                code = matchInWalk<true>(matchers.rwCommand, bytes, length, chPosition, numberEnd,
                                         position, matched);
                if (isConvertedFromSectioned(code)) {
                    arguments.assign(matched.text);
                    code = convertFromSectioned(code, arguments, stack, converted);
                    appendListingLine(listing, code, arguments);
                } else {
                    appendListingLine(listing, code, matched.text);
                    if (code == TrackSectionCode)
                        appendListingLine(listing, HeightCode, RailwayHeight);
                }
            }
        }
        // Every command ends beyond the character it started at; should one not, the walk still
        // moves on rather than read the same place again.
        if (position <= chPosition) position = chPosition + 1;
        reporter.advance(position);
    }
    state = {position, inComment, inPreamble, ended};
}

}  // namespace

TextBuffer listRouteCommands(TextBuffer& routeText, RouteKind kind, ProgressSink* progress,
                             std::string storage, std::optional<WalkSplit> split) {
    // A listing takes about one and a half bytes per route byte. Room that is reserved but never
    // written costs no memory, while growing the listing would copy it and hold both copies.
    ListingWriter listing(
        static_cast<std::size_t>(std::max(StandardCapacity, routeText.getLength())) *
            ListingBytesPerRouteByte,
        std::move(storage));
    routeText.setReading(true);
    const std::string_view text(routeText.data(), static_cast<std::size_t>(routeText.getLength()));
    ProgressSteps reporter(progress, routeText.getLength());
    const RouteWalk walk(text, kind);
    const WalkState end =
        walkInPieces(text, {-1, false, kind == RouteKind::Rw, false}, walk, listing, reporter,
                     split.value_or(walkSplitFor(text.size())));
    routeText.setPosition(end.position, SeekOrigin::Start);
    return listingBuffer(std::move(listing).take());
}

bool readRoute(TemplateEnvironment& env, const RouteReading& reading, ProgressSink* progress) {
    // The route text's storage takes the next text once the include stage is done with it (the
    // listing, or a template's expansion): read with the room a listing may need, its memory is
    // already in use, and that text needs no fresh memory of its own.
    TextBuffer routeText = loadTextFile(reading.routePath, ListingBytesPerRouteByte);
    if (!routeText.isValid()) return false;
    const std::size_t listingBound = sizeBound(ListingBoundFloor, ListingBoundPerRouteByte,
                                               static_cast<std::size_t>(routeText.getLength()));
    // A stop at a bound leaves no listing: an older qel.tmp of another route must not be used in
    // its place.
    const auto stopAtBound = [&reading] {
        deleteFile(reading.listingPath);
        if (reading.stoppedAtBound != nullptr) *reading.stoppedAtBound = true;
        return false;
    };
    beginStage(progress, "Expanding includes and macros");
    std::string spare;
    if (!expandIncludesAndMacros(env, routeText, progress, MaxExpandedTextLength, &spare))
        env.ui.showError(PreprocessingErrorMessage);
    if (reading.kind == RouteKind::Kvt) {
        beginStage(progress, "Expanding the template");
        if (runTemplateStage(env, routeText, progress, &spare) == ExpansionEnd::GivenUpAtBound)
            return stopAtBound();
    }
    beginStage(progress, "Reading the route");
    TextBuffer listing = listRouteCommands(routeText, reading.kind, progress, std::move(spare));
    // The route text is done with: its storage goes now, not when the listing has been saved.
    // (Assigning an empty buffer would keep the storage, as an empty string's move does.)
    (void)routeText.takeText();

    beginStage(progress, "Analysing the track layout");
    analyseTrackLayout(listing, reading.showRouteErrors, env.ui, progress);
    listing.setReading(false);
    if (static_cast<std::size_t>(listing.getLength()) > listingBound) {
        env.ui.showError(boundMessage("command listing", listingBound), reading.listingPath);
        return stopAtBound();
    }
    // A listing that cannot be saved must not leave an older qel.tmp of another route to be
    // used in its place.
    if (reading.savedListing != nullptr && reading.listingInBackground != nullptr) {
        auto file =
            std::make_unique<AtomicFileWriter>(reading.listingPath, FileWriting::InBackground);
        if (!file->ok()) return false;
        *reading.savedListing = listing.takeText();
        *reading.listingInBackground = std::move(file);
        return true;
    }
    if (!saveTextFile(listing, reading.listingPath)) return false;
    if (reading.savedListing != nullptr) *reading.savedListing = listing.takeText();
    return true;
}

}  // namespace zendrik
