#include "platform/console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/console_user_interface.h"
#include "platform/recording_user_interface.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace zendrik {
namespace {

#ifdef _WIN32
constexpr const char* NullDevice = "NUL";
#else
constexpr const char* NullDevice = "/dev/null";
#endif

std::string streamText(std::FILE* stream) {
    std::rewind(stream);
    std::string text;
    char chunk[256];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, stream)) > 0;)
        text.append(chunk, n);
    return text;
}

TEST(UserInterfaces, ErrorTextsAndAnswers) {
    EXPECT_EQ(errorBoxText("#value command, value not found.", "speed"),
              "#value command, value not found.\n\nspeed");
    RecordingUserInterface ui;
    ui.answers = {false};
    ui.showError("plain");
    EXPECT_FALSE(ui.askYesNo("Choice", "?"));
    EXPECT_TRUE(ui.askYesNo("Choice", "?"));
    ASSERT_EQ(ui.errors().size(), 1u);
    EXPECT_EQ(ui.errors()[0], "plain");

    std::FILE* err = std::tmpfile();
    std::FILE* in = std::tmpfile();
    ConsoleUserInterface console(stdout, err, in);
    console.showError("Could not read file:", "/x/y");
    EXPECT_TRUE(console.askYesNo("Choice", "?"));  // no terminal: yes
    console.presetAnswer = false;
    EXPECT_FALSE(console.askYesNo("Choice", "?"));
    EXPECT_EQ(streamText(err), "Error: Could not read file:\n/x/y\n");
    std::fclose(err);
    std::fclose(in);
}

// Files, pipes and the null device have no person at them; Windows' run-time calls the null
// device a terminal all the same.
TEST(Console, ARedirectedStreamIsNoUserTerminal) {
    std::FILE* file = std::tmpfile();
    EXPECT_FALSE(isTerminal(file));
    std::fclose(file);
    std::FILE* null = std::fopen(NullDevice, "r");
    ASSERT_NE(null, nullptr);
    EXPECT_FALSE(isTerminal(null));
    EXPECT_FALSE(isTerminal(nullptr));

    // With no person to ask, the question answers yes without printing it.
    std::FILE* err = std::tmpfile();
    ConsoleUserInterface console(stdout, err, null);
    EXPECT_TRUE(console.askYesNo("Choice", "Take the branch?"));
    EXPECT_EQ(streamText(err), "");
    std::fclose(err);
    std::fclose(null);
}

#ifdef _WIN32
// The console shows UTF-8 while the program runs and gets its own code page back afterwards.
TEST(Console, Utf8OutputWhileRunningThenTheOldCodePage) {
    if (GetConsoleOutputCP() == 0 && AllocConsole() == 0)
        GTEST_SKIP() << "no console can be attached here";
    constexpr UINT OemUnitedStates = 437;
    ASSERT_NE(SetConsoleOutputCP(OemUnitedStates), 0);
    {
        const Utf8ConsoleOutput utf8;
        EXPECT_EQ(GetConsoleOutputCP(), static_cast<UINT>(CP_UTF8));
    }
    EXPECT_EQ(GetConsoleOutputCP(), OemUnitedStates);
    {
        // Already UTF-8: left as it is, and not changed back to anything else.
        ASSERT_NE(SetConsoleOutputCP(CP_UTF8), 0);
        const Utf8ConsoleOutput utf8;
        EXPECT_EQ(GetConsoleOutputCP(), static_cast<UINT>(CP_UTF8));
    }
    EXPECT_EQ(GetConsoleOutputCP(), static_cast<UINT>(CP_UTF8));
}
#endif

// A message that holds CR LF keeps it; the line ends the program adds are LF alone. The same
// bytes on every system, never CR CR LF.
TEST(Console, MessagesKeepTheirLineEndsAsWritten) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ConsoleUserInterface console(out, err);
    console.showError("Could not restore default signals.\r\nSwapped signal system seems gone:",
                      "Vanished");
    console.showInformation("Route information", "Line one\r\nLine two");
    EXPECT_EQ(streamText(err),
              "Error: Could not restore default signals.\r\nSwapped signal system seems gone:\n"
              "Vanished\n");
    EXPECT_EQ(streamText(out), "Route information: Line one\r\nLine two\n");
    std::fclose(out);
    std::fclose(err);
}

}  // namespace
}  // namespace zendrik
