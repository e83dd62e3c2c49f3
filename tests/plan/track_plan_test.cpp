// The track plan model and its SVG: rails thinned to their bends, route text escaped, labels
// capped per kilometre, path switches placed at the position line they stand before.
#include <gtest/gtest.h>

#include <string>

#include "listing/command_listing.h"
#include "model/command_codes.h"
#include "model/run_report_text.h"
#include "plan/plan_svg.h"
#include "plan/track_plan.h"
#include "support/svg_elements.h"

namespace zendrik {
namespace {

using testing::parseSvg;

// Appends one listing line, using the overload without arguments when there are none.
void line(std::string& listing, int code, std::string arguments = {}) {
    if (arguments.empty())
        appendListingLine(listing, code);
    else
        appendListingLine(listing, code, arguments);
}

TEST(TrackPlan, ARailRunningStraightKeepsOnlyItsBends) {
    std::string listing;
    // 401 position lines, 25 apart, each followed by a line for rail 1. The offset jumps from 2 to
    // 4.5 at position 5000.
    for (int position = 0; position <= 10000; position += 25) {
        line(listing, TrackPositionCode, std::to_string(position));
        const char* x = position < 5000 ? "2" : "4.5";
        // The first line starts the rail and the later ones continue it.
        line(listing, position == 0 ? RailStartCode : RailCode, std::string("1;") + x + ";0");
    }
    const TrackPlan plan = buildTrackPlan(listing, nullptr, "t");
    ASSERT_EQ(plan.rails.size(), 2u);
    // Offsets are held in hundredths, so 2 becomes 200 and 4.5 becomes 450. Four points remain:
    // both ends, the last one before the jump (4975) and the first one after it (5000).
    EXPECT_EQ(plan.rails[1].points,
              (std::vector<PlanPoint>{{0, 200}, {4975, 200}, {5000, 450}, {10000, 450}}));
    // The listing never mentions rail 0, yet the plan draws it straight at offset 0 from the first
    // position to the last.
    EXPECT_EQ(plan.rails[0].points, (std::vector<PlanPoint>{{0, 0}, {10000, 0}}));
}

TEST(TrackPlan, PathSwitchesBelongToTheNextPositionLine) {
    std::string listing;
    // Two annotations stand before position 100, but a single switch, to rail 1, is expected
    // there; this one gives no entry of its own.
    line(listing, AnnotationCode, "1;0;0");
    line(listing, AnnotationCode, "1;0;1");
    line(listing, AnnotationCode, "0;25");  // a signal spacing, no switch
    line(listing, TrackPositionCode, "100");
    // The annotation's code byte inside a field starts no line.
    line(listing, StaCode, std::string("x") + listingCodeByte(AnnotationCode) + "1;2;3");
    // Comes after position 100 but is reported at 200, the next position line.
    line(listing, AnnotationCode, "1;1;0");
    line(listing, TrackPositionCode, "200");
    line(listing, TrackPositionCode, "300");
    line(listing, AnnotationCode, "1;2;0");  // no position line after it
    const std::vector<PathSwitchPoint> found = findPathSwitches(listing);
    // The switch at the end of the listing has no position to take, so it is left out.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].position, 100);
    EXPECT_EQ(found[0].toRail, 1);
    EXPECT_EQ(found[1].position, 200);
    EXPECT_EQ(found[1].fromRail, 1);
    const TrackPlan plan = buildTrackPlan(listing, nullptr, "t");
    EXPECT_EQ(plan.switches.size(), 2u);
}

TEST(TrackPlan, RouteTextIsEscapedAndLabelsAreCappedPerKm) {
    std::string listing;
    line(listing, TrackPositionCode, "0");
    // A name with markup, a quote, a control byte and a Latin-1 byte (0xE9) among valid UTF-8.
    line(listing, StaCode, std::string("A&B <x> \"q\"\x01 caf\xE9 \xC3\xA9;10.00;10.01;;"));
    // The signals stand at 50 to 500, all within one kilometre, so a single cap applies to all
    // ten.
    for (int i = 1; i <= 10; ++i) {
        line(listing, TrackPositionCode, std::to_string(i * 50));
        line(listing, SignalCode, "4;S" + std::to_string(i) + ";-3;0");
    }
    const TrackPlan plan = buildTrackPlan(listing, nullptr, "r&d.csv");
    EXPECT_EQ(plan.labelsLeftOut, 10 - PlanSignalLabelsPerKm);
    const std::string svg = trackPlanSvg(plan);
    const testing::SvgDocument doc = parseSvg(svg);
    ASSERT_EQ(doc.error, "");
    ASSERT_EQ(doc.withClass("station-label").size(), 1u);
    // In the parsed text the markup characters are back as written, the control byte is gone, the
    // lone 0xE9 has become the two bytes C3 A9, and the é that was already valid is unchanged.
    EXPECT_EQ(doc.withClass("station-label")[0]->text, "A&B <x> \"q\" caf\xC3\xA9 \xC3\xA9");
    // The cap limits labels only; every signal keeps its mark.
    EXPECT_EQ(doc.withClass("signal-mark").size(), 10u);
    EXPECT_EQ(doc.withClass("signal-label").size(),
              static_cast<std::size_t>(PlanSignalLabelsPerKm));
    // Ties the cap to 6 labels per kilometre, since 10 - 6 = 4. Changing PlanSignalLabelsPerKm
    // means changing this text too.
    EXPECT_NE(svg.find("4 labels left out"), std::string::npos);
}

TEST(TrackPlan, FarOffsetsAndPositionsKeepThePictureBounded) {
    std::string listing;
    // The two positions lie 4000000000 apart, more than a signed 32-bit integer holds, so a
    // difference taken in that type would overflow.
    line(listing, TrackPositionCode, "-2000000000");
    line(listing, RailStartCode, "1;1e30;0");
    line(listing, TrackPositionCode, "2000000000");
    const TrackPlan plan = buildTrackPlan(listing, nullptr, "t");
    const PlanGeometry g = planGeometry(plan);
    EXPECT_GT(g.width, 0);
    // The offset of 1e30 must not set the height: the limit allows the maximum offset on both
    // sides plus 300 pixels for the rest.
    EXPECT_LE(g.height, 2 * PlanMaxLateralMetres * PlanLateralPixelsPerMetre + 300);
    EXPECT_EQ(parseSvg(trackPlanSvg(plan)).error, "");
}

TEST(RunReportText, JsonStringsAreEscaped) {
    RunReport report;
    report.action = "process";
    report.route = "a\"b\\c\n\xE9";
    report.randomized = true;
    report.stations.push_back({0, "Tab\there", "", "10.0000"});
    report.firstTimeAsWritten = 36000;
    report.firstTimeThisRun = 59400;
    const std::string json = runReportJson(report);
    EXPECT_NE(json.find("\"route\":\"a\\\"b\\\\c\\u000a\\u00e9\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"name\":\"Tab\\u0009here\""), std::string::npos) << json;
    // Times are seconds written as hours, a point, then minutes and seconds: 59400 is 16 hours 30
    // minutes, hence 16.3000.
    EXPECT_NE(json.find("\"firstTimeThisRun\":\"16.3000\""), std::string::npos);
    // A negative time wraps to the day before, so -1 is its last second.
    EXPECT_EQ(reportTimeText(-1), "23.5959");
}

}  // namespace
}  // namespace zendrik
