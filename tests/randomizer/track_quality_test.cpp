/*
 * Checks the handlers for curve, adhesion and accuracy commands, first one by one and then
 * together through the driver. Each handler replaces a value only when its option asks for it and
 * otherwise writes what it read. Only random adhesion and track quality may draw random numbers;
 * comparing the generators afterwards shows that the other settings leave the sequence untouched.
 */
#include "randomizer/track_quality.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/string_helpers.h"
#include "model/command_codes.h"
#include "randomizer/handler_fixture.h"

namespace zendrik {
namespace {

using testing::HandlerFixture;

class TrackQuality : public HandlerFixture {};

TEST_F(TrackQuality, TiltingTrainTransformsTheCant) {
    struct Case {
        const char* curve;
        int tilting;
        const char* written;
        int radius;
        int cant;
    };
    // With tilting on, larger cants give smaller results: at radius 600, 100 becomes 5000 and 4000
    // becomes 125. The result keeps its sign and is held within 140 either way. A cant of 0 stays
    // 0, a radius of 0 leaves the cant as read, missing values count as 0 and decimals are cut
    // off.
    const std::vector<Case> cases = {
        {"600;100", 1, ".curve 600;140,", 600, 140},  // 5000, held to 140
        {"600;4000", 1, ".curve 600;125,", 600, 125},
        {"600;-50", 1, ".curve 600;-140,", 600, -140},
        {"-600;-4000;x", 1, ".curve -600;-125;x,", -600, -125},
        {"600;0", 1, ".curve 600;0,", 600, 0},
        {"0;80", 1, ".curve 0;80,", 0, 80},
        {"600", 1, ".curve 600;0,", 600, 0},
        {"600", 0, ".curve 600;0,", 600, 0},
        {"600.9;100.5", 0, ".curve 600;100,", 600, 100},
        {"", 1, ".curve 0;0,", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.curve);
        options().tiltingTrain = c.tilting;
        EXPECT_EQ(handle(handleCurve, CurveCode, c.curve), c.written);
        // The state must hold the transformed cant, the same value that was written, not the one
        // read.
        EXPECT_EQ(state->turns.curveRadius, c.radius);
        EXPECT_EQ(state->turns.curveCant, c.cant);
    }
    expectSameDraws(expected);
}

TEST_F(TrackQuality, AdhesionByMode) {
    struct Case {
        int mode;
        const char* written;
    };
    // An unknown mode such as 999 acts like no effect and keeps the 135; the values after the
    // first pass through in each mode.
    const std::vector<Case> fixed = {
        {NoAdhesionEffect, ".adhesion 135;x,"},
        {GoodAdhesion, ".adhesion 255;x,"},
        {PoorAdhesion, ".adhesion 50;x,"},
        {999, ".adhesion 135;x,"},
    };
    for (const Case& c : fixed) {
        options().adhesionMode = c.mode;
        EXPECT_EQ(handle(handleAdhesion, AdhesionCode, "135;x"), c.written);
    }
    expectSameDraws(expected);

    // Random adhesion draws anew for every command.
    options().adhesionMode = RandomAdhesion;
    // A draw from 0 to 205 plus 50 spans 50 to 255, the values of poor and good adhesion.
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(handle(handleAdhesion, AdhesionCode, "135"),
                  formatText(".adhesion %d,", expected.draw(206) + 50));
    expectSameDraws(expected);
}

TEST_F(TrackQuality, AccuracyGetsItsOwnDrawWhenOn) {
    EXPECT_EQ(handle(handleAccuracy, AccuracyCode, "2;5"), ".accuracy 2;5,");
    expectSameDraws(expected);
    options().randomizeTrackQuality = 1;
    // The first value becomes 1 to 4 whatever was read, and the second stays.
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(handle(handleAccuracy, AccuracyCode, "2;5"),
                  formatText(".accuracy %d;5,", expected.draw(4) + 1));
    expectSameDraws(expected);
}

TEST_F(TrackQuality, OptionsApplyThroughTheDriver) {
    options().randomizeTrackQuality = 1;
    options().adhesionMode = PoorAdhesion;
    options().tiltingTrain = 1;
    const std::string route =
        randomize({{0, "0"}, {56, "3"}, {57, "800;100"}, {60, "200"}, {0, "25"}, {56, "3"}});
    // Drawn into locals to fix their order. The curve and the poor adhesion between the two
    // accuracy commands draw nothing, so the second accuracy gets the very next draw.
    const int first = expected.draw(4) + 1;
    const int second = expected.draw(4) + 1;
    EXPECT_EQ(route, formatText("\r\n0,.accuracy %d,.curve 800;140,.adhesion 50,"
                                "\r\n25,.accuracy %d,",
                                first, second) +
                         std::string(testing::DeveloperIdLine));
    expectSameDraws(expected);
}

}  // namespace
}  // namespace zendrik
