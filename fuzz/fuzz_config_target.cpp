// Feeds arbitrary text to the configuration file reader as qel10.cfg, writes the settings back
// and reads that text again. The folders and the signal system name must stay within their
// limits whatever the file held.
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "platform/files.h"
#include "shell/config_file.h"

using namespace zendrik;

namespace {

void checkLimits(const Settings& settings) {
    const AppConfig& config = settings.config;
    if (config.simulatorFolder.size() > PathMaxLength ||
        config.routeFolder.size() > PathMaxLength || config.trainFolder.size() > PathMaxLength ||
        settings.options.signalSystemName.size() > SignalSystemNameMaxLength)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzContext fuzz;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!writeWholeFile(fuzz.context.workPath(ConfigFileName), text)) std::abort();
    initShellState(fuzz.context.settings);
    readConfig(fuzz.context);
    checkLimits(fuzz.context.settings);
    Settings again;
    parseConfigText(formatConfigText(fuzz.context.settings), again);
    checkLimits(again);
    return 0;
}
