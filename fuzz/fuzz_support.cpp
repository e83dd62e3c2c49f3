/*
 * Gives the fuzz targets a per-process folder, a context set up to work in it, and option values
 * decoded from the leading input bytes.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <filesystem>

namespace zendrik::fuzzing {

namespace fs = std::filesystem;

namespace {

// Static destruction runs the cleanup, so a target ending in std::abort leaves the folder in
// place.
struct FolderOwner {
    FolderOwner() {
        const fs::path base =
            fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        // The process id keeps fuzzers running side by side out of each other's files.
        path = (base / ("zendrik-fuzz-" + std::to_string(::getpid()))).string();
        fs::create_directories(path);
    }
    ~FolderOwner() {
        // The error code overload reports failure without throwing, as an exception leaving a
        // destructor would terminate the process.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string path;
};

}  // namespace

const std::string& workFolder() {
    static const FolderOwner owner;
    return owner.path;
}

// ui must stay declared before context, which is constructed from it.
FuzzContext::FuzzContext() : context(ui, workFolder()) {
    context.random.seed(1);
    context.settings.config = {workFolder(), workFolder(), workFolder(), ""};
    context.settings.shell.browseFolder = workFolder();
    context.settings.shell.outputCsvPath = joinPath(workFolder(), "qeltemp.csv");
    context.settings.shell.selectedTrain = "train";
}

void chooseOptions(StartOptions& options, InputSplitter& input) {
    const std::uint8_t flags = input.byte();
    options.randomizeTrackQuality = flags & 1;
    options.randomizeStationWait = (flags >> 1) & 1;
    options.randomizeStationJam = (flags >> 2) & 1;
    options.randomizeStarterAspect = (flags >> 3) & 1;
    options.tiltingTrain = (flags >> 4) & 1;
    options.signalDistances = (flags >> 5) & 1;
    options.easeStrictness = (flags >> 6) & 1;
    options.showRouteErrors = (flags >> 7) & 1;
    const std::uint8_t modes = input.byte();
    static constexpr int signalling[] = {650, 651, 652, 656};
    static constexpr int adhesion[] = {653, 654, 655, 657};
    static constexpr int paths[] = {700, 701, 702, 700};
    static constexpr int timetable[] = {710, 711, 712, 713};
    // Each pair of bits picks one entry: 0x1B gives 656, 655, 701 and 710.
    options.signallingEffect = signalling[modes & 3];
    options.adhesionMode = adhesion[(modes >> 2) & 3];
    options.alternativePathMode = paths[(modes >> 4) & 3];
    options.timetableMode = timetable[(modes >> 6) & 3];
    options.pathChancePercent = input.byte() % 101;
    // The remainder keeps the result below 86400: byte 249 gives 86403, which wraps to 3.
    options.customTime = (input.byte() * 347) % 86400;
}

}  // namespace zendrik::fuzzing
