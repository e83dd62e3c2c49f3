// OutputTemplates: the text of every route command of the comma-separated dialect, indexed by
// command code. A "+" stands for values; every other character is copied.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "model/command_codes.h"

namespace zendrik {

// A template holds at most this many characters.
inline constexpr std::size_t OutputTemplateMaxLength = 31;

extern const std::array<std::string_view, CommandCodeCount> OutputTemplates;

// The template of a code; empty for codes outside 0..91.
std::string_view outputTemplate(int code);

}  // namespace zendrik
