// The four program-wide tables of the template language: named values, words, random sets and
// macros, 64 slots each. A slot is free when its name is empty; names compare byte for byte.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace zendrik {

inline constexpr std::size_t NamedTableSlots = 64;
inline constexpr std::size_t TemplateNameMaxLength = 30;
inline constexpr std::size_t WordMaxLength = 31;
inline constexpr std::size_t RandomSetMaxEntries = 32;
inline constexpr std::size_t RandomSetEntryMaxLength = 15;
inline constexpr std::size_t MacroBodyMaxLength = 8190;

struct NamedValue {
    std::string name;
    float value = 0.0f;
};

struct NamedWord {
    std::string name;
    std::string text;
};

struct RandomSet {
    std::string name;
    std::array<std::string, RandomSetMaxEntries> entries;
    int count = 0;
};

struct Macro {
    std::string name;
    std::string body;
};

struct NamedTables {
    std::array<NamedValue, NamedTableSlots> valueTable;
    std::array<NamedWord, NamedTableSlots> wordTable;
    std::array<RandomSet, NamedTableSlots> randomSetTable;
    std::array<Macro, NamedTableSlots> macroTable;
};

}  // namespace zendrik
