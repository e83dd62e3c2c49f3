/*
 * Checks how signal systems are found and read from the sigsys.txt files in the sub-folders of a
 * working directory. A system is first looked up by name, which stores its folder in the
 * definition, and loading then uses that folder to fill the speeds text and the signal and relay
 * templates. The description is read separately by name. Each test writes its own small files, so
 * the expected texts follow directly from the input.
 */
#include "signals/signal_catalogue.h"

#include <gtest/gtest.h>

#include "foundation/text_buffer.h"
#include "model/signal_system_definition.h"
#include "platform/recording_user_interface.h"
#include "support/temp_folder.h"

namespace zendrik {
namespace {

class SignalCatalogueTest : public ::testing::Test {
  protected:
    void addSystem(const std::string& folderName, std::string_view fileText) {
        folder.write(folderName + "/sigsys.txt", fileText);
    }

    testing::TempFolder folder;
    RecordingUserInterface ui;
    // Initialised from the folder above it, so it must stay declared after it.
    const std::string work = folder.path();
    SignalSystemDefinition system;
    std::string name;
};

TEST_F(SignalCatalogueTest, ListsTrimmedNamesSortedIgnoringCase) {
    addSystem("classic", "  Classic \t\r\nThe old lights\r\n");
    addSystem("zed", "Zeta\n");
    addSystem("alpha", "alpha");
    addSystem("again", "Zeta\n");                // repeated names stay
    addSystem("sixteen_letters_", "TooLong\n");  // folder name longer than 15
    folder.makeFolder("nosystem");
    folder.write("sigsys.txt", "WorkingDirectory\n");  // not a sub-folder
    folder.write("loose.txt", "");

    // Plain byte order would put "alpha" last, since capitals sort before small letters. The
    // folder without a sigsys.txt adds no entry.
    EXPECT_EQ(fillSignalSystemList(work),
              (std::vector<std::string>{"alpha", "Classic", "Zeta", "Zeta"}));
}

TEST_F(SignalCatalogueTest, FolderIsFoundByCaseSensitiveName) {
    addSystem("classic", " Classic \n");
    system.signalSystemFolder = "previous";

    name = "classic";
    // The folder itself is called "classic", so this also shows that folder names are not matched.
    // A failed search leaves the previous folder in place.
    EXPECT_FALSE(findSignalSystemFolder(work, name, system));
    EXPECT_EQ(system.signalSystemFolder, "previous");

    name = "Classic";
    EXPECT_TRUE(findSignalSystemFolder(work, name, system));
    EXPECT_EQ(system.signalSystemFolder, "classic");
}

// The sample file: a name line, two description lines, "#end#", a speeds section of three
// lines, a signal template; no relay template. Line ends LF or CR LF.
TEST_F(SignalCatalogueTest, SectionsAndDescriptionOfTheSampleFile) {
    struct Case {
        const char* lineEnd;
    };
    for (const Case& c : {Case{"\n"}, Case{"\r\n"}}) {
        const std::string e = c.lineEnd;
        // The literal is split because a hex escape takes in all hex digits that follow: "\xA7"
        // directly before "a" or "e" would be read as one longer escape. The "#5" at the end is no
        // keyword and has to stay in the template.
        const std::string sig =
            "\xA7s\xA7"
            "a\xA7"
            "e\xA7x;#5";
        addSystem("classic", "Classic" + e + "Lights of old" + e + "Second line" + e + "#end#" + e +
                                 "#SPEEDS#" + e + "one" + e + "two" + e + "three" + e + "#end#" +
                                 e + "#signaldef#" + sig + "#end#" + e + "after");
        name = "Classic";
        SCOPED_TRACE(e.size());

        // The description stops at "#end#" and is given with CR LF, even when the file uses LF
        // alone. Section texts keep the file's own line ends.
        EXPECT_EQ(readSignalSystemInfo(work, name, 512), "Lights of old\r\nSecond line\r\n");
        ASSERT_TRUE(findSignalSystemFolder(work, name, system));
        // Loading must clear templates that the file does not define, or the value of an earlier
        // system would remain.
        system.relayTemplate = "stale";
        ASSERT_TRUE(loadSignalSystem(work, system));
        EXPECT_EQ(system.speedsText, e + "one" + e + "two" + e + "three" + e);
        EXPECT_EQ(system.signalTemplate, sig);
        EXPECT_EQ(system.relayTemplate, "");
    }
}

TEST_F(SignalCatalogueTest, DescriptionCutsAndLongNameLine) {
    // The name is read from the first 15 characters; the rest of that line is description.
    addSystem("long", "ABCDEFGHIJKLMNOPQR\nline two\n");
    addSystem("bare", "Bare\n#end#\nnot shown\n");
    name = "ABCDEFGHIJKLMNO";
    EXPECT_EQ(readSignalSystemInfo(work, name, 512), "PQR\r\nline two\r\n");
    // The first line takes five characters with its line end; the second does not fit the limit of
    // 6 and is left out.
    EXPECT_EQ(readSignalSystemInfo(work, name, 6), "PQR\r\n");
    name = "Bare";
    EXPECT_EQ(readSignalSystemInfo(work, name, 512), "");
    name = "Unknown";
    EXPECT_EQ(readSignalSystemInfo(work, name, 512), "");
}

// The result is the keyword's index: 0 for end, 1 for speeds, 2 for signaldef, 3 for relaydef, or
// -1 for no match. A match needs the closing "#" directly after the word, in any case, and moves
// the position past it, so "end#" ends at 4. Without a match the position returns to where it was,
// so the caller can treat the text as ordinary content.
TEST(SignalCatalogue, MatchSectionKeyword) {
    struct Case {
        const char* text;  // the text after a "#"
        int expected;
        int positionAfter;
    };
    const Case cases[] = {
        {"end#rest", 0, 4},  {"Speeds#", 1, 7}, {"SIGNALDEF#x", 2, 10},
        {"relaydef#", 3, 9}, {"sig#", -1, 0},   {"spee", -1, 0},
        {"5 km", -1, 0},     {"", -1, 0},       {"speeds #", -1, 0},
    };
    for (const Case& c : cases) {
        TextBuffer buffer = TextBuffer::fromText(c.text);
        EXPECT_EQ(matchSectionKeyword(buffer), c.expected) << c.text;
        EXPECT_EQ(buffer.getPosition(), c.positionAfter) << c.text;
    }
}

TEST_F(SignalCatalogueTest, SectionLimitsAndUnclosedSections) {
    struct Case {
        std::string file;
        std::string speeds;
        std::string signal;
        std::string relay;
    };
    const std::string long3000(3000, 'x');
    // A section keeps at most 2047 characters, but the rest is still read through, so a relay
    // section after it is found. A section left open at the end of the file keeps its text. In the
    // last case "#b#" is no keyword and stays, as does the first "#" of "##end#", while the text
    // outside sections is dropped.
    const Case cases[] = {
        {"N\n#speeds#" + long3000 + "#end#", std::string(2047, 'x'), "", ""},
        {"N\n#speeds#" + long3000 + "#end##relaydef#r#end#", std::string(2047, 'x'), "", "r"},
        // A section that opens starts afresh, also without "#end#" before it.
        {"N\n#speeds#abc#signaldef#xy#end#", "abc", "xy", ""},
        {"N\n#speeds#abcdef#end##speeds#xy", "xy", "", ""},
        {"N\n#end#outside#relaydef#a#b##end#c", "", "", "a#b#"},
    };
    system.signalSystemFolder = "sys";
    for (const Case& c : cases) {
        addSystem("sys", c.file);
        // The same definition is used for all cases, so each load must replace what the one before
        // it left.
        ASSERT_TRUE(loadSignalSystem(work, system));
        EXPECT_EQ(system.speedsText, c.speeds);
        EXPECT_EQ(system.signalTemplate, c.signal);
        EXPECT_EQ(system.relayTemplate, c.relay);
    }
}

TEST_F(SignalCatalogueTest, LoadFailsForMissingOrEmptyFile) {
    system.signalSystemFolder = "none";
    system.speedsText = "old";
    EXPECT_FALSE(loadSignalSystem(work, system));
    // The old texts are cleared even when loading fails, so a caller cannot go on with those of
    // another system.
    EXPECT_EQ(system.speedsText, "");
    addSystem("empty", "");
    system.signalSystemFolder = "empty";
    EXPECT_FALSE(loadSignalSystem(work, system));
}

}  // namespace
}  // namespace zendrik
