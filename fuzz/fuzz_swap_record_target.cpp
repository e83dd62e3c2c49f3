// Arbitrary bytes as the swap record sigswap.qel, in a working folder with a signal system and a
// simulator folder of two bitmaps each. The journal must read back as it was written, and a
// restore must never lose a bitmap: afterwards every bitmap's bytes are still somewhere.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "fuzz_support.h"
#include "platform/files.h"
#include "shell/run_sequence.h"
#include "signals/swap_journal.h"

using namespace zendrik;
namespace fs = std::filesystem;

namespace {

const char* const Bitmaps[][2] = {
    {"classic/Signal1.bmp", "classic signal1"},
    {"classic/relay_a.bmp", "classic relay"},
    {"sim/Signal1.bmp", "vorn signal1"},
    {"sim/relay_a.bmp", "vorn relay"},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto journal = parseSwapJournal(text)) {
        const std::string written = formatSwapJournal(*journal);
        const auto again = parseSwapJournal(written);
        if (!again || formatSwapJournal(*again) != written) std::abort();
    }

    fuzzing::FuzzContext fuzz;
    const std::string& work = fuzz.context.workingDirectory;
    std::error_code ec;
    for (const char* folder : {"classic", "sim"}) {
        fs::remove_all(joinPath(work, folder), ec);
        fs::create_directory(joinPath(work, folder), ec);
    }
    deleteFile(joinPath(work, "tempswap.bmp"));
    for (const auto& bitmap : Bitmaps)
        if (!writeWholeFile(joinPath(work, bitmap[0]), bitmap[1])) std::abort();
    fuzz.context.settings.config.simulatorFolder = joinPath(work, "sim");
    if (!writeWholeFile(joinPath(work, "sigswap.qel"), text)) std::abort();
    (void)restoreSignalBitmaps(fuzz.context);

    std::map<std::string, int> seen;
    for (const auto& entry : fs::recursive_directory_iterator(work, ec)) {
        std::string bytes;
        if (entry.path().filename() == "sigswap.qel") continue;  // may hold any bytes
        if (entry.is_regular_file() && readWholeFile(entry.path().string(), bytes)) ++seen[bytes];
    }
    for (const auto& bitmap : Bitmaps)
        if (seen[bitmap[1]] != 1) std::abort();
    deleteFile(joinPath(work, "sigswap.qel"));
    return 0;
}
