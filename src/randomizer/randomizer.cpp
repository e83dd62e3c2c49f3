#include "randomizer/randomizer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/size_bounds.h"
#include "foundation/string_helpers.h"
#include "listing/command_listing.h"
#include "listing/listing_lines.h"
#include "model/command_codes.h"
#include "model/run_report.h"
#include "platform/atomic_file.h"
#include "platform/files.h"
#include "platform/processors.h"
#include "randomizer/alternative_paths.h"
#include "randomizer/path_turns.h"
#include "randomizer/randomizer_state.h"
#include "randomizer/route_writer.h"
#include "randomizer/signalling.h"
#include "randomizer/stations.h"
#include "randomizer/track_quality.h"

namespace zendrik {

namespace {

// The number the simulator's developer switch names, written at the end of every route.
constexpr int DeveloperId = 52807346;
// An annotation line without a kind is of no kind that is handled.
constexpr int MissingAnnotationKind = 4;

// A field's length byte for a text of one character.
constexpr char OneCharacterLength = static_cast<char>(FirstFieldLengthByte + 1);
// The fewest bytes of a line whose first three fields are one character each: the code, three
// lengths and characters, and the two bytes a line's end takes from its fields.
constexpr std::size_t ThreeOneCharacterFieldsSize = 1 + 3 * 2 + ListingFields::LineEndSize;
// The same for a first field of one character.
constexpr std::size_t OneCharacterFieldSize = 1 + 2 + ListingFields::LineEndSize;

// The digits; digitOf gives DigitCount or more for any other character.
constexpr unsigned DigitCount = 10;
unsigned digitOf(char c) {
    return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0';
}

// The usual path switch annotation: its kind, the rail it leaves and the rail it offers, one
// digit each, read at once as ListingFields and fieldInt read them. Returns false, having done
// nothing, for any other line.
bool handlePlainPathSwitch(RandomizerState& state, std::string_view line) {
    if (line.size() < ThreeOneCharacterFieldsSize || line[1] != OneCharacterLength ||
        line[3] != OneCharacterLength || line[5] != OneCharacterLength)
        return false;
    const unsigned kind = digitOf(line[2]);
    const unsigned from = digitOf(line[4]);
    const unsigned offered = digitOf(line[6]);
    if (kind != PathSwitchKind || from >= DigitCount || offered >= DigitCount) return false;
    if (static_cast<int>(from) == state.paths.pathRail)
        state.paths.candidateRails.push_back(static_cast<int>(offered));
    state.writeThisLine = false;
    return true;
}

// Annotations are read field by field from the line: popInt's reading without a stack.
void handleAnnotation(RandomizerState& state, std::string_view line) {
    if (handlePlainPathSwitch(state, line)) return;
    ListingFields fields(line);
    const auto nextInt = [&fields](int defaultValue) {
        std::string_view field;
        return fields.next(field) ? fieldInt(field, defaultValue) : defaultValue;
    };
    switch (nextInt(MissingAnnotationKind)) {
        case SignalSpacingKind:
            state.signalling.lastSignalSpacing = nextInt(0);
            break;
        case PathSwitchKind:
            if (nextInt(-1) == state.paths.pathRail)
                state.paths.candidateRails.push_back(nextInt(-1));
            break;
        case StationTimingKind:
            // The annotation stands before the station's own position line, so the position in
            // force is the one before the station.
            state.stations.stationStartPosition = state.currentPosition;
            state.stations.stationStartTime = nextInt(0);
            state.stations.nextStationPosition = nextInt(0);
            state.stations.stationRunningTime = nextInt(0);
            break;
        default:
            break;
    }
    state.writeThisLine = false;
}

// Returns whether the line comes out as read: its position field is the "%d" form of the
// position in force, which is the value pushed back; when that field is all the line holds, it is
// also put in onlyNumber. Otherwise the line's fields are loaded with that value on top in place
// of the field.
bool handlePosition(RandomizerState& state, std::string_view line, FieldStack& args,
                    std::string_view& onlyNumber) {
    std::string_view text;
    bool hasField = true;
    // The usual line holds its number alone; any other is cut field by field.
    bool alone = ListingFields::isSingleField(line, text);
    if (!alone) {
        ListingFields fields(line);
        hasField = fields.next(text);
        std::string_view more;
        alone = hasField && !fields.next(more);
    }
    const IntField read = readIntField(text, state.currentPosition);
    state.previousPosition = state.currentPosition;
    if (state.pendingPosition == -1) {
        if (hasField) state.currentPosition = read.value;
    } else {
        state.currentPosition = state.pendingPosition;
        state.pendingPosition = -1;
    }
    // Off the side paths no boundary is inserted: most positions are told so without the call.
    if (state.paths.pathRail != 0 || state.paths.previousPathRail != 0) insertBlockBoundary(state);
    if (hasField && read.printedAsRead && read.value == state.currentPosition) {
        if (alone) onlyNumber = text;
        return true;
    }
    args.loadFields(line);
    args.popView();
    args.pushDecimal(state.currentPosition);
    return false;
}

void handleTrainFolder(RandomizerState& state, FieldStack& args) {
    args.popInt(0);
    args.pushText(state.templates.selectedTrain);
}

// The codes with a handler in runHandler (and the annotation, the position and the rail
// commands, which handleLine hands their lines); every other line is written as read.
constexpr bool hasHandlerCase(int code) {
    switch (code) {
        case AnnotationCode:
        case TrackPositionCode:
        case SignalDefinitionCode:
        case RunIntervalCode:
        case FolderCode:
        case FreeObjDefinitionCode:
        case RailStartCode:
        case RailCode:
        case RailEndCode:
        case RailTypeCode:
        case AccuracyCode:
        case CurveCode:
        case AdhesionCode:
        case SignalCode:
        case SigCode:
        case RelayCode:
        case StaCode:
        case StationCode:
        case FormCode:
        case CrackCode:
        case PoleCode:
        case PoleEndCode:
        case WallCode:
        case WallEndCode:
        case DikeCode:
        case DikeEndCode:
        case MarkerCode:
        case FreeObjCode:
        case DopplerCode:
        case PreTrainCode:
            return true;
        default:
            return false;
    }
}

// The lowest listing code a line can carry, and how many there are.
constexpr int FirstListingCode = AnnotationCode;
constexpr int ListingCodeCount = LastCommandCode - FirstListingCode + 1;
static_assert(isListingCommandCode(FirstListingCode) &&
              !isListingCommandCode(FirstListingCode - 1) &&
              isListingCommandCode(LastCommandCode) && !isListingCommandCode(LastCommandCode + 1));

// hasHandlerCase for every listing code, looked up once per line.
constexpr std::array<bool, ListingCodeCount> HandledCodes = [] {
    std::array<bool, ListingCodeCount> handled{};
    for (int code = FirstListingCode; code <= LastCommandCode; ++code)
        handled[static_cast<std::size_t>(code - FirstListingCode)] = hasHandlerCase(code);
    return handled;
}();

// For a code of a listing line (isListingCommandCode).
bool hasHandler(int code) {
    return HandledCodes[static_cast<std::size_t>(code - FirstListingCode)];
}

// Whether the line's command comes out with the fields as read: a code without a handler, or a
// free object off the side paths (its handler pops the rail and pushes it back as "%d" prints
// it, which is the field itself when the field is in that form).
bool isWrittenAsRead(const RandomizerState& state, std::string_view line, int code) {
    if (!hasHandler(code)) return true;
    if (code != FreeObjCode || state.paths.pathRail != 0) return false;
    // The usual rail is one digit, which "%d" prints as it stands.
    if (line.size() >= OneCharacterFieldSize && line[1] == OneCharacterLength &&
        digitOf(line[2]) < DigitCount)
        return true;
    ListingFields fields(line);
    std::string_view rail;
    return fields.next(rail) && readIntField(rail, 0).printedAsRead;
}

void runHandler(RandomizerState& state, FieldStack& args, int code) {
    switch (code) {
        case SignalDefinitionCode:
            handleSignalDefinition(state);
            break;
        case RunIntervalCode:
            handleRunInterval(state);
            break;
        case FolderCode:
            handleTrainFolder(state, args);
            break;
        case FreeObjDefinitionCode:
            handleFreeObjectDefinition(state, args);
            break;
        case RailTypeCode:
            handleRailType(state, args);
            break;
        case AccuracyCode:
            handleAccuracy(state, args);
            break;
        case CurveCode:
            handleCurve(state, args);
            break;
        case AdhesionCode:
            handleAdhesion(state, args);
            break;
        case SignalCode:
        case SigCode:
            handleSignal(state, args);
            break;
        case RelayCode:
            handleRelay(state, args);
            break;
        case StaCode:
        case StationCode:
            handleStation(state, args);
            break;
        case FormCode:
        case CrackCode:
            handleFormOrCrack(state, args);
            break;
        case PoleCode:
        case PoleEndCode:
        case WallCode:
        case WallEndCode:
        case DikeCode:
        case DikeEndCode:
            handleSideStructure(state, args, code);
            break;
        case MarkerCode:
            handleMarker(state, args);
            break;
        case FreeObjCode:
            handleFreeObject(state, args);
            break;
        case DopplerCode:
            handleDoppler(state, args);
            break;
        case PreTrainCode:
            handlePrecedingTrain(state);
            break;
        default:
            break;  // written as read
    }
}

// The lines that their handlers read from the line and write without the stack: free objects
// on a side path (static trains on a modelled rail aside), forms and cracks. Returns whether
// the line was written so.
bool writtenFromLine(RandomizerState& state, std::string_view line, int code) {
    switch (code) {
        case FreeObjCode:
            return state.paths.pathRail != 0 && handleFreeObjectLine(state, line);
        case FormCode:
        case CrackCode:
            handleFormOrCrackLine(state, line, code);
            return true;
        default:
            return false;
    }
}

void startBlock(RandomizerState& state) {
    state.paths.seenThisBlock.reset();
    state.paths.previousPathRail = state.paths.pathRail;
    state.paths.switchedThisBlock = false;
}

// Off the side paths the path has no lateral slope.
void endTurnsOffSidePaths(RandomizerState& state) {
    if (state.paths.pathRail == 0 && state.paths.previousPathRail == 0) {
        state.turns.turnSlope = 0.0f;
        state.turns.lastTurnSlope = 0.0f;
    }
}

// A pending path switch is decided once no inserted block boundary holds the position back.
void decidePendingPath(RandomizerState& state) {
    if (!state.paths.candidateRails.empty() && state.pendingPosition == -1) decidePath(state);
}

// The steps taken for a position line, in their fixed order: what the rail refresh writes lands
// on the line of the previous block boundary, the line itself follows, and what the path
// decision and the block geometry write continues the same output line.
void handlePositionLine(RandomizerState& state, std::string_view line) {
    state.writeThisLine = true;
    FieldStack& args = state.lineFields;
    // When the line holds nothing but its number, written as read: the number's text.
    std::string_view positionNumber;
    const bool asRead = handlePosition(state, line, args, positionNumber);
    const bool onSidePath = state.paths.pathRail != 0 || state.paths.previousPathRail != 0;
    if (isBlockBoundary(state.previousPosition) && onSidePath) refreshRails(state);
    if (isBlockBoundary(state.currentPosition)) startBlock(state);
    if (state.writeThisLine) {
        if (asRead && !positionNumber.empty())
            writePositionNumber(state.outputBuffer, positionNumber);
        else if (asRead)
            writeListingCommand(state.outputBuffer, TrackPositionCode, line);
        else
            writeRouteCommand(state.outputBuffer, TrackPositionCode, args);
    }
    decidePendingPath(state);
    if (blockGeometryWanted(state)) writeBlockGeometry(state);
    endTurnsOffSidePaths(state);
    args.clear();
}

// handlePositionLine for the usual position line, told and taken in one go: its number alone,
// in digits as "%d" prints them, with no position held back. The steps are those of
// handlePositionLine for such a line, without loading its fields: the number goes out as read
// unless a block boundary inserted before it takes its place. Returns false, having changed
// nothing, for any other line.
bool handlePlainPositionLine(RandomizerState& state, std::string_view line) {
    if (state.pendingPosition != -1) return false;
    std::string_view number;
    std::uint32_t digits = 0;
    if (!ListingFields::isSingleField(line, number) || !readDigitWord(number, digits) ||
        !digitWordField(number, digits).printedAsRead)
        return false;
    state.writeThisLine = true;
    state.previousPosition = state.currentPosition;
    state.currentPosition = static_cast<int>(digits);
    const bool onSidePath = state.paths.pathRail != 0 || state.paths.previousPathRail != 0;
    if (onSidePath) {
        insertBlockBoundary(state);
        if (isBlockBoundary(state.previousPosition)) refreshRails(state);
    }
    if (isBlockBoundary(state.currentPosition)) startBlock(state);
    if (state.currentPosition == static_cast<int>(digits))
        writePositionNumber(state.outputBuffer, number);
    else
        writeIntCommand(state.outputBuffer, TrackPositionCode, {state.currentPosition});
    decidePendingPath(state);
    if (blockGeometryWanted(state)) writeBlockGeometry(state);
    endTurnsOffSidePaths(state);
    return true;
}

// The steps taken for one listing line. The line's values are loaded only for a handler, and
// cleared after it: the stack is empty between lines.
void handleLine(RandomizerState& state, std::string_view line, int code) {
    if (code == TrackPositionCode) {
        if (!handlePlainPositionLine(state, line)) handlePositionLine(state, line);
        return;
    }
    state.writeThisLine = true;
    if (code == AnnotationCode) {
        // Annotations are never written and decide no path.
        handleAnnotation(state, line);
        endTurnsOffSidePaths(state);
        return;
    }
    if (code >= RailStartCode && code <= RailEndCode) {
        // Rail commands are read from the line, or from the lookaheads' reading of it, and
        // written by their handler: they need no stack.
        handleRailCommand(state, line, code,
                          state.leadingValues.kept(state.listing.position() - 1));
        decidePendingPath(state);
        endTurnsOffSidePaths(state);
        return;
    }
    if (writtenFromLine(state, line, code)) {
        decidePendingPath(state);
        endTurnsOffSidePaths(state);
        return;
    }
    FieldStack& args = state.lineFields;
    const bool asRead = isWrittenAsRead(state, line, code);
    if (!asRead) {
        args.loadFields(line);
        runHandler(state, args, code);
    }
    if (state.writeThisLine) {
        if (asRead)
            writeListingCommand(state.outputBuffer, code, line);
        else
            writeRouteCommand(state.outputBuffer, code, args);
    }
    decidePendingPath(state);
    endTurnsOffSidePaths(state);
    if (!asRead) args.clear();
}

// The walk's progress, the listing offset reached as a percentage of its length: worked out only
// where it changes, which the offset shows without the division.
class WalkProgress {
  public:
    WalkProgress(ProgressSink* sink, int length) : reporter_(sink), length_(length) {}

    void reached(int offset) {
        if (offset >= nextChange_ && reporter_.reporting()) changed(offset);
    }

  private:
    [[gnu::noinline]] void changed(int offset) {
        const int shown = percent(offset);
        reporter_.report(shown);
        // The first offset past this one that shows more: near (shown + 1) * length / 100, and
        // exactly where the percentage (which never falls as the offset grows) first exceeds it.
        auto next = static_cast<int>((static_cast<long long>(shown) + 1) * length_ / 100);
        while (next > offset + 1 && percent(next - 1) > shown) --next;
        while (percent(next) <= shown) ++next;
        nextChange_ = next;
    }
    int percent(int offset) const { return static_cast<int>(offset * 100.0 / length_); }

    ProgressReporter reporter_;
    double length_;
    int nextChange_ = 0;
};

void walkListing(RandomizerState& state, ProgressSink* progress) {
    WalkProgress walkProgress(progress, state.listing.byteLength());
    std::string_view line;
    while (state.listing.readLine(line)) {
        const int code = listingCode(line.front());
        // Empty lines left by removals among them.
        if (!isListingCommandCode(code)) continue;
        handleLine(state, line, code);
        state.outputBuffer.passOn();
        walkProgress.reached(state.listing.byteOffset());
    }
}

void writeClosingCommands(RandomizerState& state) {
    state.commandArgs.clear();
    state.commandArgs.pushInt(DeveloperId);
    writeRouteCommand(state.outputBuffer, DeveloperIdCode, state.commandArgs);
    state.commandArgs.clear();
    writeClosingPrecedingTrain(state);
    writeRemainingMarkers(state);
    writeSignalSystemClosingText(state);
}

// The first time of day of the run, as read and as this run wrote it.
void recordFirstTime(const RandomizerState& state, RunReport& report) {
    report.firstTimeAsWritten = state.stations.firstTimetableTime;
    if (state.stations.firstTimetableTime == -1) return;
    int reference = state.stations.firstTimetableTime;
    std::string text = formatTimeOfDay(state.stations.firstTimetableTime);
    adjustTimetableTime(text, reference, state.options);
    report.firstTimeThisRun = hhmmssToSeconds(text);
}

// The walk, with the route going to the file as it is written when one is given.
std::unique_ptr<RandomizerState> walkedState(const RandomizerInput& input, ListingLines listing,
                                             ProgressSink* progress,
                                             AtomicFileWriter* file = nullptr,
                                             std::size_t limit = 0) {
    // Large enough to live on the heap: the static-train flags alone take 8 KiB.
    auto state = std::make_unique<RandomizerState>(input, std::move(listing));
    if (file != nullptr) state->outputBuffer.passTo(*file, limit);
    beginStage(progress, "Writing the temporary route");
    randomizeListing(*state, progress);
    if (input.report) recordFirstTime(*state, *input.report);
    return state;
}

}  // namespace

void decideRoute(const RandomizerInput& input, std::string listingText, ProgressSink* progress) {
    walkedState(
        input, ListingLines(std::move(listingText), spareProcessors(ListingLines::MaxIndexThreads)),
        progress);
}

void randomizeListing(RandomizerState& state, ProgressSink* progress) {
    walkListing(state, progress);
    writeClosingCommands(state);
}

bool randomizeRoute(const RandomizerInput& input, const std::string& listingPath,
                    const std::string& outputPath, ProgressSink* progress) {
    std::string listingText;
    if (!readWholeFile(listingPath, listingText)) {
        input.templates.ui.showError("Could not read file:", listingPath);
        return false;
    }
    return randomizeListingText(input, std::make_shared<const std::string>(std::move(listingText)),
                                outputPath, progress);
}

bool randomizeListingText(const RandomizerInput& input,
                          std::shared_ptr<const std::string> listingText,
                          const std::string& outputPath, ProgressSink* progress,
                          const std::function<bool()>& beforeWriting) {
    const std::size_t bound = sizeBound(WrittenRouteBoundFloor, WrittenRouteBoundPerListingByte,
                                        listingText ? listingText->size() : 0);
    // The route goes to a temporary file beside the output as it is written; that file takes
    // the output's place only once the whole route is there (and is removed otherwise).
    AtomicFileWriter file(outputPath, FileWriting::InBackground);
    const std::unique_ptr<RandomizerState> state = walkedState(
        input, ListingLines(std::move(listingText), spareProcessors(ListingLines::MaxIndexThreads)),
        progress, &file, bound);

    if (fileExists(outputPath)) deleteFile(outputPath);
    if (beforeWriting && !beforeWriting()) return false;
    RouteText& output = state->outputBuffer;
    if (output.totalLength() > bound) {
        input.templates.ui.showError(boundMessage("temporary route", bound), outputPath);
        return false;
    }
    output.passOnAll();
    if (!file.commit()) {
        input.templates.ui.showError("Could not write file:", outputPath);
        return false;
    }
    return true;
}

}  // namespace zendrik
