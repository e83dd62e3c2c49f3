// Generated and damaged listings full of path switches, rail commands, curves, turns and markers:
// the randomizer must finish every one of them in bounded time without crashing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/command_codes.h"
#include "path_test_support.h"
#include "randomizer/randomizer.h"

namespace zendrik {
namespace {

// Far more than any of these small listings needs; a walk that takes longer is looping.
constexpr auto WalkTimeLimit = std::chrono::seconds(10);

class ListingGenerator {
  public:
    explicit ListingGenerator(std::uint32_t seed) : random_(seed) {}

    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random_); }
    bool chance(int percent) { return below(100) < percent; }

    std::string number() {
        switch (below(12)) {
            case 0:
                return "";
            case 1:
                return "-" + std::to_string(below(40));
            case 2:
                return "2147483647";
            case 3:
                return "-2147483648";
            case 4:
                return "99999999999";
            case 5:
                return "1e39";
            case 6:
                return "x" + std::to_string(below(9));
            case 7:
                return std::to_string(below(2000)) + "." + std::to_string(below(1000));
            default:
                return std::to_string(below(18));
        }
    }

    std::string values(int count) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            if (i > 0) text += ';';
            text += number();
        }
        return text;
    }

    std::string position() {
        if (chance(85)) {
            position_ += chance(70) ? 25 : 25 * below(8) + (chance(20) ? below(25) : 0);
            return std::to_string(position_);
        }
        return number();
    }

    // Path switches stand just before a position line, mostly between rail 0 and the first few
    // rails, now and then naming rails that are not followed.
    void pathSwitches(TextBuffer& listing) {
        for (int n = 1 + below(2); n > 0; --n) {
            std::string annotation = "1;" + std::to_string(below(4) - (chance(10) ? 1 : 0)) + ";" +
                                     std::to_string(below(4) + (chance(10) ? 15 : 0));
            writeListingLine(listing, AnnotationCode, annotation);
        }
    }

    // One listing line of the kinds the path handlers meet, now and then anything at all.
    void line(TextBuffer& listing) {
        static constexpr int RailBound[] = {RailStartCode, RailCode, RailEndCode, RailTypeCode,
                                            FormCode,      PoleCode, PoleEndCode, WallCode,
                                            WallEndCode,   DikeCode, DikeEndCode, CrackCode,
                                            FreeObjCode};
        std::string arguments;
        int code = 0;
        const int kind = below(10);
        if (kind <= 2) {
            if (kind == 2) pathSwitches(listing);
            code = TrackPositionCode;
            arguments = position();
        } else if (kind <= 5) {
            code = RailBound[below(static_cast<int>(std::size(RailBound)))];
            arguments =
                std::to_string(below(5) - 1 + (chance(10) ? 15 : 0)) + ";" + values(below(5));
        } else if (kind == 6) {
            code = chance(50) ? CurveCode : TurnCode;
            arguments = values(below(3));
        } else if (kind == 7) {
            code = chance(50) ? MarkerCode : FreeObjDefinitionCode;
            arguments = (code == MarkerCode ? "m" : std::to_string(below(10))) + ";" +
                        (chance(50) ? "Train.x" : "tree.x") + ";" + number();
        } else if (kind == 8) {
            code = DopplerCode;
            arguments = values(below(4));
        } else {
            code = below(96) - 3;
            arguments = values(below(4));
        }
        writeListingLine(listing, code, arguments);
    }

    std::string listing() {
        position_ = below(3) == 0 ? -100 : 0;
        TextBuffer text(4096);
        const int lines = 10 + below(150);
        for (int i = 0; i < lines; ++i) line(text);
        return std::string(text.text());
    }

    // Flips, cuts, repeats and inserts bytes of a listing.
    std::string damaged(std::string text) {
        const int edits = 1 + below(8);
        for (int i = 0; i < edits && !text.empty(); ++i) {
            const auto at = static_cast<std::size_t>(below(static_cast<int>(text.size())));
            const auto span = std::min(text.size() - at, static_cast<std::size_t>(1 + below(40)));
            const int edit = below(5);
            if (edit == 0) {
                text[at] = static_cast<char>(below(256));
            } else if (edit == 1) {
                text.erase(at, span);
            } else if (edit == 2) {
                text.insert(at, text.substr(at, span));
            } else if (edit == 3) {
                text.insert(at, std::string(1 + static_cast<std::size_t>(below(300)),
                                            static_cast<char>(' ' + below(90))));
            } else {
                text.resize(at);
            }
        }
        return text;
    }

  private:
    std::mt19937 random_;
    int position_ = 0;
};

class AlternativePathsProperty : public path_test::PathTest {
  protected:
    // Walks the listing on another thread, gives up on it when it takes too long, and returns
    // the route written.
    std::string walk(const std::string& listing, std::uint32_t seed) {
        state = std::make_unique<RandomizerState>(world.input(), ListingLines(listing));
        RandomizerState& s = *state;
        auto walked = std::async(std::launch::async, [&s] { randomizeListing(s, nullptr); });
        if (walked.wait_for(WalkTimeLimit) != std::future_status::ready) {
            ADD_FAILURE() << "the walk over listing " << seed << " does not end";
            // A looping walk cannot be stopped from here.
            std::abort();
        }
        walked.get();
        const std::string route = output();
        EXPECT_NE(route.find("route.developerid 52807346"), std::string::npos) << seed;
        EXPECT_EQ(route.find("\r\n\r\n"), std::string::npos) << seed;
        EXPECT_TRUE(s.turns.deferredMarkers.empty()) << seed;
        EXPECT_EQ(s.listing.position(), s.listing.lineCount()) << seed;
        return route;
    }
};

TEST_F(AlternativePathsProperty, GeneratedAndDamagedListingsAlwaysFinish) {
    constexpr int Chances[] = {0, 1, 50, 100};
    constexpr int Modes[] = {LeaveStaticTrains, RemoveStaticTrains, RelocateStaticTrains};
    int withTurnouts = 0;
    for (std::uint32_t seed = 1; seed <= 400; ++seed) {
        ListingGenerator generator(seed);
        world.random.seed(seed);
        world.options.pathChancePercent = Chances[generator.below(4)];
        world.options.alternativePathMode = Modes[generator.below(3)];
        const std::string listing = generator.listing();
        const std::string route = walk(seed % 2 == 0 ? generator.damaged(listing) : listing, seed);
        if (route.find("QEL\\objs\\turnout") != std::string::npos) ++withTurnouts;
    }
    // The listings do reach switches with noticeable turns.
    EXPECT_GT(withTurnouts, 40);
}

TEST_F(AlternativePathsProperty, ALineTooLongForOneReadIsWalkedInPieces) {
    world.options.pathChancePercent = 100;
    ListingGenerator generator(7);
    std::string listing = generator.listing();
    std::string arguments = "1;" + std::string(70000, 'a');
    TextBuffer longLine(80000);
    writeListingLine(longLine, RailCode, arguments);
    listing.insert(listing.size() / 2, longLine.text());
    walk(listing, 7);
}

}  // namespace
}  // namespace zendrik
