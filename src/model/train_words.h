// The words that mark a free object's file name as a train standing on the track: the randomizer
// moves or removes such static trains on an alternative path, and the track plan shows them.
#pragma once

#include <array>
#include <string_view>

namespace zendrik {

// Tested in this order against the lower-cased file name.
inline constexpr std::array<std::string_view, 12> TrainWords = {
    "train",    "treno", "matrotabil", "zug",   "juna", "vehicle",
    "engineer", "clag",  "wagon",      "coach", "sd40", "car"};

// Whether the lower-cased file name contains one of the TrainWords.
constexpr bool namesTrain(std::string_view lowerName) {
    for (const std::string_view word : TrainWords)
        if (lowerName.find(word) != std::string_view::npos) return true;
    return false;
}

}  // namespace zendrik
