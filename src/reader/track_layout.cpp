#include "reader/track_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>

#include "foundation/string_helpers.h"
#include "foundation/token_stack.h"
#include "reader/command_codes.h"
#include "reader/command_listing.h"
#include "shell/app_context.h"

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
constexpr int RailEnded = -1;

// Truncates toward zero into the int range; not-a-number reads as 0.
int truncateToInt(double value) {
    if (!(value == value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

int lineCode(std::string_view line) {
    return listingCode(line[0]);
}

int positionValue(std::string_view line) {
    return truncateToInt(listingFieldAsFloat(line, 1));
}

// A signal counts for the spacing unless its third field is 0 and its fourth -1.
bool signalCounts(std::string_view line) {
    return !(truncateToInt(listingFieldAsFloat(line, 3)) == 0 &&
             truncateToInt(listingFieldAsFloat(line, 4)) == -1);
}

struct RailState {
    float x = 0.0f;
    float y = 0.0f;
    float lastDx = 0.0f;
    bool active = false;
    bool ended = false;
    bool seen = false;

    bool level() const { return static_cast<double>(std::fabs(y)) <= LevelTolerance; }
};

// One rail command (or a rail running on) at the position being gathered. Offsets are compared
// as their six-decimal texts.
struct GroupEntry {
    std::array<char, 64> xText{};
    int rail = 0;
    int kind = 0;

    std::string_view x() const { return std::string_view(xText.data()); }
};

GroupEntry makeEntry(float x, int rail, int kind) {
    GroupEntry entry;
    std::snprintf(entry.xText.data(), entry.xText.size(), "%f", static_cast<double>(x));
    entry.rail = rail;
    entry.kind = kind;
    return entry;
}

class LayoutAnalysis {
  public:
    LayoutAnalysis(AppContext& context, TextBuffer& input, ProgressSink* progress)
        : context_(context), input_(input), reporter_(progress) {
        for (int r = 0; r < RailCount; ++r)
            rails_[r].y = InitialRailSpacing * static_cast<float>(r);
        rails_[0].active = true;
    }

    TextBuffer run();

  private:
    void gatherLine(std::string_view line);
    void gatherRailCommand(int code, std::string_view line);
    void gatherStation(std::string_view line);
    void analyseGroup(int position);
    void buildSwitchTable();
    void writeLine(TextBuffer& output, std::string_view line);
    void copyLine(TextBuffer& output, std::string_view line);
    void writeStationTiming(TextBuffer& output, int position);
    void reportProgress();

    AppContext& context_;
    TextBuffer& input_;
    ProgressReporter reporter_;
    TokenStack fields_;
    std::string scratch_;

    // Pass 1.
    int currentPosition_ = 0;
    int lastSignalPosition_ = 0;
    TokenStack distances_;
    TokenStack stationPositions_;
    TokenStack stationArrivals_;
    TokenStack stationDepartures_;
    std::array<RailState, RailCount> rails_{};
    std::vector<GroupEntry> group_;
    std::vector<RailConnection> connections_;

    // Between the passes and pass 2.
    std::vector<RailConnection> switches_;
    std::size_t switchIndex_ = 0;
    int sectionInForce_ = NoSection;
    int pendingSection_ = NoSection;
    int lastWrittenSection_ = NoSection;
};

void LayoutAnalysis::reportProgress() {
    const int length = input_.getLength();
    if (length > 0) reporter_.report(static_cast<int>(input_.getPosition() * 100.0 / length));
}

void LayoutAnalysis::gatherRailCommand(int code, std::string_view line) {
    fields_.clear();
    readListingFields(line, fields_);
    const int n = fields_.popInt(-1);
    if (n < 1 || n >= RailCount) return;
    RailState& rail = rails_[static_cast<std::size_t>(n)];
    float old = rail.x;
    const float x = fields_.popFloat(rail.x);
    const float y = fields_.popFloat(rail.y);
    rail.x = x;
    rail.y = y;
    const int kind = (code == RailCode && !rail.active) ? RailStartCode : code;
    group_.push_back(makeEntry(x, n, kind));
    rail.active = true;
    rail.seen = true;
    rail.ended = false;
    if (kind == RailStartCode) {
        old = x;
        rail.lastDx = 0.0f;
    }
    // A rail that bends away smoothly keeps going; a jump beyond its previous change ends it.
    if (kind == RailEndCode || !rail.level() || std::fabs(x - old - rail.lastDx) > MaxBendChange) {
        rail.ended = true;
        rail.active = false;
    }
    rail.lastDx = x - old;
}

void LayoutAnalysis::gatherStation(std::string_view line) {
    float arrival = static_cast<float>(listingFieldAsFloat(line, 2));
    float departure = static_cast<float>(listingFieldAsFloat(line, 3));
    if (arrival == 0.0f) arrival = departure;
    if (departure == 0.0f) departure = arrival;
    if (arrival != 0.0f || departure != 0.0f) {
        stationPositions_.pushInt(currentPosition_);
        stationArrivals_.pushFloat(arrival);
        stationDepartures_.pushFloat(departure);
    }
}

// Records the connections at a position from the rail commands gathered there: a train can go
// from a rail that does not start here to any rail at the same offset that does not end here.
void LayoutAnalysis::analyseGroup(int position) {
    for (int r = 0; r < RailCount; ++r) {
        const RailState& rail = rails_[static_cast<std::size_t>(r)];
        if (rail.active && !rail.seen && rail.level())
            group_.push_back(makeEntry(rail.x, r, RailCode));
    }
    // Entries at one offset connect every rail that may be left to every rail that may be
    // entered; sorting by offset finds them without comparing every pair, and each connection
    // is recorded once however many commands gave it.
    std::sort(group_.begin(), group_.end(),
              [](const GroupEntry& a, const GroupEntry& b) { return a.x() < b.x(); });
    std::array<std::uint16_t, RailCount> targets{};
    for (std::size_t begin = 0; begin < group_.size();) {
        std::size_t end = begin;
        std::uint16_t from = 0;
        std::uint16_t to = 0;
        while (end < group_.size() && group_[end].x() == group_[begin].x()) {
            const GroupEntry& entry = group_[end];
            if (rails_[static_cast<std::size_t>(entry.rail)].level()) {
                const auto bit = static_cast<std::uint16_t>(1u << entry.rail);
                if (entry.kind != RailStartCode) from |= bit;
                if (entry.kind != RailEndCode) to |= bit;
            }
            ++end;
        }
        for (int r = 0; r < RailCount; ++r)
            if ((from >> r) & 1u) targets[static_cast<std::size_t>(r)] |= to;
        begin = end;
    }
    for (int r = 0; r < RailCount; ++r)
        for (int s = 0; s < RailCount; ++s)
            if ((targets[static_cast<std::size_t>(r)] >> s) & 1u)
                connections_.push_back(RailConnection{position, r, s});
    for (int r = 0; r < RailCount; ++r) {
        RailState& rail = rails_[static_cast<std::size_t>(r)];
        rail.seen = false;
        if (rail.ended) {
            connections_.push_back(RailConnection{position, r, RailEnded});
            rail.ended = false;
            rail.active = false;
        }
    }
    group_.clear();
}

void LayoutAnalysis::gatherLine(std::string_view line) {
    const int code = lineCode(line);
    switch (code) {
        case TrackPositionCode: {
            const int p = positionValue(line);
            if (p == currentPosition_) break;
            const int previousPosition = currentPosition_;
            currentPosition_ = p;
            if (!group_.empty()) analyseGroup(previousPosition);
            break;
        }
        case SignalCode:
        case SigCode:
            if (signalCounts(line)) {
                distances_.pushInt(currentPosition_ - lastSignalPosition_);
                lastSignalPosition_ = currentPosition_;
            }
            break;
        case RailStartCode:
        case RailCode:
        case RailEndCode:
            gatherRailCommand(code, line);
            break;
        case StaCode:
        case StationCode:
            gatherStation(line);
            break;
        default:
            break;
    }
}

void LayoutAnalysis::buildSwitchTable() {
    std::vector<std::string> texts = findReturningPaths(connections_);
    std::sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
        return compareSwitchText(a, b) < 0;
    });
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    switches_.reserve(texts.size());
    for (const std::string& text : texts) {
        RailConnection entry;
        if (std::sscanf(text.c_str(), "%d, %d -> %d", &entry.position, &entry.fromRail,
                        &entry.toRail) == 3)
            switches_.push_back(entry);
    }
    connections_.clear();
    connections_.shrink_to_fit();
}

void LayoutAnalysis::writeLine(TextBuffer& output, std::string_view line) {
    output.putText(line);
}

void LayoutAnalysis::copyLine(TextBuffer& output, std::string_view line) {
    if (lastWrittenSection_ != pendingSection_) {
        writeListingLine(output, pendingSection_);
        lastWrittenSection_ = pendingSection_;
    }
    writeLine(output, line);
    pendingSection_ = sectionInForce_;
}

void LayoutAnalysis::writeStationTiming(TextBuffer& output, int position) {
    if (stationPositions_.empty()) return;
    const int s = stationPositions_.popInt(0);
    if (s == position && !stationPositions_.empty()) {
        stationArrivals_.popText(scratch_);
        const float departure = stationDepartures_.popFloat(0.0f);
        const int next = stationPositions_.popInt(0);
        const float arrival = stationArrivals_.popFloat(0.0f);
        const int departureSeconds = timeValueToSeconds(departure);
        scratch_ = formatText("%d;%d;%d;%d", StationTimingKind, departureSeconds, next,
                              timeValueToSeconds(arrival) - departureSeconds);
        writeListingLine(output, AnnotationCode, scratch_);
        stationPositions_.pushInt(next);
        stationArrivals_.pushFloat(arrival);
    } else {
        stationPositions_.pushInt(s);
    }
}

TextBuffer LayoutAnalysis::run() {
    std::string line;
    input_.setReading(true);

    // Pass 1: gathering.
    input_.setPosition(0, SeekOrigin::Start);
    while (input_.readLine(line, ListingLineMaxSize, true)) {
        gatherLine(line);
        reportProgress();
    }

    // Between the passes: the distances from the first counted signal on, the connections and
    // stations in recorded order, and the switch table.
    distances_.reverse();
    distances_.popText(scratch_);
    stationPositions_.reverse();
    stationArrivals_.reverse();
    stationDepartures_.reverse();
    buildSwitchTable();

    // Pass 2: writing.
    TextBuffer output(std::max(StandardCapacity, input_.getLength()));
    const bool showErrors = context_.settings.options.showRouteErrors != 0;
    currentPosition_ = -1;
    input_.setPosition(0, SeekOrigin::Start);
    while (input_.readLine(line, ListingLineMaxSize, true)) {
        const int code = lineCode(line);
        if (code >= FirstSectionCode && code <= LastSectionCode) {
            sectionInForce_ = code;
            pendingSection_ = code;
        } else if (code >= FirstPrefixCode && code <= LastPrefixCode) {
            pendingSection_ = code - (FirstPrefixCode - FirstSectionCode);
        } else if (code == TrackPositionCode) {
            const int p = positionValue(line);
            if (p != currentPosition_) {
                if (p < currentPosition_ && showErrors) {
                    const std::string detail = formatText("%d -> %d", currentPosition_, p);
                    context_.ui.showError(WrongDistanceOrderMessage, detail);
                }
                currentPosition_ = p;
                while (switchIndex_ < switches_.size() && switches_[switchIndex_].position == p) {
                    scratch_ =
                        formatText("%d;%d;%d", PathSwitchKind, switches_[switchIndex_].fromRail,
                                   switches_[switchIndex_].toRail);
                    writeListingLine(output, AnnotationCode, scratch_);
                    ++switchIndex_;
                }
                writeStationTiming(output, p);
                copyLine(output, line);
            }
        } else if (code == SignalCode || code == SigCode) {
            if (signalCounts(line)) {
                scratch_ = formatText("%d;%d", SignalSpacingKind, distances_.popInt(0));
                writeListingLine(output, AnnotationCode, scratch_);
            }
            copyLine(output, line);
        } else if (code != CommentCode && code != DeveloperIdCode) {
            copyLine(output, line);
        }
        reportProgress();
    }
    return output;
}

}  // namespace

void analyseTrackLayout(AppContext& context, TextBuffer& listing, ProgressSink* progress) {
    LayoutAnalysis analysis(context, listing, progress);
    TextBuffer output = analysis.run();
    listing = std::move(output);
}

std::vector<std::string> findReturningPaths(const std::vector<RailConnection>& connections) {
    // The search as first written walks rail 0 position by position and, from every connection
    // it meets, follows the rail it leads to into the next position, remembering for each
    // connection whether a way back to rail 0 lies beyond it. Its answer does not depend on the
    // order of that walk, so it is computed here in two sweeps without any recursion:
    // backwards, whether each connection leads back to rail 0 (`returns`); forwards, which
    // connections the walk reaches at all. The texts of the connections that are both are the
    // result.
    //
    // The walk arriving at index j on rail k looks at the connections from j up to, not
    // including, the first rail end or the first greater position after j (`groupEnd[j]`), and
    // takes those leaving rail k. A connection i leads on to the first index after i with a
    // greater position (`nextGroup[i]`).
    const int count = static_cast<int>(connections.size());
    std::vector<std::string> results;
    if (count == 0) return results;
    auto validRail = [](int rail) { return rail >= 0 && rail < RailCount; };
    auto usable = [&](int i) {
        const RailConnection& c = connections[static_cast<std::size_t>(i)];
        return validRail(c.fromRail) && validRail(c.toRail);
    };

    std::vector<int> nextGroup(static_cast<std::size_t>(count));
    std::vector<int> groupEnd(static_cast<std::size_t>(count));
    {
        std::vector<int> rising;  // indices whose positions strictly fall from bottom to top
        int nextRailEnd = count;
        for (int i = count - 1; i >= 0; --i) {
            const int position = connections[static_cast<std::size_t>(i)].position;
            while (!rising.empty() &&
                   connections[static_cast<std::size_t>(rising.back())].position <= position)
                rising.pop_back();
            nextGroup[static_cast<std::size_t>(i)] = rising.empty() ? count : rising.back();
            rising.push_back(i);
            if (connections[static_cast<std::size_t>(i)].toRail == RailEnded) nextRailEnd = i;
            groupEnd[static_cast<std::size_t>(i)] =
                std::min(nextGroup[static_cast<std::size_t>(i)], nextRailEnd);
        }
    }

    // Backwards: per rail, the indices of the connections leaving it that return, falling.
    std::array<std::vector<int>, RailCount> returningFrom;
    std::vector<char> returns(static_cast<std::size_t>(count), 0);
    auto returnsFromGroup = [&](int j, int rail) {
        if (j >= count) return false;
        const std::vector<int>& candidates = returningFrom[static_cast<std::size_t>(rail)];
        // The smallest returning index at or after j, if any, must lie before the group's end.
        auto it = std::lower_bound(candidates.begin(), candidates.end(), j, std::greater<int>());
        int smallest = -1;
        if (it != candidates.end() && *it == j)
            smallest = j;
        else if (it != candidates.begin())
            smallest = *(it - 1);
        return smallest >= 0 && smallest < groupEnd[static_cast<std::size_t>(j)];
    };
    for (int i = count - 1; i >= 0; --i) {
        if (!usable(i)) continue;
        const RailConnection& c = connections[static_cast<std::size_t>(i)];
        const bool back =
            c.toRail == 0 || returnsFromGroup(nextGroup[static_cast<std::size_t>(i)], c.toRail);
        returns[static_cast<std::size_t>(i)] = back ? 1 : 0;
        if (back) returningFrom[static_cast<std::size_t>(c.fromRail)].push_back(i);
    }

    // Forwards: the walk starts on rail 0 at the first index.
    std::vector<std::uint16_t> arrivingRails(static_cast<std::size_t>(count), 0);
    arrivingRails[0] = 1u;
    std::array<int, RailCount> reachedUntil{};
    for (int i = 0; i < count; ++i) {
        for (int rail = 0; rail < RailCount; ++rail)
            if ((arrivingRails[static_cast<std::size_t>(i)] >> rail) & 1u)
                reachedUntil[static_cast<std::size_t>(rail)] =
                    std::max(reachedUntil[static_cast<std::size_t>(rail)],
                             groupEnd[static_cast<std::size_t>(i)]);
        if (!usable(i)) continue;
        const RailConnection& c = connections[static_cast<std::size_t>(i)];
        if (reachedUntil[static_cast<std::size_t>(c.fromRail)] <= i) continue;
        if (returns[static_cast<std::size_t>(i)])
            results.push_back(formatText("%d, %02d -> %02d\r\n", c.position, c.fromRail, c.toRail));
        const int next = nextGroup[static_cast<std::size_t>(i)];
        if (next < count)
            arrivingRails[static_cast<std::size_t>(next)] |=
                static_cast<std::uint16_t>(1u << c.toRail);
    }
    return results;
}

int compareSwitchText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return std::memcmp(a.data(), b.data(), a.size());
}

int timeValueToSeconds(float value) {
    const double v = value;
    const std::string text = v < 10 ? formatText("0%1.4f", v) : formatText("%2.4f", v);
    return hhmmssToSeconds(text);
}

}  // namespace zendrik
