/*
 * Checks the name, train and description texts that fillRouteInformation gives for the selected
 * route. Each test writes a small route into a temporary folder, selects it in the shell settings
 * and compares the returned RouteInformation. The three route kinds take their texts from
 * different places, so each has its own tests, and missing or empty files are covered as well.
 */
#include "shell/route_information.h"

#include <gtest/gtest.h>

#include "platform/recording_user_interface.h"
#include "shell/app_context.h"
#include "support/temp_folder.h"

namespace zendrik {
namespace {

class RouteInformationTest : public ::testing::Test {
  protected:
    // The context works in the temporary folder, and browsing is pointed there too, so that a bare
    // file name in selectedRouteFile leads to the file a test has written.
    RouteInformationTest() : context(ui, folder.path()) {
        context.settings.shell.browseFolder = folder.path();
    }

    // Writes the file before selecting it. The kind is passed separately and not taken from the
    // name, so a test can read one file as any kind.
    RouteInformation informationOf(const std::string& name, std::string_view text, RouteKind kind) {
        folder.write(name, text);
        context.settings.shell.selectedRouteFile = name;
        context.settings.shell.routeKind = kind;
        return fillRouteInformation(context);
    }

    // Declaration order matters: the context is built from ui and the folder's path, so both have
    // to be constructed before it and destroyed after it.
    testing::TempFolder folder;
    RecordingUserInterface ui;
    AppContext context;
};

TEST_F(RouteInformationTest, CommaSeparatedRouteShowsTimetableFolderAndComment) {
    // Character codes in the text are resolved: $chr(44) becomes a comma, and $chr(13) becomes a
    // full line break, "\r\n", in the description.
    const RouteInformation info =
        informationOf("r.csv",
                      "With Route\r\n.Comment First phrase$chr(13)Second phrase\r\n"
                      ".Timetable 10.30$chr(44)11.00\r\n.Folder MyTrain\r\n",
                      RouteKind::Csv);
    EXPECT_EQ(info.nameLine, "10.30,11.00");
    EXPECT_EQ(info.trainLine, "MyTrain");
    EXPECT_EQ(info.description, "First phrase\r\nSecond phrase");
}

TEST_F(RouteInformationTest, MissingKeywordsKeepTheInitialTexts) {
    const RouteInformation info = informationOf("r.csv", "With Route\r\n", RouteKind::Csv);
    EXPECT_EQ(info.nameLine, "Route name not available");
    EXPECT_EQ(info.trainLine, "Default train not available");
    EXPECT_EQ(info.description, "Description not available");
}

TEST_F(RouteInformationTest, UnreadableOrEmptyFile) {
    // An empty file is reported like one that can't be opened, whichever kind is set. Only the
    // name line tells of it; the other two keep their initial texts.
    for (RouteKind kind : {RouteKind::Rw, RouteKind::Csv, RouteKind::Kvt}) {
        const RouteInformation info = informationOf("empty.rw", "", kind);
        EXPECT_EQ(info.nameLine, "Unable to open file");
        EXPECT_EQ(info.trainLine, "Default train not available");
        EXPECT_EQ(info.description, "Description not available");
    }
    context.settings.shell.selectedRouteFile = "missing.rw";
    EXPECT_EQ(fillRouteInformation(context).nameLine, "Unable to open file");
}

TEST_F(RouteInformationTest, SectionedRouteShowsLowerCaseTextBeforeTheTrainSection) {
    // The comment line and everything from [Train] on stay out of the description, whose lines are
    // put in lower case and each end in "\r\n". The train name keeps its case.
    const RouteInformation info = informationOf(
        "s.rw",
        "; a comment\r\nA Fine ROUTE\r\nThrough Hills\r\n[Train]\r\n@File Express\r\nAfter\r\n",
        RouteKind::Rw);
    EXPECT_EQ(info.nameLine, "s.rw");
    EXPECT_EQ(info.trainLine, "Express");
    EXPECT_EQ(info.description, "a fine route\r\nthrough hills\r\n");
}

TEST_F(RouteInformationTest, SectionedRouteDescriptionIsCut) {
    // 60 lines of 100 letters make at least 6000 characters, more than the limit, so the result
    // has to be exactly as long as the limit.
    const std::string line(100, 'x');
    std::string text;
    for (int i = 0; i < 60; ++i) text += line + "\n";
    EXPECT_EQ(informationOf("long.rw", text, RouteKind::Rw).description.size(),
              RouteDescriptionMaxLength);
}

TEST_F(RouteInformationTest, TemplateShowsItsNotesAndItsFileName) {
    // The notes run from #NOTES<> to #endnotes<>, and a # inside them, as in "#1", does not end
    // them. The timetable text is not used for the name line here.
    const RouteInformation info = informationOf(
        "t.kvt",
        "#version<1>\r\n#NOTES<>Hills and #1 valleys\r\nsecond line#endnotes<>after\r\n"
        "With Route\r\n.Timetable 9.00\r\n.Folder T1\r\n",
        RouteKind::Kvt);
    EXPECT_EQ(info.nameLine, "t.kvt");
    EXPECT_EQ(info.trainLine, "T1");
    EXPECT_EQ(info.description, "Hills and #1 valleys\r\nsecond line");
}

TEST_F(RouteInformationTest, TemplateWithoutNotesShowsAnEmptyDescription) {
    // Without notes the description is empty, unlike the "Description not available" of the
    // comma-separated kind.
    const RouteInformation info = informationOf("t.kvt", "With Route\r\n", RouteKind::Kvt);
    EXPECT_EQ(info.description, "");
}

}  // namespace
}  // namespace zendrik
