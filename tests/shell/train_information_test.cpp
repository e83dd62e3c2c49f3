/*
 * Checks how the information on the selected train is gathered from its sub-folder of the train
 * folder: the text is read from train.txt, and the picture paths are built from fixed file names.
 * One temporary folder serves as both working directory and train folder.
 */
#include "shell/train_information.h"

#include <gtest/gtest.h>

#include "platform/recording_user_interface.h"
#include "shell/app_context.h"
#include "support/temp_folder.h"

namespace zendrik {
namespace {

TEST(TrainInformation, TextIsCutAndPicturesComeFromTheTrainFolder) {
    testing::TempFolder folder;
    RecordingUserInterface ui;
    AppContext context(ui, folder.path());
    context.settings.config.trainFolder = folder.path();
    context.settings.shell.selectedTrain = "Express";
    // The line break near the start shows that reading goes on past the first line and keeps CR LF
    // unchanged; the length forces the cut.
    std::string text(5000, 'a');
    text[1] = '\r';
    text[2] = '\n';
    folder.write("Express/train.txt", text);

    const TrainInformation info = readTrainInformation(context);
    EXPECT_EQ(info.name, "Express");
    EXPECT_EQ(info.text, text.substr(0, TrainTextMaxLength));
    // None of the pictures exists here, so the paths are given without a check for the files. The
    // order of the panels counts: panel2.bmp comes before panel.bmp.
    EXPECT_EQ(info.trainPicture, folder.file("Express/train.bmp"));
    EXPECT_EQ(info.panelPictures, (std::vector<std::string>{folder.file("Express/panel2.bmp"),
                                                            folder.file("Express/panel.bmp")}));
}

TEST(TrainInformation, EmptyTrainFolderGivesOnlyTheName) {
    testing::TempFolder folder;
    RecordingUserInterface ui;
    AppContext context(ui, folder.path());
    context.settings.config.trainFolder = folder.path();
    context.settings.shell.selectedTrain = "Bare";
    folder.makeFolder("Bare");
    const TrainInformation info = readTrainInformation(context);
    EXPECT_EQ(info.name, "Bare");
    // A missing train.txt gives an empty text, not a failure.
    EXPECT_EQ(info.text, "");
}

}  // namespace
}  // namespace zendrik
