#include "signals/signal_swap.h"

#include <string_view>
#include <unordered_map>

#include "foundation/string_helpers.h"
#include "platform/files.h"
#include "signals/signal_catalogue.h"
#include "signals/signal_system_context.h"

namespace zendrik {

namespace {

constexpr std::string_view SignalPrefix = "signal";
constexpr std::string_view RelayPrefix = "relay";
// The record's folder name is read from at most this many characters.
constexpr std::size_t RecordNameMaxLength = 15;

constexpr const char* LoadFailedMessage = "Could not load signal system:";
constexpr const char* EngageFailedMessage = "Could not engage custom signal bitmaps of system:";
constexpr const char* RecordWriteFailedMessage =
    "Could not write data for restoring signal system!\nYou'll have to swap the files back to "
    "normal manually.";
constexpr const char* RecordReadFailedMessage =
    "Could not read signal swap data.\r\nDefault signals must be restored manually.";
constexpr const char* FolderGoneMessage =
    "Could not restore default signals.\r\nSwapped signal system seems to have been removed:";
constexpr const char* ExchangeFailedMessage = "Could not exchange signal bitmap:";
constexpr const char* PutBackFailedMessage =
    "Could not put a signal bitmap back under its own name. It is kept as:";
constexpr const char* StrandedBitmapMessage =
    "A signal bitmap of an interrupted exchange is kept under this name; put it back by hand "
    "before signal systems can be swapped:";
constexpr const char* RecordDeleteFailedMessage =
    "Could not delete the signal swap record; the custom signals stay in place:";

bool startsWithIgnoringCase(std::string_view text, std::string_view lowerPrefix) {
    return text.size() >= lowerPrefix.size() &&
           lowerAsciiText(text.substr(0, lowerPrefix.size())) == lowerPrefix;
}

// RolledBack: both files are under their own names again (or never moved). Stranded: a put
// back failed too, and a bitmap is under another name.
enum class ExchangeResult { Done, RolledBack, Stranded };

// Moves a file back to a name it left; never onto an occupied name.
bool moveBack(SignalSystemContext& context, SignalFileOperations& files, const std::string& from,
              const std::string& to) {
    if (!files.pathExists(to) && files.renameFile(from, to)) return true;
    context.ui.showError(PutBackFailedMessage,
                         formatText("%s\n(its own name: %s)", from.c_str(), to.c_str()));
    return false;
}

// The system file S and the simulator's file V trade places through the temporary name:
// S -> temp, V -> S, temp -> V. Before each rename its target must be free, because a rename
// may replace what is there. A failure puts the files already moved back.
ExchangeResult exchangeBitmaps(SignalSystemContext& context, SignalFileOperations& files,
                               const BitmapPair& pair) {
    const std::string temp = context.workPath(TempSwapFileName);
    const std::string& system = pair.systemFile;
    const std::string& simulator = pair.simulatorFile;
    auto fail = [&](const std::string& name) { context.ui.showError(ExchangeFailedMessage, name); };

    // 1. A file under the temporary name is a bitmap stranded by an earlier exchange.
    if (files.pathExists(temp)) {
        context.ui.showError(StrandedBitmapMessage, temp);
        return ExchangeResult::RolledBack;
    }
    // 2.
    if (!files.renameFile(system, temp)) {
        fail(system);
        return ExchangeResult::RolledBack;
    }
    // 3. and 4.
    const bool systemNameFree = !files.pathExists(system);
    if (!systemNameFree || !files.renameFile(simulator, system)) {
        fail(systemNameFree ? simulator : system);
        return moveBack(context, files, temp, system) ? ExchangeResult::RolledBack
                                                      : ExchangeResult::Stranded;
    }
    // 5. and 6.
    if (files.pathExists(simulator) || !files.renameFile(temp, simulator)) {
        fail(simulator);
        const bool back =
            moveBack(context, files, system, simulator) && moveBack(context, files, temp, system);
        return back ? ExchangeResult::RolledBack : ExchangeResult::Stranded;
    }
    return ExchangeResult::Done;
}

// Exchanges every pair, or, when one exchange fails, exchanges the pairs already done back, so
// that a later restore (which exchanges every pair) finds them all in the same state.
bool exchangeAll(SignalSystemContext& context, SignalFileOperations& files,
                 const std::vector<BitmapPair>& pairs) {
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const ExchangeResult result = exchangeBitmaps(context, files, pairs[i]);
        if (result == ExchangeResult::Done) continue;
        if (result == ExchangeResult::RolledBack) {
            for (std::size_t j = i; j-- > 0;) exchangeBitmaps(context, files, pairs[j]);
        }
        return false;
    }
    return true;
}

// The first line of the record, at most RecordNameMaxLength characters, used as it stands.
std::string recordedFolder(std::string_view text) {
    text = text.substr(0, RecordNameMaxLength);
    const std::size_t end = text.find_first_of(std::string_view("\r\n\0", 3));
    return std::string(text.substr(0, end));
}

}  // namespace

std::optional<std::vector<BitmapPair>> findSwappableBitmaps(const SignalSystemContext& context,
                                                            const std::string& folder) {
    const std::string systemFolder = context.workPath(folder);
    const auto systemEntries = listFolder(systemFolder);
    if (!systemEntries) return std::nullopt;

    std::vector<BitmapPair> pairs;
    const std::string& simulatorFolder = context.simulatorFolder;
    if (simulatorFolder.empty()) return pairs;
    // The simulator's files by their names in lower case.
    std::unordered_map<std::string, std::vector<std::string>> simulatorFiles;
    if (const auto entries = listFolder(simulatorFolder)) {
        for (const FolderEntry& entry : *entries)
            if (!entry.isFolder) simulatorFiles[lowerAsciiText(entry.name)].push_back(entry.name);
    }
    for (const FolderEntry& entry : *systemEntries) {
        if (entry.isFolder) continue;
        if (!startsWithIgnoringCase(entry.name, SignalPrefix) &&
            !startsWithIgnoringCase(entry.name, RelayPrefix))
            continue;
        const auto found = simulatorFiles.find(lowerAsciiText(entry.name));
        if (found == simulatorFiles.end()) continue;
        const std::vector<std::string>& names = found->second;
        std::string counterpart;
        for (const std::string& name : names)
            if (name == entry.name) counterpart = name;
        if (counterpart.empty() && names.size() == 1) counterpart = names.front();
        if (counterpart.empty()) continue;
        const std::string simulatorFile = joinPath(simulatorFolder, counterpart);
        if (!fileExists(simulatorFile)) continue;
        pairs.push_back({joinPath(systemFolder, entry.name), simulatorFile});
    }
    return pairs;
}

RestoreResult restoreSignalSwap(SignalSystemContext& context, SignalFileOperations& files) {
    const std::string record = context.workPath(SwapRecordFileName);
    if (!files.pathExists(record)) return RestoreResult::NoRecord;
    std::string text;
    const bool readable = readWholeFile(record, text);
    const std::string folder = recordedFolder(text);
    if (!readable || folder.empty()) {
        context.ui.showError(RecordReadFailedMessage);
        return RestoreResult::RecordUnreadable;
    }
    const auto pairs = findSwappableBitmaps(context, folder);
    if (!pairs) {
        context.ui.showError(FolderGoneMessage, folder);
        return RestoreResult::FolderGone;
    }
    if (!exchangeAll(context, files, *pairs)) return RestoreResult::ExchangeFailed;
    if (!deleteFile(record)) {
        // A record left behind would swap the bitmaps in again at the next start; keep the swap
        // in force so that the record stays true.
        context.ui.showError(RecordDeleteFailedMessage, record);
        exchangeAll(context, files, *pairs);
        return RestoreResult::ExchangeFailed;
    }
    return RestoreResult::Restored;
}

void restoreSignalSwap(SignalSystemContext& context) {
    SystemFileOperations files;
    restoreSignalSwap(context, files);
}

bool swapSignalBitmaps(SignalSystemContext& context, SignalFileOperations& files) {
    // A swap whose folder is gone cannot be undone and is replaced; one that failed half-way is
    // still undoable, so no second swap is laid over it.
    if (restoreSignalSwap(context, files) == RestoreResult::ExchangeFailed) return false;
    const std::string& folder = context.signalSystem.signalSystemFolder;
    const auto pairs = findSwappableBitmaps(context, folder);
    if (!pairs) {
        context.ui.showError(EngageFailedMessage, context.signalSystemName);
        return false;
    }
    if (!exchangeAll(context, files, *pairs)) return false;
    if (!writeWholeFile(context.workPath(SwapRecordFileName), folder))
        context.ui.showError(RecordWriteFailedMessage, folder);
    return true;
}

bool swapSignalBitmaps(SignalSystemContext& context) {
    SystemFileOperations files;
    return swapSignalBitmaps(context, files);
}

bool loadChosenSignalSystem(SignalSystemContext& context) {
    if (!context.customSignalSystem) return false;
    SignalSystemDefinition& system = context.signalSystem;
    system.speedsText.clear();
    system.signalTemplate.clear();
    system.relayTemplate.clear();
    // A name that matches no installed system has no folder to load from.
    if (!findSignalSystemFolder(context.workingDirectory, context.signalSystemName, system) ||
        !loadSignalSystem(context.workingDirectory, system)) {
        context.ui.showError(LoadFailedMessage, context.signalSystemName);
        return false;
    }
    return true;
}

void engageSignalSystem(SignalSystemContext& context, SignalFileOperations& files) {
    if (!loadChosenSignalSystem(context)) return;
    // A swap that fails has been reported and leaves the folders as they were.
    (void)swapSignalBitmaps(context, files);
}

void engageSignalSystem(SignalSystemContext& context) {
    SystemFileOperations files;
    engageSignalSystem(context, files);
}

}  // namespace zendrik
