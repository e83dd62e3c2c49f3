// A fixture for the randomizer's option handlers: a RandomizerState on a seeded generator, a way
// to run one listing line through a handler as the driver does, and the generator's formula
// worked out independently, from which tests take the draws they expect.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "listing/command_listing.h"
#include "platform/recording_user_interface.h"
#include "randomizer/randomizer.h"
#include "randomizer/randomizer_state.h"
#include "randomizer/randomizer_world.h"
#include "randomizer/route_writer.h"

namespace zendrik::testing {

// The program's generator by its formula: state = state * 214013 + 2531011, result bits 16..30.
class FormulaDraws {
  public:
    explicit FormulaDraws(std::uint32_t seed) : state_(seed) {}
    int draw(int bound) {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFFu) % bound;
    }
    std::uint32_t state() const { return state_; }

  private:
    std::uint32_t state_;
};

struct ListingEntry {
    int code;
    std::string arguments;
};

inline std::string listingText(const std::vector<ListingEntry>& entries) {
    TextBuffer listing(1024);
    for (ListingEntry entry : entries) writeListingLine(listing, entry.code, entry.arguments);
    return std::string(listing.text());
}

inline constexpr std::string_view DeveloperIdLine = "\r\nroute.developerid 52807346";

class HandlerFixture : public ::testing::Test {
  protected:
    static constexpr std::uint32_t Seed = 20240611;

    HandlerFixture()
        : world(ui), state(std::make_unique<RandomizerState>(world.input(), ListingLines())) {
        world.random.seed(Seed);
    }

    StartOptions& options() { return world.options; }

    // Runs one listing line with these arguments through the handler and writes it when the
    // handler kept it, as the driver does; returns what this added to the route text.
    template <typename Handler>
    std::string handle(Handler handler, int code, std::string arguments) {
        TextBuffer line(256);
        writeListingLine(line, code, arguments);
        const std::size_t before = state->outputBuffer.text().size();
        state->writeThisLine = true;
        FieldStack& fields = state->lineFields;
        fields.loadFields(line.text());
        if constexpr (std::is_invocable_v<Handler, RandomizerState&, FieldStack&>)
            handler(*state, fields);
        else
            handler(*state);
        if (state->writeThisLine) writeRouteCommand(state->outputBuffer, code, fields);
        fields.clear();
        return std::string(state->outputBuffer.text().substr(before));
    }

    // The whole route the driver writes from this listing.
    std::string randomize(const std::vector<ListingEntry>& entries) {
        state =
            std::make_unique<RandomizerState>(world.input(), ListingLines(listingText(entries)));
        randomizeListing(*state, nullptr);
        EXPECT_TRUE(ui.errors().empty());
        return std::string(state->outputBuffer.text());
    }

    // Whether the program's generator made exactly the draws the formula was asked for.
    void expectSameDraws(const FormulaDraws& expected) {
        EXPECT_EQ(world.random.state(), expected.state());
    }

    RecordingUserInterface ui;
    testing::RandomizerWorld world;
    std::unique_ptr<RandomizerState> state;
    FormulaDraws expected{Seed};
};

}  // namespace zendrik::testing
