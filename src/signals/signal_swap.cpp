#include "signals/signal_swap.h"

#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "foundation/string_helpers.h"
#include "platform/files.h"
#include "signals/signal_catalogue.h"
#include "signals/signal_system_context.h"
#include "signals/swap_journal.h"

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
constexpr const char* MissingBitmapMessage =
    "A signal bitmap of the swap is missing, so this pair is left as it is:";
constexpr const char* RecordUpdateFailedMessage =
    "Could not update the signal swap record; the exchange stops here and the record still "
    "tells where every bitmap is:";
constexpr const char* RecordFirstWriteFailedMessage =
    "Could not write data for restoring signal system; the custom signal bitmaps were not "
    "swapped in:";
constexpr const char* JournalDamagedMessage =
    "The signal swap record is damaged; put the signal bitmaps back by hand and delete it:";
constexpr const char* StrandedBitmapMessage =
    "A signal bitmap of an interrupted exchange is kept under this name; put it back by hand "
    "before signal systems can be swapped:";
constexpr const char* RecordDeleteFailedMessage =
    "The default signals are back, but the signal swap record could not be deleted:";

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lowerAscii(c);
    return out;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view lowerPrefix) {
    return text.size() >= lowerPrefix.size() &&
           lowered(text.substr(0, lowerPrefix.size())) == lowerPrefix;
}

// Moves the pairs of one journal and keeps the record true after every rename: a run killed at
// any moment leaves a record from which a restore finds every bitmap.
class JournaledExchange {
  public:
    JournaledExchange(SignalSystemContext& context, SignalFileOperations& files,
                      SwapJournal journal)
        : context_(context),
          files_(files),
          journal_(std::move(journal)),
          record_(context.workPath(SwapRecordFileName)),
          temp_(context.workPath(TempSwapFileName)) {}

    std::vector<JournalPair>& pairs() { return journal_.pairs; }
    const std::string& record() const { return record_; }

    // Writes the journal as it stands; false when the old record stays.
    [[nodiscard]] bool save() { return files_.writeRecord(record_, formatSwapJournal(journal_)); }

    // Brings pair i into the target state from wherever it stands, finishing or undoing an
    // exchange under way. False, with a message, when a rename or a record write failed or the
    // pair's files are not where the journal puts them; the journal still tells the truth then.
    [[nodiscard]] bool bring(std::size_t i, PairState target) {
        JournalPair& pair = journal_.pairs[i];
        const std::string system = systemPath(pair);
        const std::string simulator = simulatorPath(pair);
        std::optional<int> at = position(pair, system, simulator);
        if (!at) {
            context_.ui.showError(MissingBitmapMessage,
                                  formatText("%s\n%s", system.c_str(), simulator.c_str()));
            return false;
        }
        // Before the first rename the pair holds its origin state, after the last the other one.
        if ((*at == 0 && target == pair.origin) || (*at == 3 && target != pair.origin)) {
            settle(pair, target);
            return true;
        }
        if (target != pair.origin) {
            if (*at == 0) {
                if (files_.pathExists(temp_)) {
                    context_.ui.showError(StrandedBitmapMessage, temp_);
                    return false;
                }
                pair.moving = true;
                pair.lastStep = false;
                if (!saveOrReport()) return false;
            }
            for (; *at < 3; ++*at) {
                if (*at == 2 && !pair.lastStep) {
                    pair.lastStep = true;
                    if (!saveOrReport()) return false;
                }
                const auto [from, to] = forwardStep(*at, system, simulator);
                if (!move(from, to)) return false;
            }
        } else {
            for (; *at > 0; --*at) {
                if (*at == 1 && pair.lastStep) {
                    pair.lastStep = false;
                    if (!saveOrReport()) return false;
                }
                const auto [from, to] = forwardStep(*at - 1, system, simulator);
                if (!move(to, from)) return false;
            }
        }
        settle(pair, target);
        return true;
    }

  private:
    std::string systemPath(const JournalPair& pair) const {
        return joinPath(context_.workPath(journal_.systemFolder), pair.systemName);
    }
    std::string simulatorPath(const JournalPair& pair) const {
        return joinPath(journal_.simulatorFolder, pair.simulatorName);
    }

    // How many of the exchange's three renames have happened, told by the files present and,
    // where they cannot tell (before the first and after the last), by the journal. None when
    // the files fit no position.
    std::optional<int> position(const JournalPair& pair, const std::string& system,
                                const std::string& simulator) {
        const bool hasSystem = files_.pathExists(system);
        const bool hasSimulator = files_.pathExists(simulator);
        if (!pair.moving) return hasSystem && hasSimulator ? std::optional<int>(0) : std::nullopt;
        const bool hasTemp = files_.pathExists(temp_);
        if (hasTemp && !hasSystem && hasSimulator) return 1;
        if (hasTemp && hasSystem && !hasSimulator) return 2;
        if (!hasTemp && hasSystem && hasSimulator) return pair.lastStep ? 3 : 0;
        return std::nullopt;
    }

    // The rename that takes an exchange from `at` renames done to one more.
    std::pair<std::string, std::string> forwardStep(int at, const std::string& system,
                                                    const std::string& simulator) const {
        if (at == 0) return {system, temp_};
        if (at == 1) return {simulator, system};
        return {temp_, simulator};
    }

    bool move(const std::string& from, const std::string& to) {
        if (files_.renameFile(from, to)) return true;
        context_.ui.showError(ExchangeFailedMessage, from);
        return false;
    }

    bool saveOrReport() {
        if (save()) return true;
        context_.ui.showError(RecordUpdateFailedMessage, record_);
        return false;
    }

    static void settle(JournalPair& pair, PairState state) {
        pair.origin = state;
        pair.moving = false;
        pair.lastStep = false;
    }

    SignalSystemContext& context_;
    SignalFileOperations& files_;
    SwapJournal journal_;
    std::string record_;
    std::string temp_;
};

// The first line of a record of the older format, at most RecordNameMaxLength characters, used
// as it stands.
std::string recordedFolder(std::string_view text) {
    text = text.substr(0, RecordNameMaxLength);
    const std::size_t end = text.find_first_of(std::string_view("\r\n\0", 3));
    return std::string(text.substr(0, end));
}

SwapJournal journalOf(const SignalSystemContext& context, const std::string& folder,
                      const std::vector<BitmapPair>& pairs, PairState state) {
    SwapJournal journal{folder, context.simulatorFolder, {}};
    for (const BitmapPair& pair : pairs)
        journal.pairs.push_back({pair.systemName, pair.simulatorName, state, false, false});
    return journal;
}

}  // namespace

std::optional<std::vector<BitmapPair>> findSwappableBitmaps(const SignalSystemContext& context,
                                                            const std::string& folder) {
    // Names go into the journal line by line, so none may hold a line break or a tab.
    if (folder.empty() || holdsControlCharacter(folder)) return std::nullopt;
    const std::string systemFolder = context.workPath(folder);
    const auto systemEntries = listFolder(systemFolder);
    if (!systemEntries) return std::nullopt;

    std::vector<BitmapPair> pairs;
    const std::string& simulatorFolder = context.simulatorFolder;
    if (simulatorFolder.empty() || holdsControlCharacter(simulatorFolder)) return pairs;
    // The simulator's files by their names in lower case.
    std::unordered_map<std::string, std::vector<std::string>> simulatorFiles;
    if (const auto entries = listFolder(simulatorFolder)) {
        for (const FolderEntry& entry : *entries)
            if (!entry.isFolder) simulatorFiles[lowered(entry.name)].push_back(entry.name);
    }
    for (const FolderEntry& entry : *systemEntries) {
        if (entry.isFolder || holdsControlCharacter(entry.name)) continue;
        if (!startsWithIgnoringCase(entry.name, SignalPrefix) &&
            !startsWithIgnoringCase(entry.name, RelayPrefix))
            continue;
        const auto found = simulatorFiles.find(lowered(entry.name));
        if (found == simulatorFiles.end()) continue;
        const std::vector<std::string>& names = found->second;
        std::string counterpart;
        for (const std::string& name : names)
            if (name == entry.name) counterpart = name;
        if (counterpart.empty() && names.size() == 1) counterpart = names.front();
        if (counterpart.empty()) continue;
        const std::string simulatorFile = joinPath(simulatorFolder, counterpart);
        if (!fileExists(simulatorFile)) continue;
        pairs.push_back({entry.name, counterpart});
    }
    return pairs;
}

RestoreResult restoreSignalSwap(SignalSystemContext& context, SignalFileOperations& files) {
    const std::string record = context.workPath(SwapRecordFileName);
    const std::string temp = context.workPath(TempSwapFileName);
    if (!files.pathExists(record)) {
        // A bitmap under the temporary name with no record to say whose it is: left to the user.
        if (!files.pathExists(temp)) return RestoreResult::NoRecord;
        context.ui.showError(StrandedBitmapMessage, temp);
        return RestoreResult::ExchangeFailed;
    }
    std::string text;
    const bool readable = readWholeFile(record, text);
    std::optional<SwapJournal> journal;
    if (readable && isSwapJournal(text)) {
        journal = parseSwapJournal(text);
        if (!journal) {
            context.ui.showError(JournalDamagedMessage, record);
            return RestoreResult::RecordDamaged;
        }
        if (!folderExists(context.workPath(journal->systemFolder))) {
            context.ui.showError(FolderGoneMessage, journal->systemFolder);
            return RestoreResult::FolderGone;
        }
    } else {
        // A record of the older format names the folder only: every pair found in it is
        // swapped. The first save turns it into a journal.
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
        journal = journalOf(context, folder, *pairs, PairState::Swapped);
    }

    JournaledExchange exchange(context, files, std::move(*journal));
    // The pair under way first (it holds the temporary name), then the rest from the last.
    std::vector<std::size_t> order;
    const std::size_t count = exchange.pairs().size();
    for (std::size_t i = 0; i < count; ++i)
        if (exchange.pairs()[i].moving) order.push_back(i);
    for (std::size_t i = count; i-- > 0;)
        if (!exchange.pairs()[i].moving) order.push_back(i);
    bool allBack = true;
    for (const std::size_t i : order) {
        const PairState before = exchange.pairs()[i].origin;
        const bool wasMoving = exchange.pairs()[i].moving;
        if (exchange.bring(i, PairState::Own)) continue;
        allBack = false;
        // Frees the temporary name for the other pairs where the files allow it.
        if (!wasMoving) (void)exchange.bring(i, before);
    }
    if (!allBack) {
        (void)exchange.save();
        return RestoreResult::ExchangeFailed;
    }
    if (!files.deleteRecord(record)) {
        // Every pair is its own again; a record that says so does no harm at the next start.
        (void)exchange.save();
        context.ui.showError(RecordDeleteFailedMessage, record);
        return RestoreResult::ExchangeFailed;
    }
    return RestoreResult::Restored;
}

RestoreResult restoreSignalSwap(SignalSystemContext& context) {
    SystemFileOperations files;
    return restoreSignalSwap(context, files);
}

bool swapSignalBitmaps(SignalSystemContext& context, SignalFileOperations& files) {
    // A swap whose folder is gone cannot be undone and is replaced; one that could not be put
    // back completely is still undoable, so no second swap is laid over it.
    const RestoreResult restored = restoreSignalSwap(context, files);
    if (restored == RestoreResult::ExchangeFailed || restored == RestoreResult::RecordDamaged)
        return false;
    const std::string& folder = context.signalSystem.signalSystemFolder;
    const auto pairs = findSwappableBitmaps(context, folder);
    if (!pairs) {
        context.ui.showError(EngageFailedMessage, context.signalSystemName);
        return false;
    }
    const std::string temp = context.workPath(TempSwapFileName);
    if (files.pathExists(temp)) {
        context.ui.showError(StrandedBitmapMessage, temp);
        return false;
    }
    // The record comes first, so that a run killed during the exchanges leaves it behind.
    JournaledExchange exchange(context, files, journalOf(context, folder, *pairs, PairState::Own));
    if (!exchange.save()) {
        context.ui.showError(RecordFirstWriteFailedMessage, exchange.record());
        return false;
    }
    for (std::size_t i = 0; i < pairs->size(); ++i) {
        if (exchange.bring(i, PairState::Swapped)) continue;
        // Either every pair trades places or none does.
        bool undone = true;
        for (std::size_t j = i + 1; j-- > 0;) undone = exchange.bring(j, PairState::Own) && undone;
        if (undone && files.deleteRecord(exchange.record())) return false;
        (void)exchange.save();
        context.ui.showError(RecordWriteFailedMessage, folder);
        return false;
    }
    // The record on disk is true already (the last pair's "-last" state); this settles it.
    (void)exchange.save();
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
