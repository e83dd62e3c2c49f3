// One route through the whole pipeline as a run does it: the reader writes qel.tmp, the
// randomizer writes the temporary route from it and the chart is drawn from the same listing.
// The first byte chooses whether a custom signal system is in use; its three sections (signal
// and relay snippets, which may hold template commands, and the speeds) then come from the input
// too, separated by zero bytes.
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "platform/files.h"
#include "shell/app_context.h"
#include "shell/run_sequence.h"

using namespace zendrik;

namespace {

std::string_view takePart(std::string_view& text) {
    const auto cut = text.find('\0');
    const std::string_view part = text.substr(0, cut);
    text = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);
    return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzContext fuzz;
    fuzzing::InputSplitter input(data, size);
    AppContext& context = fuzz.context;
    const std::uint8_t choice = input.byte();
    fuzzing::chooseOptions(context.settings.options, input);
    std::string_view text = input.rest();
    if (choice & 1) {
        context.settings.options.customSignalSystem = true;
        context.signalSystem.signalTemplate = std::string(takePart(text));
        context.signalSystem.relayTemplate = std::string(takePart(text));
        context.signalSystem.speedsText = std::string(takePart(text));
    }
    const RouteKind kinds[] = {RouteKind::Csv, RouteKind::Rw, RouteKind::Kvt};
    context.settings.shell.routeKind = kinds[(choice >> 1) % 3];
    const std::string route = joinPath(context.workingDirectory, "route.kvt");
    if (!writeWholeFile(route, text)) std::abort();

    const RunStages stages = pipelineStages();
    if (stages.readRoute(context, route, nullptr) != RouteReadResult::Read) return 0;
    (void)stages.randomizeRoute(context, nullptr);
    (void)stages.writeTechChart(context, nullptr);
    return 0;
}
