// The sizes at which a stage takes its output for runaway text (a repeat section that never
// breaks, text that keeps inserting more of itself) and stops instead of writing it. Each bound is
// a floor far above any real route (those make outputs of a few MiB) plus a multiple of the
// stage's input, so that the generated routes of the benchmarks (64 MiB, and 256 MiB for the
// speed work) stay well inside it while a tiny template cannot make gigabytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zendrik {

inline constexpr std::size_t BytesPerMiB = std::size_t{1} << 20;

// The command listing (qel.tmp) against the route file's size: a listing line is at most a few
// times the text it comes from.
inline constexpr std::size_t ListingBoundFloor = 64 * BytesPerMiB;
inline constexpr std::size_t ListingBoundPerRouteByte = 4;
// The temporary route against the listing's size: the route repeats what the listing says, with
// the rails and signal texts spelled out.
inline constexpr std::size_t WrittenRouteBoundFloor = 64 * BytesPerMiB;
inline constexpr std::size_t WrittenRouteBoundPerListingByte = 4;
// The tech chart against the listing's size: a chart takes about five bytes per listing byte, but
// one row per 25 m of track, so a jump of a position makes rows out of nothing.
inline constexpr std::size_t ChartBoundFloor = 256 * BytesPerMiB;
inline constexpr std::size_t ChartBoundPerListingByte = 8;

// floor + perByte * inputSize, saturating instead of wrapping.
constexpr std::size_t sizeBound(std::size_t floor, std::size_t perByte, std::size_t inputSize) {
    const std::size_t most = static_cast<std::size_t>(-1);
    if (inputSize > (most - floor) / perByte) return most;
    return floor + perByte * inputSize;
}

// The size of a bound for messages: whole MiB, rounded up ("64 MiB").
std::string mebibytesText(std::size_t bytes);

// "The NAME would grow beyond N MiB; it was not written:", the message of a stage that stopped
// at its bound (its detail line is the path of the file not written).
std::string boundMessage(std::string_view name, std::size_t bound);

}  // namespace zendrik
