/*
 * Assigns a default-built value to each slot, whose empty name then marks it free for
 * findOrAllocateSlot.
 */
#include "model/named_tables.h"

namespace zendrik {

void resetNamedTables(NamedTables& tables) {
    for (auto& slot : tables.valueTable) slot = NamedValue{};
    for (auto& slot : tables.wordTable) slot = NamedWord{};
    for (auto& slot : tables.randomSetTable) slot = RandomSet{};
    for (auto& slot : tables.macroTable) slot = Macro{};
}

}  // namespace zendrik
