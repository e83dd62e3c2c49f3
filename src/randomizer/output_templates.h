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

// Known when compiling, so that the writer cuts them at their places once and for all.
inline constexpr std::array<std::string_view, CommandCodeCount> OutputTemplates = {
    "+,",                        // 0 position
    "\r\nwith route\r\n",        // 1 sections
    "\r\nwith train\r\n",        // 2
    "\r\nwith structure\r\n",    // 3
    "\r\nwith texture\r\n",      // 4
    "\r\nwith cycle\r\n",        // 5
    "\r\nwith track\r\n",        // 6
    "\r\nwith route\r\n",        // 7 section prefixes
    "\r\nwith train\r\n",        // 8
    "\r\nwith structure\r\n",    // 9
    "\r\nwith texture\r\n",      // 10
    "\r\nwith cycle\r\n",        // 11
    "\r\nwith track\r\n",        // 12
    ".comment +,",               // 13
    ".timetable +,",             // 14
    ".change +,",                // 15
    "route.gauge +,",            // 16
    ".signal(+) +,",             // 17
    "route.runinterval +",       // 18
    "route.developerid +",       // 19
    ".folder +,",                // 20
    ".run(+) +,",                // 21
    ".run(+) +,",                // 22
    ".flange(+) +,",             // 23
    ".rail(+) +,",               // 24
    ".pole(+;+) +,",             // 25
    ".ground(+) +,",             // 26
    ".formcl(+) +,",             // 27
    ".formcr(+) +,",             // 28
    ".forml(+) +,",              // 29
    ".formr(+) +,",              // 30
    ".formcl(0) +,",             // 31
    ".formcr(0) +,",             // 32
    ".forml(0) +,",              // 33
    ".formr(0) +,",              // 34
    ".roofcr(+) +,",             // 35
    ".roofcl(+) +,",             // 36
    ".roofl(+) +,",              // 37
    ".roofr(+) +,",              // 38
    ".roofcr(1) +,",             // 39
    ".roofcl(1) +,",             // 40
    ".roofl(1) +,",              // 41
    ".roofr(1) +,",              // 42
    ".dikel(+) +,",              // 43
    ".diker(+) +,",              // 44
    ".walll(+) +,",              // 45
    ".wallr(+) +,",              // 46
    ".crackl(+) +,",             // 47
    ".crackr(+) +,",             // 48
    ".freeobj(+) +,",            // 49
    "texture.background(+) +,",  // 50
    ".ground(+) +,",             // 51
    ".railstart +,",             // 52
    ".rail +,",                  // 53
    ".railend +,",               // 54
    ".railtype +,",              // 55
    ".accuracy +,",              // 56
    ".curve +,",                 // 57
    ".pitch +,",                 // 58
    ".turn +,",                  // 59
    ".adhesion +,",              // 60
    ".fog +,",                   // 61
    ".signal +,",                // 62
    ".sig +,",                   // 63
    ".relay +,",                 // 64
    ".pattern +,",               // 65
    ".limit +,",                 // 66
    ".stop +,",                  // 67
    ".sta +,",                   // 68
    ".station +,",               // 69
    ".form +,",                  // 70
    ".pole +,",                  // 71
    ".poleend +,",               // 72
    ".wall +,",                  // 73
    ".wallend +,",               // 74
    ".dike +,",                  // 75
    ".dikeend +,",               // 76
    ".marker +,",                // 77
    ".height +,",                // 78
    ".ground +,",                // 79
    ".crack +,",                 // 80
    ".freeobj +,",               // 81
    ".back +,",                  // 82
    ".announce +,",              // 83
    ".doppler +,",               // 84
    ".pretrain +,",              // 85
    ".transponder +,",           // 86
    ".tr +,",                    // 87
    "$chr(+)",                   // 88
    "$rnd(+;+)",                 // 89
    "\r\n$sub(+)=+\r\n",         // 90
    "$sub(+)",                   // 91
};

// The template of a code; empty for codes outside 0..91.
std::string_view outputTemplate(int code);

}  // namespace zendrik
