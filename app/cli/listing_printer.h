// Prints a command listing for people: one line per listing line, the code, a tab and the
// fields joined by ";".
#pragma once

#include <string>
#include <string_view>

namespace zendrik {

std::string formatListingForDisplay(std::string_view listing);

}  // namespace zendrik
