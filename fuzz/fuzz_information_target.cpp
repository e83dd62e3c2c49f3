// Arbitrary bytes as a train's train.txt and as a route file whose information the Route
// information dialog shows (the first byte chooses the route kind). The texts must stay within
// the dialog's limits.
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "fuzz_support.h"
#include "platform/files.h"
#include "shell/route_information.h"
#include "shell/train_information.h"

using namespace zendrik;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzContext fuzz;
    fuzzing::InputSplitter input(data, size);
    const std::uint8_t choice = input.byte();
    AppContext& context = fuzz.context;
    const std::string text(input.rest());

    const std::string train = joinPath(context.workingDirectory, "train");
    std::error_code ec;
    std::filesystem::create_directories(train, ec);
    if (!writeWholeFile(joinPath(train, "train.txt"), text)) std::abort();
    (void)readTrainInformation(context);

    const char* const names[] = {"info.csv", "info.rw", "info.kvt"};
    const RouteKind kinds[] = {RouteKind::Csv, RouteKind::Rw, RouteKind::Kvt};
    context.settings.shell.selectedRouteFile = names[choice % 3];
    context.settings.shell.routeKind = kinds[choice % 3];
    if (!writeWholeFile(joinPath(context.workingDirectory, names[choice % 3]), text)) std::abort();
    const RouteInformation info = fillRouteInformation(context);
    if (info.description.size() > RouteDescriptionMaxLength + TemplateNotesMaxLength + 64)
        std::abort();
    return 0;
}
