/*
 * Builds the track plan from a listing and works out the picture's measures. buildTrackPlan walks
 * the lines once, keeping the current position and the state of each rail; commands take the
 * position of the last position line, while path switch annotations wait for the next one. When a
 * run report is given, addRunDecisions then marks the switches taken and traces the path over the
 * finished rail stretches. findPathSwitches is a separate, quicker scan of the same listing for
 * the switches alone. planGeometry sizes the picture so that the offsets of rails, signals and
 * static trains fit, and its x and y turn track places into pixels.
 */
#include "plan/track_plan.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstring>

#include "listing/command_listing.h"
#include "listing/field_stack.h"
#include "model/command_codes.h"
#include "model/train_words.h"

namespace zendrik {

namespace {

// Rails 1..15 are moved by rail commands; rail 0 is the track itself.
constexpr int PlanRailCount = 16;
// One bit is kept for each free object index; definitions and uses with an index outside 0 to
// 65535 are skipped.
constexpr int FreeObjectIndexCount = 65536;
constexpr int MetresPerKm = 1000;
constexpr int CentimetresPerMetre = 100;
// In centimetres. Clamping to this keeps wild offsets in the route from overflowing int or
// stretching the picture without limit.
constexpr int MaxOffset = PlanMaxLateralMetres * CentimetresPerMetre;
// Margins and bands of the picture, in pixels.
constexpr int SideMargin = 40;
constexpr int KmBandHeight = 20;
constexpr int StationBandHeight = 44;
constexpr int TrackPadding = 40;
constexpr int NoteBandHeight = 30;
constexpr int DefaultSignalAspects = 3;
// Positions may lie anywhere in the int range; the picture is cut at this width.
constexpr long long MaxPictureWidth = 1'000'000'000;

// Also guards the arrays that hold one entry per rail: check a rail number read from the listing
// before using it as an index.
bool isPlanRail(int rail) {
    return rail >= 0 && rail < PlanRailCount;
}

// Infinity and NaN become 0 and the rest is clamped before the cast, since converting a value that
// does not fit an int is undefined. For example, 3.804 m gives 380.
int toCentimetres(float metres) {
    if (!std::isfinite(metres)) return 0;
    const double cm = std::round(static_cast<double>(metres) * CentimetresPerMetre);
    return static_cast<int>(std::clamp<double>(cm, -MaxOffset, MaxOffset));
}

// Appends a point, merging it into the stretch before when the offset does not change.
void addPoint(std::vector<PlanPoint>& points, PlanPoint point) {
    // A second command at the same position replaces the offset, so the last one wins.
    if (!points.empty() && points.back().position == point.position) {
        points.back().offset = point.offset;
        return;
    }
    // The last point is moved only when the two before already form a level line at this offset.
    // (0,380), (25,380), (50,380) shrinks to (0,380), (50,380), but (0,0), (25,380), (50,380)
    // keeps its middle point, where the slope ends.
    if (points.size() >= 2 && points.back().offset == point.offset &&
        points[points.size() - 2].offset == point.offset) {
        points.back().position = point.position;
        return;
    }
    points.push_back(point);
}

// Cuts a label to PlanMaxLabelBytes without splitting a UTF-8 sequence.
std::string shortLabel(std::string_view text) {
    if (text.size() <= PlanMaxLabelBytes) return std::string(text);
    // text[cut] is the first byte left out. While it is a continuation byte the cut would split a
    // character, so it moves back to that character's lead byte, which is left out too.
    std::size_t cut = PlanMaxLabelBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut));
}

struct RailWalk {
    bool active = false;
    int offset = 0;
    int run = -1;  // index into plan.rails of the stretch being drawn
};

// Labels per kilometre, counted as the walk goes.
class LabelBudget {
  public:
    explicit LabelBudget(int perKm) : perKm_(perKm) {}
    bool take(int position) {
        // Rounds down instead of toward zero: -1 belongs to kilometre -1 and -1000 does too, while
        // 0 to 999 is kilometre 0. Plain division would merge the kilometres on both sides of
        // zero.
        const int km = position / MetresPerKm - (position < 0 && position % MetresPerKm ? 1 : 0);
        // Only the current kilometre is remembered, so calls should come in track order; going
        // back to an earlier kilometre starts a fresh count.
        if (!started_ || km != km_) {
            started_ = true;
            km_ = km;
            used_ = 0;
        }
        // Refused labels are counted as well, which does no harm since the count restarts with the
        // next kilometre.
        return used_++ < perKm_;
    }

  private:
    int perKm_;
    bool started_ = false;
    int km_ = 0;
    int used_ = 0;
};

// The stretches of each rail in walk order, so that a place on a rail is found by a binary
// search instead of a walk over every stretch of the route.
using StretchIndex = std::array<std::vector<std::size_t>, PlanRailCount>;

// Rail 0 is left out because its offset is 0 everywhere. The index holds places in plan.rails, so
// it must be built after the last stretch is added. The binary searches over it need each rail's
// stretches ordered by their end, which holds as long as the listing's positions do not run
// backwards.
StretchIndex indexStretches(const TrackPlan& plan) {
    StretchIndex index;
    for (std::size_t i = 0; i < plan.rails.size(); ++i)
        if (plan.rails[i].rail != 0 && !plan.rails[i].points.empty())
            index[static_cast<std::size_t>(plan.rails[i].rail)].push_back(i);
    return index;
}

// The first stretch of the rail that does not end before `position`, or none.
const PlanRail* stretchAt(const TrackPlan& plan, const StretchIndex& index, int rail,
                          int position) {
    // The rail number is used as an index directly, so it must lie below PlanRailCount.
    const std::vector<std::size_t>& stretches = index[static_cast<std::size_t>(rail)];
    const auto it = std::lower_bound(stretches.begin(), stretches.end(), position,
                                     [&](std::size_t stretch, int at) {
                                         return plan.rails[stretch].points.back().position < at;
                                     });
    // The stretch found may begin only after the position, when the position falls in a gap
    // between two stretches; callers have to allow for that.
    return it == stretches.end() ? nullptr : &plan.rails[*it];
}

// Where rail `rail` is at `position`, by the stretch drawn for it there; 0 off every stretch.
int offsetAt(const TrackPlan& plan, const StretchIndex& index, int rail, int position) {
    if (rail == 0) return 0;
    const PlanRail* stretch = stretchAt(plan, index, rail, position);
    if (!stretch) return 0;
    const std::vector<PlanPoint>& p = stretch->points;
    // Covers a position in the gap before the stretch: the rail is taken to lie where the stretch
    // begins.
    if (position <= p.front().position) return p.front().offset;
    for (std::size_t i = 1; i < p.size(); ++i) {
        if (position > p[i].position) continue;
        // Interpolates between the two points around the position. With (100,0) and (200,380),
        // position 150 gives 0 + 380 * 50 / 100 = 190. The products are formed in 64 bits because
        // a centimetre difference times a distance may exceed int.
        const long long span = static_cast<long long>(p[i].position) - p[i - 1].position;
        // Two points at one position would otherwise cause a division by zero.
        if (span == 0) return p[i].offset;
        return static_cast<int>(p[i - 1].offset +
                                (static_cast<long long>(p[i].offset) - p[i - 1].offset) *
                                    (static_cast<long long>(position) - p[i - 1].position) / span);
    }
    return p.back().offset;
}

// Traces one rail between two positions. The ends are always added with offsets worked out by
// offsetAt, and only drawn points strictly between them are copied, so no end appears twice. On a
// rail with points at 100, 200 and 300, the span from 150 to 250 has points at 150, 200 and 250.
PlanPathSpan pathSpan(const TrackPlan& plan, const StretchIndex& index, int rail, int from,
                      int to) {
    PlanPathSpan span{rail, {}};
    span.points.push_back({from, offsetAt(plan, index, rail, from)});
    if (rail != 0) {
        const std::vector<std::size_t>& stretches = index[static_cast<std::size_t>(rail)];
        // Starts at the first stretch that reaches `from`; the loop below stops at the first one
        // that begins at `to` or later.
        auto it = std::lower_bound(stretches.begin(), stretches.end(), from,
                                   [&](std::size_t stretch, int at) {
                                       return plan.rails[stretch].points.back().position < at;
                                   });
        for (; it != stretches.end() && plan.rails[*it].points.front().position < to; ++it)
            for (const PlanPoint& point : plan.rails[*it].points)
                if (point.position > from && point.position < to) span.points.push_back(point);
    }
    span.points.push_back({to, offsetAt(plan, index, rail, to)});
    return span;
}

void addRunDecisions(TrackPlan& plan, const RunReport& report) {
    plan.hasRun = true;
    // The switches this run went over, looked up by (position, from, to).
    std::vector<std::array<int, 3>> taken;
    for (const PathDecision& decision : report.decisions)
        if (decision.toRail != decision.fromRail)
            taken.push_back({decision.position, decision.fromRail, decision.toRail});
    // binary_search needs sorted input. Arrays compare element by element, so the order is by
    // position, then from, then to.
    std::sort(taken.begin(), taken.end());
    for (PlanSwitch& point : plan.switches)
        point.taken =
            std::binary_search(taken.begin(), taken.end(),
                               std::array<int, 3>{point.position, point.fromRail, point.toRail});
    const StretchIndex index = indexStretches(plan);
    // The run is taken to start on rail 0 at the start of the route. Each change of rail closes
    // the span so far and opens the next: with changes 0 to 1 at 500 and 1 to 0 at 900 on a route
    // from 0 to 2000, the spans are rail 0 to 500, rail 1 to 900 and rail 0 to 2000.
    int rail = 0;
    int from = plan.startPosition;
    for (const PathDecision& decision : report.decisions) {
        // A decision to stay on the same rail does not end the span.
        if (decision.toRail == decision.fromRail) continue;
        plan.takenPath.push_back(pathSpan(plan, index, rail, from, decision.position));
        rail = decision.toRail;
        from = decision.position;
    }
    // Added even when no decision changed the rail, so a plan with a run has at least one span.
    plan.takenPath.push_back(pathSpan(plan, index, rail, from, plan.endPosition));
    for (const PrecedingTrainRecord& train : report.precedingTrains)
        plan.precedingTrains.push_back({train.position, 0, train.offset});
    for (const TurnoutRecord& turnout : report.turnouts)
        plan.turnouts.push_back({turnout.position, 0, turnout.leftHand ? 1 : 0});
}

}  // namespace

// Makes one pass over the listing. The report may be null, in which case the plan shows the route
// as written, with its own station times and preceding trains.
TrackPlan buildTrackPlan(std::string_view listing, const RunReport* report,
                         std::string_view title) {
    TrackPlan plan;
    plan.title = shortLabel(title);
    // Rail 0 takes the first entry before the walk starts; its two points are filled in at the end
    // through front(), once the extent of the route is known.
    plan.rails.push_back({0, {}});
    std::array<RailWalk, PlanRailCount> rails{};
    std::bitset<FreeObjectIndexCount> trainObjects;
    std::vector<PlanSwitch> pendingSwitches;
    LabelBudget stationLabels(PlanStationLabelsPerKm);
    LabelBudget signalLabels(PlanSignalLabelsPerKm);
    std::size_t reportStation = 0;
    FieldStack fields;
    std::string lowerName;
    int position = 0;
    bool anyPosition = false;

    std::size_t at = 0;
    while (at < listing.size()) {
        std::size_t end = listing.find('\n', at);
        // The line keeps its line feed, so it is never empty and line.front() is valid. `at` moves
        // on before the switch, so leaving a case early still goes to the next line.
        end = end == std::string_view::npos ? listing.size() : end + 1;
        const std::string_view line = listing.substr(at, end - at);
        at = end;
        const int code = listingCode(line.front());
        switch (code) {
            case TrackPositionCode: {
                fields.loadFields(line);
                // The current position is passed as the fallback value for the field.
                position = fields.popInt(position);
                if (!anyPosition) plan.startPosition = position;
                plan.startPosition = std::min(plan.startPosition, position);
                // The first position sets both ends, so a route that begins at 5000 is not
                // stretched back to 0.
                plan.endPosition = anyPosition ? std::max(plan.endPosition, position) : position;
                anyPosition = true;
                // The annotations stand before the position line they belong to.
                for (PlanSwitch& point : pendingSwitches) {
                    point.position = position;
                    // Two rails join where their offsets meet; rail 0 is at 0.
                    point.offset = point.fromRail == 0 || point.toRail == 0
                                       ? 0
                                       : rails[static_cast<std::size_t>(point.fromRail)].offset;
                    plan.switches.push_back(point);
                }
                pendingSwitches.clear();
                break;
            }
            case AnnotationCode: {
                fields.loadFields(line);
                if (fields.popInt(0) != PathSwitchKind) break;
                const int from = fields.popInt(-1);
                const int to = fields.popInt(-1);
                // A switch from a rail to itself or to a rail outside the plan is dropped. The
                // position and offset stay 0 until the next position line fills them in.
                if (from != to && isPlanRail(from) && isPlanRail(to))
                    pendingSwitches.push_back({0, from, to, 0, false});
                break;
            }
            case RailStartCode:
            case RailCode:
            case RailEndCode: {
                fields.loadFields(line);
                const int rail = fields.popInt(-1);
                // Rail 0 cannot be moved, and the fallback of -1 is turned away here as well.
                if (rail < 1 || rail >= PlanRailCount) break;
                RailWalk& walk = rails[static_cast<std::size_t>(rail)];
                // Without an offset field the rail keeps the one it had.
                if (!fields.empty()) walk.offset = toCentimetres(fields.popFloat(0.0f));
                // A start command always opens a new stretch; the other two do so only when the
                // rail is not being drawn, so a rail whose start was never given still appears.
                if (code == RailStartCode || !walk.active || walk.run < 0) {
                    walk.run = static_cast<int>(plan.rails.size());
                    plan.rails.push_back({rail, {}});
                }
                addPoint(plan.rails[static_cast<std::size_t>(walk.run)].points,
                         {position, walk.offset});
                walk.active = code != RailEndCode;
                // Clearing the index keeps later commands from extending a stretch that has ended.
                if (!walk.active) walk.run = -1;
                break;
            }
            case StaCode:
            case StationCode: {
                fields.loadFields(line);
                PlanStation station{position, shortLabel(fields.popView()), "", "", true};
                station.arrival = shortLabel(fields.popView());
                station.departure = shortLabel(fields.popView());
                // The report's times replace those in the listing. The cursor moves only on a
                // match, so the report's stations must be in listing order. With report stations
                // at 500 and 900, a listed station at 700 keeps its own times and 900 still finds
                // its record.
                if (report && reportStation < report->stations.size() &&
                    report->stations[reportStation].position == position) {
                    const StationRecord& record = report->stations[reportStation++];
                    station.arrival = shortLabel(record.arrival);
                    station.departure = shortLabel(record.departure);
                }
                station.labelled = stationLabels.take(position);
                if (!station.labelled) ++plan.labelsLeftOut;
                plan.stations.push_back(std::move(station));
                break;
            }
            case SignalCode:
            case SigCode: {
                fields.loadFields(line);
                PlanSignal signal;
                signal.position = position;
                signal.shortForm = code == SigCode;
                // The fields are popped in the order the line gives them: aspects, label, offset.
                // Changing the order would mix up their values.
                signal.aspects = fields.popInt(DefaultSignalAspects);
                signal.label = shortLabel(fields.popView());
                signal.offset = toCentimetres(fields.popFloat(0.0f));
                signal.labelled = signalLabels.take(position);
                if (!signal.labelled) ++plan.labelsLeftOut;
                plan.signalMarks.push_back(std::move(signal));
                break;
            }
            case FreeObjDefinitionCode: {
                fields.loadFields(line);
                const int index = fields.popInt(-1);
                if (index < 0 || index >= FreeObjectIndexCount) break;
                // The definition may name several files; one that contains a train word is enough
                // to mark the index.
                while (!fields.empty()) {
                    lowerName.assign(fields.popView());
                    for (char& c : lowerName)
                        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
                    // Bits are set and never cleared, so a later definition of the same index
                    // cannot unmark it.
                    if (namesTrain(lowerName)) trainObjects.set(static_cast<std::size_t>(index));
                }
                break;
            }
            case FreeObjCode: {
                fields.loadFields(line);
                const int rail = fields.popInt(0);
                const int object = fields.popInt(-1);
                // Only definitions on earlier lines are known here, so a free object placed before
                // its definition is not shown as a train.
                if (object < 0 || object >= FreeObjectIndexCount ||
                    !trainObjects.test(static_cast<std::size_t>(object)) || !isPlanRail(rail))
                    break;
                const int base = rail == 0 ? 0 : rails[static_cast<std::size_t>(rail)].offset;
                // The object's own offset counts from its rail. Each part is within MaxOffset but
                // the sum may reach twice that, so it is clamped once more.
                const long long offset =
                    static_cast<long long>(base) + toCentimetres(fields.popFloat(0.0f));
                plan.staticTrains.push_back(
                    {position,
                     static_cast<int>(std::clamp<long long>(offset, -MaxOffset, MaxOffset)), 0});
                break;
            }
            case PreTrainCode:
                // The route's own preceding trains, when no run placed others.
                if (!report) plan.precedingTrains.push_back({position, 0, 0});
                break;
            default:
                break;
        }
    }
    // Rail 0 runs the whole route; rails still open run to its end.
    plan.rails.front().points = {{plan.startPosition, 0}, {plan.endPosition, 0}};
    for (RailWalk& walk : rails)
        if (walk.active && walk.run >= 0)
            addPoint(plan.rails[static_cast<std::size_t>(walk.run)].points,
                     {plan.endPosition, walk.offset});
    // Must follow the closing of the open rails, because the path is traced over their final
    // points.
    if (report) addRunDecisions(plan, *report);
    return plan;
}

namespace {

// One past the end of the line that starts at `at` (its line feed included).
std::size_t endOfLine(std::string_view listing, std::size_t at) {
    const std::size_t feed = listing.find('\n', at);
    return feed == std::string_view::npos ? listing.size() : feed + 1;
}

// The start of the first line at or after the line start `at` whose first byte is `first`, or
// npos. Lines start at 0 and after a line feed, so a byte found elsewhere lies inside a line.
std::size_t nextLineStartingWith(std::string_view listing, std::size_t at, char first) {
    // memchr jumps from one occurrence of the byte to the next, and the test at the top of the
    // loop rejects those inside a line. At the last byte the remaining length is 0 and the search
    // ends.
    while (at < listing.size()) {
        if (listing[at] == first && (at == 0 || listing[at - 1] == '\n')) return at;
        const void* found = std::memchr(listing.data() + at + 1, first, listing.size() - at - 1);
        if (found == nullptr) break;
        at = static_cast<std::size_t>(static_cast<const char*>(found) - listing.data());
    }
    return std::string_view::npos;
}

// The next field of the line as a number, read as FieldStack::popInt reads it.
int nextFieldInt(ListingFields& fields, int defaultValue) {
    std::string_view field;
    return fields.next(field) ? fieldInt(field, defaultValue) : defaultValue;
}

}  // namespace

// Gathers the same switches as buildTrackPlan without building a plan. Entries from `pending` on
// still wait for a position, so pending == found.size() means that none do. Two annotations
// followed by position 600 both get 600.
std::vector<PathSwitchPoint> findPathSwitches(std::string_view listing) {
    std::vector<PathSwitchPoint> found;
    std::size_t pending = 0;
    const char annotationByte = listingCodeByte(AnnotationCode);
    std::size_t at = 0;
    while (at < listing.size()) {
        // Until a switch is noted only annotation lines matter, and they are rare: go straight
        // to the next one. After one, the lines are read in turn up to the position line.
        if (pending == found.size()) {
            // Jumping past position lines is harmless here, since no switch is waiting for one.
            at = nextLineStartingWith(listing, at, annotationByte);
            if (at == std::string_view::npos) break;
        }
        const std::size_t end = endOfLine(listing, at);
        const std::string_view line = listing.substr(at, end - at);
        at = end;
        const int code = listingCode(line.front());
        ListingFields fields(line);
        if (code == AnnotationCode) {
            // `at` already points to the next line, so continue skips just this annotation.
            if (nextFieldInt(fields, 0) != PathSwitchKind) continue;
            const int from = nextFieldInt(fields, -1);
            const int to = nextFieldInt(fields, -1);
            if (from != to && isPlanRail(from) && isPlanRail(to)) found.push_back({0, from, to});
        } else if (code == TrackPositionCode && pending < found.size()) {
            const int position = nextFieldInt(fields, 0);
            for (; pending < found.size(); ++pending) found[pending].position = position;
        }
    }
    found.resize(pending);  // annotations after the last position line belong to none
    return found;
}

// The start of the route lies at the side margin. The subtraction is done in 64 bits because two
// int positions may be further apart than int can hold.
int PlanGeometry::x(int position) const {
    const long long x =
        SideMargin + (static_cast<long long>(position) - start) / PlanMetresPerPixel;
    return static_cast<int>(std::clamp<long long>(x, 0, MaxPictureWidth));
}

// Positive offsets lie further down the picture. Centimetres are multiplied before dividing, which
// keeps fractions of a metre.
int PlanGeometry::y(int offset) const {
    return railCentre + offset * PlanLateralPixelsPerMetre / CentimetresPerMetre;
}

PlanGeometry planGeometry(const TrackPlan& plan) {
    // Both limits start at 0, so the line of rail 0 is always inside the picture.
    int lowest = 0;
    int highest = 0;
    const auto widen = [&](int offset) {
        lowest = std::min(lowest, offset);
        highest = std::max(highest, offset);
    };
    for (const PlanRail& rail : plan.rails)
        for (const PlanPoint& point : rail.points) widen(point.offset);
    for (const PlanSignal& signal : plan.signalMarks) widen(signal.offset);
    for (const PlanMark& train : plan.staticTrains) widen(train.offset);
    PlanGeometry geometry;
    geometry.start = plan.startPosition;
    const long long length = static_cast<long long>(plan.endPosition) - plan.startPosition;
    // Adds a margin on each side, so even a route of no length is 80 pixels wide.
    geometry.width = static_cast<int>(
        std::min<long long>(length / PlanMetresPerPixel + 2 * SideMargin, MaxPictureWidth));
    geometry.kmBand = KmBandHeight - 6;
    geometry.stationBand = KmBandHeight + 16;
    const int top = KmBandHeight + StationBandHeight + TrackPadding;
    // `lowest` is 0 or negative, so subtracting it moves rail 0 down until the topmost offset sits
    // at `top`. With all offsets 0, rail 0 lies at 20 + 44 + 40 = 104, the note at 144 and the
    // height is 174.
    geometry.railCentre = top - lowest * PlanLateralPixelsPerMetre / CentimetresPerMetre;
    const int bottom =
        geometry.railCentre + highest * PlanLateralPixelsPerMetre / CentimetresPerMetre;
    geometry.noteBand = bottom + TrackPadding;
    geometry.height = geometry.noteBand + NoteBandHeight;
    return geometry;
}

}  // namespace zendrik
