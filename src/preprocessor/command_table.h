// The template language's command table and the matching of command names after a "#".
#pragma once

#include "foundation/text_buffer.h"

namespace zendrik {

// Matches a command name at the position just after a "#": any command (index -1) or only the
// given one. Returns the command's index with the position after the name, or -1; on failure the
// position goes back to just after the "#" when restore is set.
int matchCommandName(TextBuffer& text, int commandIndex, bool restore);

}  // namespace zendrik
