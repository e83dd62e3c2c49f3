// Feeds arbitrary text to the signal system catalogue as a system's sigsys.txt: lists the
// systems, finds the folder by the name read from the file, shows its description and loads its
// sections. Every text must stay within its size.
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "fuzz_support.h"
#include "platform/files.h"
#include "signals/signal_catalogue.h"

using namespace zendrik;

namespace {

constexpr const char* SystemFolder = "FuzzSignals";
constexpr std::size_t InfoSize = 512;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzContext fuzz;
    AppContext& context = fuzz.context;
    const std::string folder = context.workPath(SystemFolder);
    std::filesystem::create_directories(folder);
    if (!writeWholeFile(joinPath(folder, SignalSystemFileName),
                        std::string_view(reinterpret_cast<const char*>(data), size)))
        std::abort();

    context.signalSystem = {};
    context.settings.options.signalSystemName.clear();
    for (const SignalSystemEntry& entry : listSignalSystems(context.workingDirectory)) {
        if (entry.folder == SystemFolder) context.settings.options.signalSystemName = entry.name;
        if (entry.name.size() > SignalSystemFolderMaxLength) std::abort();
    }
    fillSignalSystemList(context.workingDirectory);
    if (readSignalSystemInfo(context.workingDirectory, context.settings.options.signalSystemName,
                             InfoSize)
            .size() >= InfoSize)
        std::abort();
    if (!findSignalSystemFolder(context.workingDirectory, context.settings.options.signalSystemName,
                                context.signalSystem))
        context.signalSystem.signalSystemFolder = SystemFolder;
    (void)loadSignalSystem(context.workingDirectory, context.signalSystem);
    const SignalSystemDefinition& system = context.signalSystem;
    if (system.speedsText.size() > SignalSectionMaxLength ||
        system.signalTemplate.size() > SignalSectionMaxLength ||
        system.relayTemplate.size() > SignalSectionMaxLength)
        std::abort();
    return 0;
}
