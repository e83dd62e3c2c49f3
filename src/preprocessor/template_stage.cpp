#include "preprocessor/template_stage.h"

namespace zendrik {

// Pass-through until the stage is built.
void runTemplateStage(AppContext&, TextBuffer&, ProgressSink*) {}

void expandTemplate(AppContext&, TextBuffer& input, TextBuffer& output, ProgressSink*) {
    output.setReading(false);
    output.putText(input.text());
}

}  // namespace zendrik
