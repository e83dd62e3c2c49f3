#include "reader/pattern_matcher.h"

namespace zendrik {

// Matches nothing until the matcher is built.
int matchCommand(TextBuffer&, bool, std::string& arguments, int, int) {
    arguments.clear();
    return NoMatch;
}

}  // namespace zendrik
