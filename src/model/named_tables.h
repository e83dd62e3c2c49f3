// The four program-wide tables of the template language: named values, words, random sets and
// macros, 64 slots each. A slot is free when its name is empty; names compare byte for byte.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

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

// Why no slot could be given for a definition.
enum class SlotFailure { None, NameTooLong, TableFull };

struct SlotAllocation {
    int slot = -1;
    SlotFailure failure = SlotFailure::None;
};

// The slot for a definition: the first slot of that name (a redefinition overwrites it), else
// the first free slot, which takes the name. Names of 31 characters or more fail.
template <typename Slot>
SlotAllocation findOrAllocateSlot(std::array<Slot, NamedTableSlots>& table, std::string_view name) {
    if (name.size() > TemplateNameMaxLength) return {-1, SlotFailure::NameTooLong};
    int freeSlot = -1;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].name == name) return {static_cast<int>(i), SlotFailure::None};
        if (freeSlot < 0 && table[i].name.empty()) freeSlot = static_cast<int>(i);
    }
    if (freeSlot < 0) return {-1, SlotFailure::TableFull};
    table[static_cast<std::size_t>(freeSlot)].name.assign(name);
    return {freeSlot, SlotFailure::None};
}

// The first slot, in slot order, whose name equals the given one, or -1. An empty name finds
// the first free slot.
template <typename Slot>
int findSlot(const std::array<Slot, NamedTableSlots>& table, std::string_view name) {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].name == name) return static_cast<int>(i);
    return -1;
}

// Empties every slot of all four tables.
void resetNamedTables(NamedTables& tables);

}  // namespace zendrik
