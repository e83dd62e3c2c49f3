/*
 * Checks computeBlockTurn against a slow reference that rereads the listing line by line. A seeded
 * generator writes listings of position, rail and unrelated commands, and both routes then answer
 * the same random queries on one shared listing. Both start at the listing's cursor, which has to
 * be the same for the two calls. Lines are removed between queries, so answers must follow the
 * changed listing.
 */
#include "randomizer/block_turn_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "listing/command_listing.h"
#include "model/command_codes.h"
#include "platform/recording_user_interface.h"
#include "randomizer/path_turns.h"
#include "randomizer/randomizer_state.h"
#include "randomizer/randomizer_world.h"

namespace zendrik {
namespace {

// The block-turn lookahead read line by line, as it is defined: from the cursor, the old rail's
// first offset in this block, then the new rail's first offset in the next one, until a boundary
// beyond the next one.
float blockTurnByReading(ListingLines& listing, int boundary, int fromRail, float fromX, int toRail,
                         float toX) {
    TokenStack args;
    // Stage 0 seeks the old rail in this block, 1 waits for the next block, 2 seeks the new rail
    // there, and 3 is done. It only moves forward, so a later position line that goes back does
    // not reopen this block.
    int stage = 0;
    float xFrom = fromX;
    float xTo = toX;
    std::int64_t position = boundary;
    const std::int64_t nextBoundary = static_cast<std::int64_t>(boundary) + 25;
    for (int i = listing.position(); i < listing.lineCount() && stage < 3; ++i) {
        const int code = listing.code(i);
        if (code != TrackPositionCode && (code < RailStartCode || code > RailEndCode)) continue;
        args.clear();
        listing.readFields(i, args);
        if (code == TrackPositionCode) {
            // A line without a position keeps the previous one. An off-block value is stored
            // before it is skipped, so after 110 an empty line still means 110 and is skipped too.
            position = args.popInt(static_cast<int>(position));
            if (position % 25 != 0) continue;
            // Runs before the break below and also from stage 0: if the old rail never appeared,
            // fromX stands. With boundary 50, position 75 opens the next block, while 100 ends the
            // search and leaves xTo as it was.
            if (position >= nextBoundary && stage <= 1) stage = 2;
            if (position > nextBoundary) break;
            continue;
        }
        if (args.empty()) continue;
        const int rail = args.popInt(0);
        if ((rail != fromRail && rail != toRail) || args.empty()) continue;
        if (stage == 0 && rail == fromRail) {
            xFrom = args.popFloat(xFrom);
            // On a single rail, the offset found here replaces toX, so a next block that gives
            // none yields a turn of 0.
            if (fromRail == toRail) xTo = xFrom;
            stage = 1;
        } else if (stage == 2 && rail == toRail) {
            xTo = args.popFloat(xTo);
            stage = 3;
        }
    }
    // With boundary 50, an old rail at 4.5 and a new rail at 7 after position 75, this is 2.5 / 25
    // = 0.1.
    return (xTo - xFrom) / 25.0f;
}

// A listing of position lines (mostly at or below `highest`, some empty or off the blocks) and
// rail commands for rails 0..3, with other commands among them.
std::string randomListing(std::mt19937& random, int lines, int highest) {
    TextBuffer listing(1 << 16);
    for (int i = 0; i < lines; ++i) {
        std::string arguments;
        int code = FreeObjCode;
        switch (random() % 6) {
            case 0:
            case 1: {
                code = TrackPositionCode;
                const int kind = static_cast<int>(random() % 10);
                if (kind == 0)
                    arguments = "";
                else if (kind == 1)
                    arguments = std::to_string(static_cast<int>(random() % 2000) - 100);
                else
                    arguments =
                        std::to_string(25 * static_cast<int>(random() % (highest / 25 + 1)));
                break;
            }
            case 2:
            case 3:
                code = RailStartCode + static_cast<int>(random() % 3);
                arguments = std::to_string(random() % 4);
                // One rail line in five has no offset field, and some others have an empty one.
                // The offsets are eighths from 0 to 11.125, which six decimals and a float hold
                // exactly.
                if (random() % 5 != 0)
                    arguments += ";" + (random() % 6 == 0 ? std::string()
                                                          : std::to_string(random() % 90 / 8.0));
                break;
            case 4:
                code = CurveCode;
                arguments = "300;0";
                break;
            default:
                arguments = "0;1;2;0";
                break;
        }
        writeListingLine(listing, code, arguments);
    }
    return std::string(listing.text());
}

TEST(BlockTurnIndex, GivesTheTurnThatReadingTheLinesGives) {
    std::mt19937 random(17);
    for (int round = 0; round < 6; ++round) {
        RecordingUserInterface ui;
        testing::RandomizerWorld world(ui);
        const int highest = round % 2 == 0 ? 200 : 3000;
        auto state = std::make_unique<RandomizerState>(
            world.input(), ListingLines(randomListing(random, 4000, highest)));
        ListingLines& listing = state->listing;
        for (int query = 0; query < 400; ++query) {
            listing.setPosition(
                static_cast<int>(random() % static_cast<unsigned>(listing.lineCount())));
            if (query % 25 == 24) {
                // Blanked lines leave the index too.
                listing.removeLine(
                    static_cast<int>(random() % static_cast<unsigned>(listing.lineCount())));
            }
            // Gives -125 to 3100, so queries also fall before and beyond the listed blocks.
            const int boundary = 25 * (static_cast<int>(random() % 130) - 5);
            const int fromRail = static_cast<int>(random() % 4);
            const int toRail = static_cast<int>(random() % 4);
            const float fromX = static_cast<float>(random() % 10);
            const float toX = static_cast<float>(random() % 10);
            // Taken after the removal and before both calculations, so the check below covers both
            // leaving the cursor alone.
            const int cursor = listing.position();
            const float expected =
                blockTurnByReading(listing, boundary, fromRail, fromX, toRail, toX);
            ASSERT_EQ(computeBlockTurn(*state, boundary, fromRail, fromX, toRail, toX), expected)
                << round << " " << query;
            EXPECT_EQ(listing.position(), cursor);
        }
        if (highest == 200) {
            // Without this, the comparisons could pass with the index never built.
            EXPECT_TRUE(state->turns.blockTurnIndex.built());
        }
    }
}

}  // namespace
}  // namespace zendrik
