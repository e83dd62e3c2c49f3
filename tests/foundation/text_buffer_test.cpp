/*
 * Pins down how a text buffer reads, writes, moves and cuts lines, and how it is loaded from and
 * saved to files. A buffer made from a text is in reading mode and one made with a size is in
 * writing mode, and much of the behaviour depends on which it is. The last tests compare the bulk
 * writing methods with putChar called character by character, which serves as the model for
 * dropping line ends and tabs after a CR LF.
 */
#include "foundation/text_buffer.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text_file.h"
#include "support/temp_folder.h"

namespace zendrik {
namespace {

// Reads from the current position, not from the start. The character is kept as an int until it
// has been compared with EndOfText, and narrowed only afterwards.
std::string readAll(TextBuffer& buffer) {
    std::string out;
    for (int c; (c = buffer.readChar()) != EndOfText;) out.push_back(static_cast<char>(c));
    return out;
}

TEST(TextBuffer, SkipPastWordIsCaseInsensitiveAndRestartsAfterMismatch) {
    auto upper = TextBuffer::fromText("see FILE here");
    EXPECT_TRUE(upper.skipPastWord("file"));
    // The position is just past the word: four characters of "see " and four of the word.
    EXPECT_EQ(upper.getPosition(), 8);
    // The mismatching f is not tried again as a new start.
    auto doubled = TextBuffer::fromText("ffile");
    EXPECT_FALSE(doubled.skipPastWord("file"));
}

TEST(TextBuffer, FilesLoadUpToTheirFirstZeroByte) {
    testing::TempFolder folder;
    auto empty = loadTextFile(folder.write("empty", ""));
    ASSERT_TRUE(empty.isValid());
    EXPECT_EQ(empty.getLength(), 0);
    EXPECT_EQ(empty.readChar(), EndOfText);

    // The length is given because a string built from the bare literal would end at the zero byte
    // and the test would never see what follows it.
    auto zero = loadTextFile(folder.write("zero", std::string("abc\0def", 7)));
    ASSERT_TRUE(zero.isValid());
    EXPECT_EQ(zero.getLength(), 3);

    EXPECT_FALSE(loadTextFile(folder.file("missing")).isValid());
    // A folder can't be loaded as a text, and is reported in the same way as a missing file.
    EXPECT_FALSE(loadTextFile(folder.path()).isValid());
}

TEST(TextBuffer, PositionMinusOneReadsAVirtualZero) {
    auto buffer = TextBuffer::fromText("xy");
    buffer.setPosition(-1, SeekOrigin::Start);
    // The zero comes from no stored byte: the position moves from -1 to 0, and the next read gives
    // the first real character.
    EXPECT_EQ(buffer.readChar(), 0);
    EXPECT_EQ(buffer.readChar(), 'x');
}

TEST(TextBuffer, SetPositionClampsToMinusOneAndTheUsableSize) {
    TextBuffer buffer(100);
    buffer.setReading(true);
    buffer.setPosition(-5, SeekOrigin::Start);
    EXPECT_EQ(buffer.getPosition(), -1);
    buffer.setPosition(10000000, SeekOrigin::Start);
    EXPECT_EQ(buffer.getPosition(), 100);
    // The move counts from the clamped position, so 100 less 30 gives 70; the ten million asked
    // for before is forgotten.
    buffer.setPosition(-30, SeekOrigin::Current);
    EXPECT_EQ(buffer.getPosition(), 70);
}

TEST(TextBuffer, ByteFFReadsAsEndOfText) {
    // The literal is split so that b isn't read as part of the hex escape.
    auto buffer = TextBuffer::fromText(
        "a\xFF"
        "b");
    EXPECT_EQ(buffer.readChar(), 'a');
    EXPECT_EQ(buffer.readChar(), EndOfText);
}

TEST(TextBuffer, PutCharDropsLineEndsAndTabsAfterCrLf) {
    TextBuffer buffer(64);
    // Once the buffer ends in CR LF, the second CR, its LF and the tab are dropped in turn, and b
    // is the first character to be written again. That leaves four characters.
    for (char c : std::string("a\r\n\r\n\tb")) buffer.putChar(c);
    EXPECT_EQ(buffer.text(), "a\r\nb");
    EXPECT_EQ(buffer.getLength(), 4);

    TextBuffer bare(64);
    // A lone LF doesn't start the dropping, so the second LF, the tab and both blanks stay.
    bare.putText("a\n\n\tb  c");
    EXPECT_EQ(bare.text(), "a\n\n\tb  c");
}

TEST(TextBuffer, ReadingModeIgnoresWritesAndWritingModeReadsNothing) {
    auto reading = TextBuffer::fromText("ab");
    reading.putChar('x');
    EXPECT_EQ(reading.text(), "ab");
    TextBuffer writing(16);
    writing.putText("cd");
    EXPECT_EQ(writing.readChar(), 0);
    std::string line;
    EXPECT_FALSE(writing.readLine(line, 100, true));
}

TEST(TextBuffer, LargeTextsAreKeptWhole) {
    testing::TempFolder folder;
    // Three megabytes, written into a buffer made without a size, so it has to grow; the text then
    // goes to a file and back to show that neither way cuts it.
    const std::size_t size = 3u * 1024 * 1024;
    TextBuffer buffer;
    std::string expected;
    expected.reserve(size);
    for (std::size_t i = 0; i < size; ++i) expected.push_back(static_cast<char>('a' + i % 26));
    buffer.putText(expected);
    EXPECT_EQ(static_cast<std::size_t>(buffer.getLength()), size);
    const std::string path = folder.file("big.txt");
    ASSERT_TRUE(saveTextFile(buffer, path));
    auto back = loadTextFile(path);
    ASSERT_TRUE(back.isValid());
    EXPECT_EQ(back.text(), expected);
}

TEST(TextBuffer, ReadLineKeepingLineEndsCutsLongLinesIntoPieces) {
    auto buffer = TextBuffer::fromText("abcdef\n");
    std::string line;
    // With line ends kept, a limit of 5 yields pieces of three characters. The six letters
    // therefore fill two pieces and the LF comes alone as a third.
    ASSERT_TRUE(buffer.readLine(line, 5, true));
    EXPECT_EQ(line, "abc");
    ASSERT_TRUE(buffer.readLine(line, 5, true));
    EXPECT_EQ(line, "def");
    ASSERT_TRUE(buffer.readLine(line, 5, true));
    EXPECT_EQ(line, "\n");
    EXPECT_FALSE(buffer.readLine(line, 5, true));
}

TEST(TextBuffer, ReadLineWithAndWithoutLineEnds) {
    auto kept = TextBuffer::fromText("ab\r\ncd");
    std::string line;
    ASSERT_TRUE(kept.readLine(line, 100, true));
    EXPECT_EQ(line, "ab\r\n");

    auto dropped = TextBuffer::fromText("ab\r\ncd");
    // With line ends dropped, CR and LF each end a line, so one CR LF gives an extra empty line
    // between "ab" and "cd".
    const char* expected[] = {"ab", "", "cd"};
    for (const char* text : expected) {
        ASSERT_TRUE(dropped.readLine(line, 100, false));
        EXPECT_EQ(line, text);
    }
    EXPECT_FALSE(dropped.readLine(line, 100, false));
}

TEST(TextBuffer, RewindToLineStartReturnsToTheLineJustRead) {
    auto buffer = TextBuffer::fromText("ab\ncd\n");
    std::string line;
    ASSERT_TRUE(buffer.readLine(line, 100, true));
    buffer.rewindToLineStart();
    EXPECT_EQ(buffer.getPosition(), 0);
    ASSERT_TRUE(buffer.readLine(line, 100, true));
    ASSERT_TRUE(buffer.readLine(line, 100, true));
    buffer.rewindToLineStart();
    // The second line starts at 3, after "ab" and its LF; the rewind from 6 stops there and
    // doesn't run on to the start of the text.
    EXPECT_EQ(buffer.getPosition(), 3);

    auto empties = TextBuffer::fromText("\n\nx");
    ASSERT_TRUE(empties.readLine(line, 100, true));
    ASSERT_TRUE(empties.readLine(line, 100, true));
    empties.rewindToLineStart();
    // The line just read is the empty one at 1. Going back to 0 would return to the line before
    // it.
    EXPECT_EQ(empties.getPosition(), 1);
}

TEST(TextBuffer, DeleteRestOfLineKeepsTheLineFeed) {
    auto buffer = TextBuffer::fromText("ab\ncd\nef");
    buffer.setPosition(3, SeekOrigin::Start);
    // Position 3 is the c, so "cd" goes and the length falls from 8 to 6. The position stays, now
    // on the LF that was kept.
    buffer.deleteRestOfLine();
    EXPECT_EQ(buffer.text(), "ab\n\nef");
    EXPECT_EQ(buffer.getLength(), 6);
    EXPECT_EQ(buffer.getPosition(), 3);

    // Position 4 is the e of the last line, which has no LF to stop at: the deletion runs to the
    // end of the text and nothing is left to read.
    buffer.setPosition(4, SeekOrigin::Start);
    buffer.deleteRestOfLine();
    EXPECT_EQ(buffer.text(), "ab\n\n");
    EXPECT_EQ(readAll(buffer), "");
}

TEST(TextBuffer, SaveInReadingModeLeavesTheFileSystemAlone) {
    testing::TempFolder folder;
    auto buffer = TextBuffer::fromText("abc");
    // Saving needs a buffer in writing mode. The refusal must come before the file is created, or
    // an existing file could be emptied by a save that fails.
    EXPECT_FALSE(saveTextFile(buffer, folder.file("out")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("out")));
}

}  // namespace
}  // namespace zendrik

namespace zendrik {
namespace {

TEST(TextBuffer, PutTextWritesWhatPutCharWould) {
    // A fixed seed makes the same pieces in each run, so a failure can be repeated.
    std::uint32_t seed = 7;
    // Half of the characters are line ends or tabs, which makes CR LF pairs and the dropping after
    // them frequent.
    const char alphabet[] = {'a', 'b', '\r', '\n', '\t', ' '};
    // Short pieces meet the last two characters written at every turn; long ones (past sixteen
    // characters) are searched in blocks, with line ends at every place of a block and across.
    for (const int longest : {4, 80}) {
        for (int round = 0; round < 500; ++round) {
            TextBuffer byText(16);
            TextBuffer byChar(16);
            for (int piece = 0; piece < 6; ++piece) {
                std::string text;
                seed = seed * 214013u + 2531011u;
                // The length runs from 0 to the longest, so empty pieces are tried too. The higher
                // bits of the seed are used for the draw.
                const int length = static_cast<int>((seed >> 16) % (longest + 1));
                for (int i = 0; i < length; ++i) {
                    seed = seed * 214013u + 2531011u;
                    text.push_back(alphabet[(seed >> 16) % sizeof alphabet]);
                }
                byText.putText(text);
                for (char c : text) byChar.putChar(c);
            }
            ASSERT_EQ(byText.text(), byChar.text());
            // An LF shows what the text alone can't: it is dropped or kept according to the last
            // two characters each buffer remembers.
            byText.putChar('\n');
            byChar.putChar('\n');
            ASSERT_EQ(byText.text(), byChar.text());  // the last two written agree as well
        }
    }
}

// A text with no CR LF followed by a CR, LF or tab still meets the last two characters written
// at its start: there a CR LF may be made and characters dropped after it.
TEST(TextBuffer, PutTextWithoutBreaksAfterLineEndsWritesWhatPutCharWould) {
    const char* starts[] = {"", "x", "\r", "\r\n", "x\r"};
    const char* texts[] = {"a",      "\n",    "\t",        "\r",      "\nb",
                           "\n\t",   "\n\r",  "\r\nb",     "\t\tb",   "a\r\nb",
                           "ab\r\n", "\n\nx", "\r\n\x01x", "\t\r\na", "b\r\nc\r\n"};
    for (const char* start : starts) {
        for (const char* text : texts) {
            TextBuffer whole(16);
            TextBuffer byChar(16);
            whole.putText(start);
            // Both buffers get the start by the same call, so a difference found later comes from
            // the text under test.
            byChar.putText(start);
            whole.putTextWithoutBreaksAfterLineEnds(text);
            for (const char* c = text; *c != '\0'; ++c) byChar.putChar(*c);
            for (TextBuffer* buffer : {&whole, &byChar}) {
                // The two extra characters test the remembered end. After a lone CR the LF
                // completes a CR LF and the CR is then dropped; after a letter both are written.
                buffer->putChar('\n');
                buffer->putChar('\r');
            }
            EXPECT_EQ(whole.text(), byChar.text()) << "start " << start << " text " << text;
        }
    }
}

}  // namespace
}  // namespace zendrik
