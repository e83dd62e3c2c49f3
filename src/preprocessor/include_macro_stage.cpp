#include "preprocessor/include_macro_stage.h"

namespace zendrik {

// Pass-through until the stage is built.
bool expandIncludesAndMacros(AppContext&, TextBuffer&, ProgressSink*) {
    return true;
}

}  // namespace zendrik
