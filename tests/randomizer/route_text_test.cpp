#include "randomizer/route_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "foundation/text_buffer.h"
#include "platform/atomic_file.h"
#include "support/temp_folder.h"

namespace zendrik {
namespace {

// Random pieces of line ends, tabs and ordinary bytes, longer and shorter than a word.
std::string randomPiece(std::mt19937& random) {
    const std::string alphabet = "\r\n\tab;,\xA7";
    std::string piece(random() % 20, ' ');
    for (char& c : piece) c = alphabet[random() % alphabet.size()];
    return piece;
}

TEST(RouteText, WritesWhatATextBufferWrites) {
    std::mt19937 random(5);
    for (int round = 0; round < 300; ++round) {
        RouteText route(16);
        TextBuffer buffer(16);
        for (int step = 0; step < 40; ++step) {
            const std::string piece = randomPiece(random);
            switch (random() % 3) {
                case 0:
                    for (const char c : piece) {
                        route.putChar(static_cast<unsigned char>(c));
                        buffer.putChar(static_cast<unsigned char>(c));
                    }
                    break;
                case 1:
                    route.putText(piece);
                    buffer.putText(piece);
                    break;
                default: {
                    const std::size_t start = route.mark();
                    route.append(piece.substr(0, piece.size() / 2));
                    route.append(piece.substr(piece.size() / 2));
                    route.settle(start);
                    buffer.putText(piece);
                    break;
                }
            }
            ASSERT_EQ(route.text(), buffer.text()) << round << " " << step;
        }
    }
}

// A line end or tab at any place of a piece of any length is found, among bytes close to them
// (other bytes below 14, the three with the high bit set) that are no such byte.
TEST(RouteText, FindsEveryDroppedByteInAPiece) {
    const std::string fillers = std::string("y\x0B\x0E\x8D\x8A\x89\x0C") + '\0';
    for (std::size_t length = 1; length <= 20; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            for (const char dropped : {'\r', '\n', '\t'}) {
                std::string piece(length, ' ');
                for (std::size_t i = 0; i < length; ++i)
                    piece[i] = fillers[(i + at) % fillers.size()];
                // After a CR LF the byte is dropped, at the start of the piece after the text's.
                if (at >= 2) piece.replace(at - 2, 2, "\r\n");
                piece[at] = dropped;
                for (const bool inOneGo : {false, true}) {
                    RouteText route(16);
                    TextBuffer buffer(16);
                    route.putText("a\r\n");
                    buffer.putText("a\r\n");
                    if (inOneGo) {
                        const std::size_t start = route.mark();
                        route.append(piece);
                        route.settle(start);
                    } else {
                        route.putText(piece);
                    }
                    buffer.putText(piece);
                    ASSERT_EQ(route.text(), buffer.text()) << length << " " << at;
                }
            }
        }
    }
}

TEST(RouteText, TakesOverABufferAndItsLineEnd) {
    TextBuffer buffer(8);
    buffer.putText("a\r\n");
    RouteText route = std::move(buffer);
    EXPECT_EQ(route.text(), "a\r\n");
    EXPECT_EQ(route.lineEndState(), "\r\n");
    route.putText("\n\tb");
    EXPECT_EQ(route.text(), "a\r\nb");
    EXPECT_EQ(route.getLength(), 4);
}

// Handed on to a file piece by piece, written here or in the background, a route comes out as
// the same text held whole, the line ends at the piece boundaries included; past its limit
// nothing more goes to the file.
TEST(RouteText, AHandedOnTextWritesTheSameFile) {
    testing::TempFolder folder;
    const std::string path = folder.file("qeltemp.csv");
    for (const FileWriting writing : {FileWriting::Here, FileWriting::InBackground}) {
        SCOPED_TRACE(static_cast<int>(writing));
        std::mt19937 random(11);
        RouteText whole(16);
        AtomicFileWriter file(path, writing);
        RouteText handed(16);
        handed.passTo(file, std::size_t{1} << 30);
        std::size_t written = 0;
        // Past several pieces, with pieces ending on every kind of byte.
        while (written < (std::size_t{9} << 19)) {
            const std::string piece =
                randomPiece(random) + "\r\n" + std::string(random() % 200, 'x');
            whole.putText(piece);
            handed.putText(piece);
            handed.passOn();
            written += piece.size();
            ASSERT_EQ(handed.lineEndState(), whole.lineEndState());
            ASSERT_EQ(handed.totalLength(), whole.text().size());
        }
        EXPECT_LT(handed.text().size(), whole.text().size());
        handed.passOnAll();
        ASSERT_TRUE(file.commit());
        EXPECT_EQ(folder.read("qeltemp.csv"), whole.text());
    }

    AtomicFileWriter limited(folder.file("limited.csv"));
    RouteText runaway(16);
    runaway.passTo(limited, 1000);
    for (int i = 0; i < 3000; ++i) {
        runaway.putText(std::string(1000, 'r'));
        runaway.passOn();
    }
    runaway.passOnAll();
    EXPECT_EQ(runaway.totalLength(), std::size_t{3000} * 1000);
    ASSERT_TRUE(limited.commit());
    EXPECT_EQ(folder.read("limited.csv"), "");
}

}  // namespace
}  // namespace zendrik
