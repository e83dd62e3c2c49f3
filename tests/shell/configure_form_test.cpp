/*
 * Checks what the configure form shows when opened and what saving it does. Saving takes the
 * fields that fit into the config, writes the settings file and reads it back, so the folders end
 * up in the form the file reader gives them. The browse folder and the output CSV path follow the
 * new route folder. The tests also cover a file that cannot be written and the launcher, which the
 * file does not hold.
 */
#include "shell/configure_form.h"

#include <gtest/gtest.h>

#include "platform/recording_user_interface.h"
#include "shell/app_context.h"
#include "shell/config_file.h"
#include "support/temp_folder.h"

namespace zendrik {
namespace {

TEST(ConfigureForm, SaveTakesFittingFieldsWritesAndReadsBack) {
    testing::TempFolder folder;
    RecordingUserInterface ui;
    AppContext context(ui, folder.path());
    context.settings.config = {"/sim", "/routes", "/trains", ""};
    context.settings.shell.browseFolder = "/routes/sub";
    // The form shows the configured route folder, not the one being browsed.
    EXPECT_EQ(openConfigureForm(context).routeFolder, "/routes");

    // The empty simulator field and the train field, one character over the limit, are both left
    // out and keep their old values, while the route field beside them is still taken.
    saveConfigureForm(context, {"", "/new\\", std::string(FolderFieldMaxLength + 1, 'x'), ""});
    EXPECT_EQ(context.settings.config.simulatorFolder, "/sim");
    EXPECT_EQ(context.settings.config.routeFolder, "/new");  // the read-back drops the backslash
    EXPECT_EQ(context.settings.config.trainFolder, "/trains");
    EXPECT_EQ(context.settings.shell.browseFolder, "/new");
    EXPECT_EQ(context.settings.shell.outputCsvPath, joinPath("/new", "qeltemp.csv"));
    // The file keeps the backslash as typed; it goes only on reading. The 22 characters are the
    // three folder lines, 5 + 6 + 8 with their line breaks, and "0 0".
    EXPECT_EQ(folder.read(ConfigFileName).substr(0, 22), "/sim\n/new\\\n/trains\n0 0");
}

TEST(ConfigureForm, EditIsKeptWhenTheFileCannotBeWritten) {
    testing::TempFolder folder;
    RecordingUserInterface ui;
    // The context's folder was never created, so writing the file fails. Reading a missing file
    // gives the built-in folders, and the checks below make sure these do not replace what the
    // user entered.
    AppContext context(ui, folder.file("missing"));
    context.settings.config = {"/sim", "/routes", "/trains", ""};
    saveConfigureForm(context, {"/sim2", "/routes2", "/trains2", ""});
    EXPECT_EQ(context.settings.config.routeFolder, "/routes2");
    EXPECT_EQ(context.settings.config.trainFolder, "/trains2");
    EXPECT_EQ(context.settings.shell.browseFolder, "/routes2");
    EXPECT_EQ(context.settings.shell.outputCsvPath, joinPath("/routes2", "qeltemp.csv"));
}

TEST(ConfigureForm, LauncherIsTakenAsTypedAndOutlivesTheReadBack) {
    testing::TempFolder folder;
    RecordingUserInterface ui;
    AppContext context(ui, folder.path());
    context.settings.config = {"/sim", "/routes", "/trains", "old"};
    EXPECT_EQ(openConfigureForm(context).simulatorLauncher, "old");
    // The launcher is kept in memory only as far as this file goes: it is not written, and the
    // read-back that follows must not clear it.
    saveConfigureForm(context, {"/sim", "/routes", "/trains", "wine --debug"});
    EXPECT_EQ(context.settings.config.simulatorLauncher, "wine --debug");
    EXPECT_EQ(folder.read(ConfigFileName).find("wine"), std::string::npos);
}

TEST(ConfigureForm, ExamplesUseThisPlatformsPaths) {
    const std::string examples = configureExamples();
    // With a start position of 0, rfind can match only at the very beginning, so this tests for a
    // prefix.
    EXPECT_EQ(examples.rfind("Example:\n", 0), 0u);
    const AppConfig builtIn = builtInAppConfig();
    EXPECT_NE(examples.find(builtIn.routeFolder), std::string::npos);
#ifndef _WIN32
    EXPECT_EQ(examples.find('\\'), std::string::npos);
#endif
}

}  // namespace
}  // namespace zendrik
