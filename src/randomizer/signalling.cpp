#include "randomizer/signalling.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <string>
#include <string_view>

#include "foundation/string_helpers.h"
#include "model/command_codes.h"
#include "randomizer/route_writer.h"
#include "randomizer/stations.h"

namespace zendrik {

namespace {

// Defaults of a signal's values that the line does not give.
constexpr int DefaultSignalAspects = 3;
constexpr int DefaultSignalFifth = 1;
// A height of -1 means "no height given"; together with a lateral 0 the pair is left alone.
constexpr float NoHeight = -1.0f;
// The closing preceding train stands this far beyond the last position, and leaves this many
// seconds after the last station's arrival.
constexpr int ClosingDistance = 2000;
constexpr int ClosingDelay = 60;

bool randomSignalling(const StartOptions& options) {
    return options.signallingEffect != NoSignallingEffect;
}

// The offset of a preceding train from the timetable, in seconds, by the effect's strength.
int precedingTrainOffset(RandomizerState& state) {
    switch (state.options.signallingEffect) {
        case LightEffect:
            return state.drawRandom(241) - 300;
        case MediumEffect:
            return state.drawRandom(321) - 300;
        case StrongEffect:
            return state.drawRandom(361) - 240;
        default:
            return 0;
    }
}

// Makes a signal's or relay's offsets relative to the rail the train follows.
void makeOffsetsRelative(const RandomizerState& state, float& x, float& y) {
    if (state.paths.pathRail < 0 || state.paths.pathRail >= RailCount) return;
    const RailSlot& slot = state.paths.slots[static_cast<std::size_t>(state.paths.pathRail)];
    if (x == 0.0f && y == NoHeight) return;
    x -= slot.x;
    if (y != NoHeight) y -= slot.y;
}

// The preceding train leaving at the time of day `seconds` of the timetable as read.
void writePrecedingTrainCommand(RandomizerState& state, int seconds) {
    const std::string time =
        adjustedTimeOfDay(seconds, state.stations.firstTimetableTime, state.options);
    writeRouteCommand(state.outputBuffer, PreTrainCode, {std::string_view(time)});
}

// The preceding train at a signal: the timetable interpolated to the signal's position and moved
// by a random offset. Before the first station timing, and whenever the next station stands where
// the interval starts, there is no interval to interpolate in: no preceding train, no draw.
void writePrecedingTrain(RandomizerState& state) {
    // Differences of positions reckoned wide: far-apart positions cannot overflow.
    const long long span = static_cast<long long>(state.stations.nextStationPosition) -
                           state.stations.stationStartPosition;
    if (span == 0) return;
    const int offset = precedingTrainOffset(state);
    if (state.report) state.report->precedingTrains.push_back({state.currentPosition, offset});
    const long long covered =
        static_cast<long long>(state.currentPosition) - state.stations.stationStartPosition;
    const double time = static_cast<double>(covered) / static_cast<double>(span) *
                            state.stations.stationRunningTime +
                        state.stations.stationStartTime + offset;
    // Truncated toward zero; far-off values are held to the range of an int.
    const double clamped = std::fmax(std::fmin(std::trunc(time), INT_MAX), INT_MIN);
    writePrecedingTrainCommand(state, static_cast<int>(clamped));
}

// What a signal's label gains with its distance, besides the distance's digits.
constexpr std::string_view DistanceBefore = "$chr(13)";
constexpr std::string_view DistanceAfter = "m >";
// Room for a label as it is written: a field's characters and its distance.
constexpr std::size_t LabelRoom =
    TokenMaxLength + DistanceBefore.size() + DecimalTextMaxLength + DistanceAfter.size();
using LabelText = std::array<char, LabelRoom>;

// The label as written into room: with its distance as "%s$chr(13)%dm >" prints it when
// distances are shown, and cut to what a token holds.
std::string_view writtenLabel(std::string_view label, bool withDistance, int distance,
                              LabelText& room) {
    char* at = room.data();
    if (withDistance) {
        // "%s" ends at a zero byte.
        at = copyShortText(at, label.substr(0, label.find('\0')).substr(0, TokenMaxLength));
        at = copyShortText(at, DistanceBefore);
        at = writeDecimal(at, distance);
        at = copyShortText(at, DistanceAfter);
    } else {
        at = copyShortText(at, label.substr(0, TokenMaxLength));
    }
    const auto size = static_cast<std::size_t>(at - room.data());
    return std::string_view(room.data(), std::min(size, TokenMaxLength));
}

}  // namespace

void handleSignalDefinition(RandomizerState& state) {
    // A custom system brings its own definitions, appended at the end of the route.
    if (state.options.customSignalSystem) state.writeThisLine = false;
}

void handleRunInterval(RandomizerState& state) {
    if (randomSignalling(state.options)) state.writeThisLine = false;
}

void handlePrecedingTrain(RandomizerState& state) {
    // The route's own preceding trains fit neither random ones nor a moved timetable.
    if (randomSignalling(state.options) || state.options.timetableMode != DefaultTimetable)
        state.writeThisLine = false;
}

void handleSignal(RandomizerState& state, FieldStack& args) {
    const StartOptions& options = state.options;
    if (options.signalDistances || state.paths.pathRail != 0 || options.customSignalSystem) {
        const int first = args.popInt(DefaultSignalAspects);
        LabelText labelRoom;
        const std::string_view label = writtenLabel(args.popView(), options.signalDistances != 0,
                                                    state.signalling.lastSignalSpacing, labelRoom);
        float x = args.popFloat(0.0f);
        float y = args.popFloat(NoHeight);
        makeOffsetsRelative(state, x, y);
        const int fifth = args.popInt(DefaultSignalFifth);
        if (options.customSignalSystem) {
            // The system's own template takes the values; the line is not written.
            state.signalling.signalTemplate.write(state.signalSystem.signalTemplate,
                                                  state.templates, state.outputBuffer,
                                                  {first, label, x, y, fifth, false});
            state.writeThisLine = false;
        } else {
            args.pushInt(fifth);
            args.pushFloat(y);
            args.pushFloat(x);
            args.pushText(label);
            args.pushInt(first);
        }
    }
    if (randomSignalling(options)) writePrecedingTrain(state);
}

void handleRelay(RandomizerState& state, FieldStack& args) {
    float x = args.popFloat(0.0f);
    float y = args.popFloat(NoHeight);
    makeOffsetsRelative(state, x, y);
    if (state.options.customSignalSystem) {
        // As for a signal: the template takes the values and the line is not written.
        state.signalling.relayTemplate.write(state.signalSystem.relayTemplate, state.templates,
                                             state.outputBuffer, {0, {}, x, y, 0, true});
        state.writeThisLine = false;
        return;
    }
    args.pushFloat(y);
    args.pushFloat(x);
}

void writeClosingPrecedingTrain(RandomizerState& state) {
    if (!randomSignalling(state.options)) return;
    state.commandArgs.clear();
    writeRouteCommand(state.outputBuffer, TrackSectionCode, state.commandArgs);
    state.commandArgs.clear();
    state.commandArgs.pushText(
        formatText("%lld", static_cast<long long>(state.currentPosition) + ClosingDistance));
    writeRouteCommand(state.outputBuffer, TrackPositionCode, state.commandArgs);
    writePrecedingTrainCommand(
        state, static_cast<int>((static_cast<long long>(state.stations.stationStartTime) +
                                 state.stations.stationRunningTime + ClosingDelay) %
                                SecondsPerDay));
}

void writeSignalSystemClosingText(RandomizerState& state) {
    if (!state.options.customSignalSystem) return;
    state.outputBuffer.putText(state.signalSystem.speedsText);
}

}  // namespace zendrik
