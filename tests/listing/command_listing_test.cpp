#include "listing/command_listing.h"
#include "listing/listing_writer.h"
#include "model/command_codes.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace zendrik {
namespace {

std::string line(int code, std::string arguments) {
    TextBuffer listing(256);
    writeListingLine(listing, code, arguments);
    return std::string(listing.text());
}

std::vector<std::string> fields(std::string_view text) {
    TokenStack stack;
    readListingFields(text, stack);
    std::vector<std::string> out;
    while (!stack.empty()) out.push_back(stack.popText());
    return out;
}

TEST(CommandListing, LineBytes) {
    EXPECT_EQ(line(0, "1000"), std::string("\x20\x24"
                                           "1000\r\n"));
    EXPECT_EQ(line(53, "1;2;"), std::string("\x55\x21"
                                            "1\x21"
                                            "2\x20\r\n"));
    EXPECT_EQ(line(67, ""), std::string("\x63\r\n"));
    EXPECT_EQ(line(-2, "0;5"), std::string("\x1E\x21"
                                           "0\x21"
                                           "5\r\n"));
    EXPECT_EQ(line(-1, ""), std::string("\x1F\r\n"));
    EXPECT_EQ(line(-3, "x"), "");
}

TEST(CommandListing, FieldsAreTrimmedAndCommasSeparate) {
    EXPECT_EQ(fields(line(68, "A;10.30;10.31;;;;")),
              (std::vector<std::string>{"A", "10.30", "10.31", "", "", "", ""}));
    EXPECT_EQ(fields(line(53, " 1 ; 2 ,")), (std::vector<std::string>{"1", "2", ""}));
}

TEST(CommandListing, LongFieldPrefixes) {
    const std::string at221 = line(20, std::string(221, 'x'));
    EXPECT_EQ(static_cast<unsigned char>(at221[1]), 253);
    const std::string at222 = line(20, std::string(222, 'x'));
    EXPECT_EQ(at222.substr(1, 3), std::string("\x1F\x21\x20"));
    const std::string hundred(100, 'h');
    const std::string three = line(20, hundred + ";b;" + std::string(500, 'z'));
    // Token cells hold 255 characters, so the 500-character field comes back cut.
    EXPECT_EQ(fields(three), (std::vector<std::string>{hundred, "b", std::string(255, 'z')}));
    EXPECT_EQ(listingField(three, 3), std::string(500, 'z'));
    EXPECT_EQ(listingField(three, 2), "b");
    EXPECT_EQ(listingField(three, 4), "");
}

TEST(CommandListing, DamagedLinesNeverReadPastTheirEnd) {
    // A prefix that claims more bytes than the line holds.
    EXPECT_EQ(fields(std::string("\x20\x7F"
                                 "abc\r\n")),
              (std::vector<std::string>{"abc"}));
    EXPECT_EQ(fields(std::string("\x20\x1F")), (std::vector<std::string>{""}));
    EXPECT_EQ(fields(std::string("\x20\x1F\xFF\xFF"
                                 "ab")),
              (std::vector<std::string>{"ab"}));
    EXPECT_EQ(fields(""), (std::vector<std::string>{}));
    EXPECT_EQ(fields(std::string("\x20\r\n")), (std::vector<std::string>{}));
}

TEST(CommandListing, FieldAsFloat) {
    const std::string text = line(0, "12.5;x;;-3e2");
    EXPECT_DOUBLE_EQ(listingFieldAsFloat(text, 1), 12.5);
    EXPECT_DOUBLE_EQ(listingFieldAsFloat(text, 2), 0.0);
    EXPECT_DOUBLE_EQ(listingFieldAsFloat(text, 3), 0.0);
    EXPECT_DOUBLE_EQ(listingFieldAsFloat(text, 4), -300.0);
    EXPECT_DOUBLE_EQ(listingFieldAsFloat(text, 9), 0.0);
}

TEST(CommandListing, SplitArguments) {
    TokenStack stack;
    splitArguments("a;b,c", stack);
    ASSERT_EQ(stack.count(), 3);
    EXPECT_EQ(stack.popText(), "a");
    EXPECT_EQ(stack.popText(), "b");
    EXPECT_EQ(stack.popText(), "c");
    splitArguments("", stack);
    EXPECT_EQ(stack.count(), 1);
    stack.clear();
    splitArguments(std::string(254, 'x') + "Y" + "zz; q", stack);
    ASSERT_EQ(stack.count(), 3);
    EXPECT_EQ(stack.popText(), std::string(254, 'x'));
    EXPECT_EQ(stack.popText(), "zz");
    EXPECT_EQ(stack.popText(), " q");
}

// Pieces of long arguments: separators in a row, none for a whole piece's length, and the cut
// after 254 characters falling on a character, a separator or just after one.
TEST(CommandListing, ArgumentPiecesOfLongArguments) {
    const std::string x15(15, 'x');
    const std::string x16(16, 'x');
    const std::string x17(17, 'x');
    const std::string x254(254, 'x');
    const struct {
        std::string arguments;
        std::vector<std::string> pieces;
    } cases[] = {
        {x15 + ";" + x16, {x15, x16}},
        {x16 + ";" + x15 + "," + x17, {x16, x15, x17}},
        {x17 + ";;" + x16, {x17, "", x16}},
        {std::string(40, ';'), std::vector<std::string>(41, "")},
        {x254 + std::string(46, 'y'), {x254, std::string(45, 'y')}},
        {x254 + ";" + x16, {x254, x16}},
        {x254 + "y;" + x16, {x254, "", x16}},
        {std::string(253, 'x') + ";" + x16, {std::string(253, 'x'), x16}},
        {std::string(600, 'z'),
         {std::string(254, 'z'), std::string(254, 'z'), std::string(90, 'z')}},
    };
    for (const auto& [arguments, pieces] : cases) {
        ArgumentPieceCursor cursor(arguments);
        std::vector<std::string> found;
        std::string_view piece;
        while (cursor.next(piece)) found.emplace_back(piece);
        EXPECT_EQ(found, pieces) << arguments.size();
    }
}

}  // namespace
}  // namespace zendrik

namespace zendrik {
namespace {

// Listings built in a string keep TextBuffer's rule for line ends after CR LF.
TEST(CommandListing, StringListingsWriteWhatABufferWould) {
    std::mt19937 random(3);
    // With CRs, and without them (where lines take the direct way), with separators, blanks to
    // trim and fields long enough for the three-byte length; a CR after some fields makes the
    // direct way give up on a line it has begun.
    const std::string alphabets[] = {{'a', 'b', '\r', '\n', '\t', ' '},
                                     {'a', 'b', '\n', '\t', ' ', '\0', ',', ';'},
                                     {'a', 'b', 'c', 'd', 'e', ' ', '\t'},
                                     {'a', 'b', 'c', ';', ';', ',', ' ', '\xFF', '\0', '\r'}};
    for (int round = 0; round < 8000; ++round) {
        const std::string& alphabet = alphabets[round % std::size(alphabets)];
        std::string built;
        TextBuffer buffer(16);
        // The route walk's way: the lines through a writer, the bytes through its string.
        ListingWriter writer(16);
        for (int piece = 0; piece < 6; ++piece) {
            const std::size_t length = random() % 8 == 0 ? 200 + random() % 100 : random() % 6;
            std::string text(length, 'a');
            for (char& c : text) c = alphabet[random() % alphabet.size()];
            if (random() % 3 == 0) {
                std::string arguments = text + ";" + text;
                const int code = static_cast<int>(random() % 92);
                appendListingLine(writer, code, text + ";" + text);
                appendListingLine(built, code, arguments);
                std::string bufferArguments = text + ";" + text;
                writeListingLine(buffer, code, bufferArguments);
                // Both leave the caller the trimmed arguments.
                ASSERT_EQ(arguments, bufferArguments);
            } else {
                appendListingBytes(built, text);
                writeListingBytes(buffer, text);
                writer.appendThrough(
                    [&text](std::string& listing) { appendListingBytes(listing, text); });
            }
        }
        ASSERT_EQ(built, buffer.text());
        ASSERT_EQ(std::move(writer).take(), built);
        const TextBuffer wrapped = listingBuffer(built);
        EXPECT_FALSE(wrapped.isReading());
        EXPECT_EQ(wrapped.text(), built);
        EXPECT_EQ(wrapped.getPosition(), wrapped.getLength());
    }
}

}  // namespace
}  // namespace zendrik

namespace zendrik {
namespace {

// A line appended from a view of the arguments has the bytes writeListingLine writes, whichever
// way it takes: fields copied in one piece, fields to trim, empty fields, the longest one-byte
// length and the first three-byte one, a CR, a NUL or a line feed inside a field, a CR LF inside
// a field (after which tabs and line ends are dropped), blanks alone (one empty field), control
// bytes that are not trimmed at a field's edges, and separators, blanks and CRs where the 64-byte
// runs the direct way looks at meet; for codes whose code byte a line end drops, NoMatch, and
// the codes about where the code byte wraps. The view ends inside a longer string, so a writer
// that reads past it is caught.
TEST(CommandListing, LinesFromViewsWriteWhatABufferWould) {
    const std::string cases[] = {"0;3;-28;0;26",
                                 "trees\\tree0.x",
                                 "Aldmoor 0;;8.0606;0;1",
                                 ";",
                                 "a;",
                                 ";a",
                                 "a;;b,c",
                                 " a;b",
                                 "a ;b",
                                 "a; b",
                                 "a;b\t",
                                 "a b;c d",
                                 std::string(221, 'x') + ";y",
                                 std::string(222, 'x') + ";y",
                                 "a;" + std::string(300, 'z'),
                                 "a\rb;c",
                                 "a;\r",
                                 std::string("a\0b;c", 5),
                                 std::string("\0a", 2),
                                 "a\nb;c",
                                 "a\r\n\tb",
                                 "a;b\r\n\r\nc;d",
                                 std::string(20, 'a') + "\r\n\tb",
                                 "x\xFF;y",
                                 " ",
                                 "\t\r",
                                 std::string(1, '\0'),
                                 ";;",
                                 " ; ",
                                 "\x01;b\x1F",
                                 "a\x0B;\x0Cb",
                                 std::string(63, 'p') + ";q",
                                 std::string(64, 'p') + ";q",
                                 std::string(62, 'p') + " ;q",
                                 std::string(63, 'p') + " ;q",
                                 std::string(63, 'p') + "; q",
                                 std::string(64, 'p') + "; q",
                                 std::string(64, 'p') + "\t",
                                 std::string(100, 'p') + "\rq",
                                 std::string(128, 'p') + ";",
                                 std::string(130, ';'),
                                 std::string(150, 'p') + ";" + std::string(150, 'q'),
                                 std::string(221, 'p') + ";" + std::string(221, 'q'),
                                 "a;" + std::string(222, 'q')};
    for (const std::string& arguments : cases) {
        for (const int code : {0, 53, 81, -2, -22, NoMatch, 223, 224}) {
            const std::string padded = arguments + ";tail";
            std::string listing = "\x35";
            appendListingLine(listing, code, std::string_view(padded).substr(0, arguments.size()));
            ListingWriter writer(0);
            writer.appendThrough([](std::string& text) { text = "\x35"; });
            appendListingLine(writer, code, std::string_view(padded).substr(0, arguments.size()));
            EXPECT_EQ(std::move(writer).take(), listing) << '"' << arguments << "\" code " << code;
            TextBuffer buffer(16);
            buffer.putChar(0x35);
            std::string copy = arguments;
            writeListingLine(buffer, code, copy);
            EXPECT_EQ(listing, buffer.text()) << '"' << arguments << "\" code " << code;
        }
    }
}

}  // namespace
}  // namespace zendrik

namespace zendrik {
namespace {

// A listing far larger than the room a writer adds at a time: every line lands where a string
// listing has it, across each growth of the room.
TEST(CommandListing, WriterListingsGrowWithoutLosingLines) {
    ListingWriter writer(0);
    std::string built;
    for (int line = 0; line < 40000; ++line) {
        const std::string arguments = std::to_string(line) + ";" + std::string(line % 17, 'w');
        const int code = line % 92;
        appendListingLine(writer, code, arguments);
        appendListingLine(built, code, std::string_view(arguments));
        if (line % 1000 == 0) {
            appendListingLine(writer, code);
            appendListingLine(built, code);
        }
    }
    ASSERT_GT(built.size(), std::size_t{4} * 64 * 1024);
    EXPECT_EQ(std::move(writer).take(), built);
}

}  // namespace
}  // namespace zendrik

namespace zendrik {
namespace {

// The direct way marks separators, CRs and blanks in pieces whose placing depends on the
// arguments' length: for every length up to past the first 64-byte run, a separator, a blank
// or a CR at every place, and a blank on either side of a separator, give the bytes
// writeListingLine writes.
TEST(CommandListing, EveryPlaceInArgumentsOfEveryLengthWritesWhatABufferWould) {
    const std::string marks[] = {";", ",", " ", "\r", "\x01", "\xFF", " ;", "; ", ";;"};
    for (std::size_t length = 1; length <= 70; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            for (const std::string& mark : marks) {
                std::string arguments(length, 'x');
                arguments.replace(at, std::min(mark.size(), length - at), mark, 0,
                                  std::min(mark.size(), length - at));
                const std::string padded = arguments + ";tail";
                ListingWriter writer(0);
                appendListingLine(writer, 7, std::string_view(padded).substr(0, length));
                TextBuffer buffer(16);
                std::string copy = arguments;
                writeListingLine(buffer, 7, copy);
                ASSERT_EQ(std::move(writer).take(), buffer.text())
                    << "length " << length << " at " << at << " mark \"" << mark << '"';
            }
        }
    }
}

}  // namespace
}  // namespace zendrik
