#include "shell/track_check.h"

#include <gtest/gtest.h>

#include "listing/command_listing.h"
#include "model/command_codes.h"
#include "support/temp_folder.h"

namespace zendrik {
namespace {

std::string line(int code, std::string_view field = "") {
    std::string text(1, listingCodeByte(code));
    if (!field.empty())
        text += std::string(1, static_cast<char>(field.size() + 32)) + std::string(field);
    return text + "\r\n";
}

TEST(TrackCheck, AListingLaysTrackWithAPositionOrARailLine) {
    EXPECT_FALSE(listingHasTrack(""));
    EXPECT_FALSE(listingHasTrack(line(RouteSectionCode) + line(TimetableCode, "Demo")));
    EXPECT_FALSE(listingHasTrack(line(DeveloperIdCode, "1")));
    EXPECT_TRUE(listingHasTrack(line(RouteSectionCode) + line(TrackPositionCode, "0")));
    EXPECT_TRUE(listingHasTrack(line(RailStartCode, "1")));
    EXPECT_TRUE(listingHasTrack(line(RailCode, "1")));
    // A position code inside a field is no line of its own.
    EXPECT_FALSE(listingHasTrack(line(TimetableCode, std::string(1, listingCodeByte(0)))));
    EXPECT_EQ(noTrackWarning("/r/x.csv"),
              "The route produced no track: /r/x.csv (no position or rail line)");
}

// The file is read in a first piece, and whole only when that piece lays no track: a track line
// far down a long listing, or none at all, must still be found the same way.
TEST(TrackCheck, TheListingFileIsJudgedWholeWhenItsStartLaysNoTrack) {
    testing::TempFolder folder;
    std::string noTrack;
    while (noTrack.size() < (3u << 20)) noTrack += line(TimetableCode, "A long timetable text");
    const std::string cases[][2] = {
        {line(TrackPositionCode, "0") + noTrack, ""},
        {noTrack + line(TrackPositionCode, "0"), ""},
        {noTrack, "The route produced no track: r.csv (no position or rail line)"},
        {"", "The route produced no track: r.csv (no position or rail line)"},
    };
    for (const auto& [listing, warning] : cases) {
        const std::string path = folder.write("qel.tmp", listing);
        EXPECT_EQ(trackWarningOf(path, "r.csv"), warning) << listing.size();
    }
    EXPECT_EQ(trackWarningOf(folder.file("missing.tmp"), "r.csv"), "");
}

}  // namespace
}  // namespace zendrik
