/*
 * Turns a finished track plan into the text of one SVG document. trackPlanSvg computes the
 * geometry once, then hands it with a single SvgWriter to the write functions, which append their
 * groups to one shared string. SVG paints in document order, so the order of those calls decides
 * which marks cover which. Numbers and fixed markup go in through operator<< unchanged, while text
 * from the route goes through text(), which escapes it. The plan itself is only read.
 */
#include "plan/plan_svg.h"

#include <charconv>

namespace zendrik {

namespace {

constexpr int MetresPerKm = 1000;
constexpr long long MaxKmMarks = 20000;
// Sizes of the marks, in pixels.
constexpr int SwitchRadius = 4;
constexpr int SignalSize = 6;
// The distance from the centre of a diamond to each corner, so a mark is 10 pixels across.
constexpr int MarkSize = 5;
constexpr int StationTick = 10;

// The class names must match those that the write functions put on their elements. The taken path
// is 6 pixels wide against 2 or 3 for a rail, so it shows on both sides of the rail painted over
// it.
constexpr const char* Style =
    "<style>\n"
    ".background{fill:#ffffff}\n"
    ".km{stroke:#d0d0d0;stroke-width:1}\n"
    ".km-label,.note{font:11px sans-serif;fill:#606060}\n"
    ".rail{fill:none;stroke:#404040;stroke-width:2}\n"
    ".rail-main{stroke:#000000;stroke-width:3}\n"
    ".taken-path{fill:none;stroke:#e07000;stroke-width:6;stroke-opacity:0.55}\n"
    ".switch{fill:#ffffff;stroke:#808080;stroke-width:1}\n"
    ".switch.taken{fill:#e07000;stroke:#a04000;stroke-width:2}\n"
    ".station-tick{stroke:#0040a0;stroke-width:2}\n"
    ".station-label{font:bold 12px sans-serif;fill:#0040a0}\n"
    ".station-time{font:11px sans-serif;fill:#0040a0}\n"
    ".signal{fill:#c00000}\n"
    ".signal-label{font:10px sans-serif;fill:#c00000}\n"
    ".preceding-train{fill:#7030a0}\n"
    ".static-train{fill:#208020}\n"
    ".turnout{fill:#e07000}\n"
    "</style>\n";

// A 64-bit number needs at most 20 characters with its sign, so the conversion cannot run out of
// room and its error code is not looked at. std::to_chars ignores the locale and writes no
// terminator, hence the explicit length.
void appendInt(std::string& out, long long value) {
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out.append(text, static_cast<std::size_t>(end - text));
}

// The length of the UTF-8 sequence at `at`, or 0 when the bytes there are none.
std::size_t utf8Length(std::string_view text, std::size_t at) {
    // Plain char may be signed; without the cast, bytes from 0x80 up could be negative and fail
    // the range tests below.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    // C0 and C1 could only begin overlong forms, 80 to BF are continuation bytes, and F5 and above
    // lie beyond Unicode, so none of them may lead a sequence.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    else
        return 0;
    // A sequence cut off by the end of the text counts as none. This test must come before the
    // loop, which reads the following bytes.
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
    // Overlong forms, surrogates and values beyond U+10FFFF.
    if (lead == 0xE0 && byte(at + 1) < 0xA0) return 0;
    if (lead == 0xED && byte(at + 1) >= 0xA0) return 0;
    if (lead == 0xF0 && byte(at + 1) < 0x90) return 0;
    if (lead == 0xF4 && byte(at + 1) >= 0x90) return 0;
    return length;
}

// A thin appender over a string owned by the caller, which must outlive it. A single char passed
// to operator<< would be promoted to int and written as a number, so one-character pieces are
// passed as strings.
class SvgWriter {
  public:
    explicit SvgWriter(std::string& out) : out_(out) {}
    SvgWriter& operator<<(std::string_view text) {
        out_ += text;
        return *this;
    }
    SvgWriter& operator<<(int value) {
        appendInt(out_, value);
        return *this;
    }
    SvgWriter& operator<<(long long value) {
        appendInt(out_, value);
        return *this;
    }
    // Use this for names, labels and times taken from the route; through operator<< an ampersand
    // in a station name would break the document.
    SvgWriter& text(std::string_view value) {
        appendXmlText(out_, value);
        return *this;
    }

  private:
    std::string& out_;
};

// "H.MMSS" texts as the route writes them, shown as they stand; "" for none.
void appendTimes(SvgWriter& svg, const PlanStation& station) {
    // A text of one character counts as no time, just like an empty one. The dash is written only
    // when both times are present.
    const bool arrival = station.arrival.size() > 1;
    const bool departure = station.departure.size() > 1;
    if (arrival) svg.text(station.arrival);
    if (arrival && departure) svg << " - ";
    if (departure) svg.text(station.departure);
}

// Writes the whole attribute with its leading space, so it must be called while a start tag is
// still open. Two points give a value such as "40,104 90,104".
void writePoints(SvgWriter& svg, const PlanGeometry& g, const std::vector<PlanPoint>& points) {
    svg << " points=\"";
    bool first = true;
    for (const PlanPoint& point : points) {
        if (!first) svg << " ";
        first = false;
        svg << g.x(point.position) << "," << g.y(point.offset);
    }
    svg << "\"";
}

// Every km is marked, or every 10, 100, ... km on routes so long that the marks would outnumber
// MaxKmMarks.
void writeKmMarks(SvgWriter& svg, const TrackPlan& plan, const PlanGeometry& g) {
    svg << "<g id=\"km-marks\">\n";
    // Widened before subtracting, because the difference of two int positions may not fit an int.
    const long long length = static_cast<long long>(plan.endPosition) - plan.startPosition;
    // A route of 25,000,000 m would need 25000 marks at 1 km, above the limit, so the step becomes
    // 10 km and about 2500 marks remain.
    long long step = MetresPerKm;
    while (length / step > MaxKmMarks) step *= 10;
    // Division truncates toward zero, so the result may lie before the start. From 1500 it gives
    // 1000, which is raised to 2000; from -1500 it gives -1000, which already lies inside the
    // route.
    long long mark = plan.startPosition / step * step;
    if (mark < plan.startPosition) mark += step;
    // The mark is a long long, so stepping past an end position near the int limit does not
    // overflow.
    for (; mark <= plan.endPosition; mark += step) {
        const int x = g.x(static_cast<int>(mark));
        svg << "<line class=\"km\" x1=\"" << x << "\" y1=\"" << g.kmBand + 4 << "\" x2=\"" << x
            << "\" y2=\"" << g.noteBand - 10 << "\"/><text class=\"km-label\" x=\"" << x + 2
            << "\" y=\"" << g.kmBand << "\">" << mark / MetresPerKm << " km</text>\n";
    }
    svg << "</g>\n";
}

void writeRails(SvgWriter& svg, const TrackPlan& plan, const PlanGeometry& g) {
    svg << "<g id=\"rails\">\n";
    // Counts on across all rails rather than per rail. Together with the rail number it keeps the
    // ids unique when a rail ends and starts again.
    int stretch = 0;
    for (const PlanRail& rail : plan.rails) {
        svg << "<polyline class=\"rail" << (rail.rail == 0 ? " rail-main" : "") << "\" id=\"rail-"
            << rail.rail << "-" << stretch++ << "\" data-rail=\"" << rail.rail << "\"";
        writePoints(svg, g, rail.points);
        svg << "/>\n";
    }
    svg << "</g>\n";
}

void writeTakenPath(SvgWriter& svg, const TrackPlan& plan, const PlanGeometry& g) {
    if (plan.takenPath.empty()) return;
    svg << "<g id=\"taken-path\">\n";
    // Taking front() and back() relies on each span holding points; pathSpan puts in at least its
    // two ends.
    for (const PlanPathSpan& span : plan.takenPath) {
        svg << "<polyline class=\"taken-path\" data-rail=\"" << span.rail << "\" data-from=\""
            << span.points.front().position << "\" data-to=\"" << span.points.back().position
            << "\"";
        writePoints(svg, g, span.points);
        svg << "/>\n";
    }
    svg << "</g>\n";
}

void writeSwitches(SvgWriter& svg, const TrackPlan& plan, const PlanGeometry& g) {
    svg << "<g id=\"switches\">\n";
    for (const PlanSwitch& point : plan.switches) {
        svg << "<circle class=\"switch" << (point.taken ? " taken" : "") << "\" id=\"switch-"
            << point.position << "-" << point.fromRail << "-" << point.toRail
            << "\" data-position=\"" << point.position << "\" data-from=\"" << point.fromRail
            << "\" data-to=\"" << point.toRail << "\" cx=\"" << g.x(point.position) << "\" cy=\""
            << g.y(point.offset) << "\" r=\"" << SwitchRadius << "\"><title>" << point.position
            << " m: rail " << point.fromRail << " to rail " << point.toRail
            << (point.taken ? " (taken)" : "") << "</title></circle>\n";
    }
    svg << "</g>\n";
}

void writeStations(SvgWriter& svg, const TrackPlan& plan, const PlanGeometry& g) {
    svg << "<g id=\"stations\">\n";
    int index = 0;
    for (const PlanStation& station : plan.stations) {
        const int x = g.x(station.position);
        svg << "<g class=\"station\" id=\"station-" << index++ << "\" data-position=\""
            << station.position << "\"><title>";
        // The title carries the name, position and times even when the visible label is left out,
        // so hovering over the tick still shows them.
        svg.text(station.name) << " " << station.position << " m ";
        appendTimes(svg, station);
        svg << "</title><line class=\"station-tick\" x1=\"" << x << "\" y1=\"" << g.stationBand + 4
            << "\" x2=\"" << x << "\" y2=\"" << g.railCentre + StationTick << "\"/>";
        if (station.labelled) {
            svg << "<text class=\"station-label\" x=\"" << x + 3 << "\" y=\"" << g.stationBand
                << "\">";
            svg.text(station.name) << "</text><text class=\"station-time\" x=\"" << x + 3
                                   << "\" y=\"" << g.stationBand + 14 << "\">";
            appendTimes(svg, station);
            svg << "</text>";
        }
        svg << "</g>\n";
    }
    svg << "</g>\n";
}

void writeSignals(SvgWriter& svg, const TrackPlan& plan, const PlanGeometry& g) {
    svg << "<g id=\"signals\">\n";
    for (const PlanSignal& signal : plan.signalMarks) {
        const int x = g.x(signal.position);
        const int y = g.y(signal.offset);
        // The square is centred on the signal by moving its corner back half its size. The kind
        // and label stay in the title whether or not the label is drawn.
        svg << "<g class=\"signal-mark\" data-position=\"" << signal.position << "\" data-kind=\""
            << signal.aspects << "\"><title>" << signal.position
            << " m: " << (signal.shortForm ? "sig" : "signal") << ", kind " << signal.aspects;
        if (!signal.label.empty()) svg << ", ";
        svg.text(signal.label) << "</title><rect class=\"signal\" x=\"" << x - SignalSize / 2
                               << "\" y=\"" << y - SignalSize / 2 << "\" width=\"" << SignalSize
                               << "\" height=\"" << SignalSize << "\"/>";
        if (signal.labelled) {
            svg << "<text class=\"signal-label\" x=\"" << x + SignalSize << "\" y=\"" << y + 4
                << "\">" << signal.aspects;
            if (!signal.label.empty()) svg << " ";
            svg.text(signal.label) << "</text>";
        }
        svg << "</g>\n";
    }
    svg << "</g>\n";
}

// Draws each mark as a diamond, listing its corners from the top clockwise: a centre of 100,50
// gives "100,45 105,50 100,55 95,50". The id names the group and so must differ between calls; an
// empty list writes no group at all.
void writeMarks(SvgWriter& svg, const PlanGeometry& g, const std::vector<PlanMark>& marks,
                std::string_view id, std::string_view cls) {
    if (marks.empty()) return;
    svg << "<g id=\"" << id << "\">\n";
    for (const PlanMark& mark : marks) {
        const int x = g.x(mark.position);
        const int y = g.y(mark.offset);
        svg << "<polygon class=\"" << cls << "\" data-position=\"" << mark.position
            << "\" data-value=\"" << mark.value << "\" points=\"" << x << "," << y - MarkSize << " "
            << x + MarkSize << "," << y << " " << x << "," << y + MarkSize << " " << x - MarkSize
            << "," << y << "\"/>\n";
    }
    svg << "</g>\n";
}

}  // namespace

void appendXmlText(std::string& out, std::string_view text) {
    // The loop header has no increment because a step covers either one byte or a whole UTF-8
    // sequence.
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            switch (c) {
                case '&':
                    out += "&amp;";
                    break;
                case '<':
                    out += "&lt;";
                    break;
                case '>':
                    out += "&gt;";
                    break;
                case '"':
                    out += "&quot;";
                    break;
                case '\'':
                    out += "&apos;";
                    break;
                default:
                    // Tab, line feed and DEL are dropped along with the other control characters.
                    if (c >= 0x20 && c != 0x7F) out += static_cast<char>(c);
                    break;
            }
            ++i;
            continue;
        }
        const std::size_t length = utf8Length(text, i);
        if (length > 0) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            // A byte of a single-byte code page: its Latin-1 character.
            out += "&#";
            // A lone byte 0xE9 becomes "&#233;". The reference is plain ASCII, so the output stays
            // valid UTF-8 as its declaration promises.
            appendInt(out, c);
            out += ';';
            ++i;
        }
    }
}

std::string trackPlanSvg(const TrackPlan& plan) {
    const PlanGeometry g = planGeometry(plan);
    std::string out;
    SvgWriter svg(out);
    // The XML declaration has to be the very first text of the document. The viewBox repeats width
    // and height, so one unit is one pixel at natural size.
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"track-plan\" width=\"" << g.width
        << "\" height=\"" << g.height << "\" viewBox=\"0 0 " << g.width << " " << g.height
        << "\" data-start=\"" << plan.startPosition << "\" data-end=\"" << plan.endPosition
        << "\" data-run=\"" << (plan.hasRun ? "yes" : "no") << "\">\n<title>Track plan: ";
    svg.text(plan.title) << "</title>\n" << Style;
    svg << "<rect class=\"background\" x=\"0\" y=\"0\" width=\"" << g.width << "\" height=\""
        << g.height << "\"/>\n";
    // The taken path goes in before the rails so that the thinner rail lines stay visible on top
    // of it; switches, stations, signals and marks follow so that the rails do not cover them.
    writeKmMarks(svg, plan, g);
    writeTakenPath(svg, plan, g);
    writeRails(svg, plan, g);
    writeSwitches(svg, plan, g);
    writeStations(svg, plan, g);
    writeSignals(svg, plan, g);
    writeMarks(svg, g, plan.precedingTrains, "preceding-trains", "preceding-train");
    writeMarks(svg, g, plan.staticTrains, "static-trains", "static-train");
    writeMarks(svg, g, plan.turnouts, "turnouts", "turnout");
    svg << "<text class=\"note\" id=\"note\" x=\"" << 4 << "\" y=\"" << g.noteBand << "\">";
    svg.text(plan.title);
    svg << (plan.hasRun ? ": the path this run takes is drawn wide" : ": the route as written");
    // The reader is told about omitted labels only when the plan counted some, along with the
    // limits that caused it.
    if (plan.labelsLeftOut > 0)
        svg << "; " << plan.labelsLeftOut << " labels left out (at most " << PlanStationLabelsPerKm
            << " station and " << PlanSignalLabelsPerKm << " signal labels per km)";
    svg << "</text>\n</svg>\n";
    return out;
}

}  // namespace zendrik
