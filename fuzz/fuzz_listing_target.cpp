// Feeds an arbitrary command listing to the randomizer, with options taken from the input, and
// to the tech chart.
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "platform/files.h"
#include "shell/run_sequence.h"

using namespace zendrik;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzContext fuzz;
    fuzzing::InputSplitter input(data, size);
    fuzzing::chooseOptions(fuzz.context.settings.options, input);
    if (!writeWholeFile(fuzz.context.workPath("qel.tmp"), input.rest())) std::abort();
    const RunStages stages = pipelineStages();
    stages.randomizeRoute(fuzz.context, nullptr);
    stages.writeTechChart(fuzz.context, nullptr);
    return 0;
}
