#include "preprocessor/command_table.h"

namespace zendrik {

// Matches nothing until the command table is built.
int matchCommandName(TextBuffer&, int, bool) {
    return -1;
}

}  // namespace zendrik
