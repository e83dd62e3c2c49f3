// Feeds arbitrary route text through the include and macro stage, the template stage, the
// matcher and the track layout pass. The first byte picks the route kind (and the size of the
// pieces in which the walk over the text, walked in pieces as well, must list what one walk
// lists).
#include <cstdint>
#include <cstdlib>

#include "foundation/text_buffer.h"
#include "fuzz_support.h"
#include "platform/files.h"
#include "reader/route_reader.h"
#include "shell/run_sequence.h"

using namespace zendrik;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzContext fuzz;
    fuzzing::InputSplitter input(data, size);
    const std::uint8_t kind = input.byte();
    fuzz.context.settings.options.showRouteErrors = kind & 4;
    static constexpr const char* names[] = {"route.rw", "route.csv", "route.kvt"};
    static constexpr RouteKind kinds[] = {RouteKind::Rw, RouteKind::Csv, RouteKind::Kvt};
    const int pick = kind % 3;
    fuzz.context.settings.shell.routeKind = kinds[pick];
    fuzz.context.settings.shell.selectedRouteFile = names[pick];
    const std::string path = joinPath(fuzzing::workFolder(), names[pick]);
    if (!writeWholeFile(path, input.rest())) std::abort();
    pipelineStages().readRoute(fuzz.context, path, nullptr);

    TextBuffer whole = TextBuffer::fromText(input.rest());
    const TextBuffer listing = listRouteCommands(whole, kinds[pick], nullptr, {}, WalkSplit{});
    TextBuffer pieced = TextBuffer::fromText(input.rest());
    const WalkSplit split{static_cast<std::size_t>(kind >> 3) + 1, 2};
    const TextBuffer piecedListing = listRouteCommands(pieced, kinds[pick], nullptr, {}, split);
    if (piecedListing.text() != listing.text() || pieced.getPosition() != whole.getPosition())
        std::abort();
    return 0;
}
