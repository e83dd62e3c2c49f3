// Helpers of the alternative-path and path-turn tests: listings built from (code, arguments)
// pairs, a randomizer state over such a listing with a seeded generator, and the generator's
// results worked out from its formula.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "listing/command_listing.h"
#include "platform/recording_user_interface.h"
#include "randomizer/listing_builder.h"
#include "randomizer/randomizer.h"
#include "randomizer/randomizer_state.h"
#include "randomizer/randomizer_world.h"
#include "randomizer/route_writer.h"
#include "support/temp_folder.h"

namespace zendrik::path_test {

using testing::Line;
using testing::listingOf;

// The generator's next result from its formula: state * 214013 + 2531011, bits 16 to 30.
inline int nextDraw(std::uint32_t& seed) {
    seed = seed * 214013u + 2531011u;
    return static_cast<int>((seed >> 16) & 0x7FFFu);
}

inline constexpr std::uint32_t Seed = 12345;
inline constexpr const char* DeveloperLine = "\r\nroute.developerid 52807346";

class PathTest : public ::testing::Test {
  protected:
    PathTest() : world(ui) { world.random.seed(Seed); }

    // A fresh state over the listing, its cursor before the first line.
    RandomizerState& start(const std::vector<Line>& lines = {}) {
        state = std::make_unique<RandomizerState>(world.input(), ListingLines(listingOf(lines)));
        return *state;
    }
    // Runs the whole walk over the listing and returns the route text it wrote.
    std::string run(const std::vector<Line>& lines) {
        start(lines);
        randomizeListing(*state, nullptr);
        return std::string(state->outputBuffer.text());
    }
    // Saves the listing as qel.tmp in a fresh working folder, runs randomizeRoute and returns the
    // route file it wrote.
    std::string runRoute(const std::vector<Line>& lines) {
        folder.write("qel.tmp", listingOf(lines));
        EXPECT_TRUE(randomizeRoute(world.input(), folder.file("qel.tmp"),
                                   folder.file("qeltemp.csv"), nullptr));
        EXPECT_TRUE(ui.errors().empty());
        return folder.read("qeltemp.csv");
    }
    // The route text written so far.
    std::string output() const { return std::string(state->outputBuffer.text()); }
    // Sets the line's values as the driver does before a handler runs.
    void setLine(const std::string& arguments) {
        std::string text = arguments;
        line = TextBuffer(256);
        writeListingLine(line, 53, text);
        state->lineFields.loadFields(line.text());
        state->writeThisLine = true;
    }
    // The line's values as the writer would put them after ".rail ".
    std::string lineValues() {
        RouteText out(256);
        writeRouteCommand(out, 53, state->lineFields);
        std::string text(out.text());
        return text.substr(6, text.size() - 7);
    }

    testing::TempFolder folder;
    // The listing line whose fields setLine loaded: they are views into it.
    TextBuffer line{256};
    RecordingUserInterface ui;
    testing::RandomizerWorld world;
    std::unique_ptr<RandomizerState> state;
};

}  // namespace zendrik::path_test
