// writeTechChart: draws the command listing qel.tmp as the HTML track chart chart.html in the
// working directory.
#pragma once

#include <string>

#include "platform/user_interface.h"

namespace zendrik {

// The chart's file name in the working directory.
inline constexpr const char* ChartFileName = "chart.html";

/// Reads the command listing at listingPath and writes the chart page at chartPath. True when the
/// chart was written; a listing that cannot be read or a chart that cannot be written is
/// reported through ui and gives false.
[[nodiscard]] bool writeTechChart(const std::string& listingPath, const std::string& chartPath,
                                  UserInterface& ui, ProgressSink* progress);
// The same with the listing's text in hand (as read from the listing file).
[[nodiscard]] bool writeTechChartFromText(std::string listing, const std::string& chartPath,
                                          UserInterface& ui, ProgressSink* progress);

}  // namespace zendrik
