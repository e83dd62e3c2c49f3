/*
 * Stores non-default values in the options, config and shell parts of one settings object, then
 * checks that a single reset replaces them all, with names and paths going back to empty text.
 */
#include "model/settings.h"

#include <gtest/gtest.h>

namespace zendrik {
namespace {

TEST(Settings, ResetGivesTheDefaults) {
    Settings settings{};
    settings.options.pathChancePercent = 77;
    settings.options.signalSystemName = "Classic";
    settings.options.customSignalSystem = true;
    settings.config.routeFolder.assign(3, 'r');
    settings.shell.routeKind = RouteKind::Kvt;
    settings.shell.selectedTrain = "t";
    settings.resetToDefaults();
    EXPECT_EQ(settings.shell.routeKind, RouteKind::None);
    EXPECT_EQ(settings.options.pathChancePercent, 20);
    // Counted in seconds after midnight: 16 * 3600 + 30 * 60 = 59400, which is 16:30.
    EXPECT_EQ(settings.options.customTime, 59400);
    EXPECT_EQ(settings.options.signallingEffect, 650);
    EXPECT_EQ(settings.options.adhesionMode, 653);
    EXPECT_EQ(settings.options.alternativePathMode, 700);
    EXPECT_EQ(settings.options.timetableMode, 710);
    EXPECT_EQ(settings.options.signalSystemName, "");
    EXPECT_FALSE(settings.options.customSignalSystem);
    EXPECT_EQ(settings.config.routeFolder, "");
    EXPECT_EQ(settings.shell.selectedTrain, "");
}

}  // namespace
}  // namespace zendrik
