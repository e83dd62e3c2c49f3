#include "randomizer/route_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "foundation/text_buffer.h"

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

}  // namespace
}  // namespace zendrik
