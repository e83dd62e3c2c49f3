#include "signals/signal_catalogue.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "foundation/string_helpers.h"
#include "foundation/text_buffer.h"
#include "platform/files.h"
#include "platform/text_file.h"
#include "signals/signal_system_context.h"

namespace zendrik {

namespace {

// Keywords in section-number order; each ends in "#" so none is a prefix of another.
constexpr std::array<std::string_view, 4> SectionKeywords = {"end#", "speeds#", "signaldef#",
                                                             "relaydef#"};
// The name is read from at most this many characters of the first line.
constexpr std::size_t NameLineMaxLength = 15;
constexpr std::string_view EndMarker = "#end#";

// The file as the description reader sees it: read as text, so CR LF line ends read as LF.
bool readTextFile(const std::string& path, std::string& out) {
    std::string raw;
    if (!readWholeFile(path, raw)) return false;
    out.clear();
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
        out.push_back(raw[i]);
    }
    return true;
}

// Where the name line ends: after at most NameLineMaxLength characters, or after its line feed.
// What follows a cut name line is read as the first description line.
std::size_t nameLineEnd(std::string_view text) {
    const std::size_t limit = std::min(text.size(), NameLineMaxLength);
    const std::size_t feed = text.substr(0, limit).find('\n');
    return feed == std::string_view::npos ? limit : feed + 1;
}

std::string systemName(std::string_view text) {
    std::string name(text.substr(0, nameLineEnd(text)));
    trimSpace(name);
    return name;
}

std::string systemFilePath(std::string_view workingDirectory, std::string_view folder) {
    return joinPath(joinPath(workingDirectory, folder), SignalSystemFileName);
}

// Calls visit(folder, fileText) for every sub-folder of the working directory that can hold a
// signal system and has a readable sigsys.txt.
template <typename Visit>
void forEachSignalSystem(const std::string& workingDirectory, Visit&& visit) {
    const auto entries = listFolder(workingDirectory);
    if (!entries) return;
    std::string text;
    for (const FolderEntry& entry : *entries) {
        // Only real sub-folders: "." and ".." are the working directory and its parent.
        if (!entry.isFolder || entry.name == "." || entry.name == "..") continue;
        if (entry.name.size() > SignalSystemFolderMaxLength) continue;
        if (!readTextFile(systemFilePath(workingDirectory, entry.name), text)) continue;
        visit(entry.name, std::string_view(text));
    }
}

}  // namespace

std::vector<SignalSystemEntry> listSignalSystems(const std::string& workingDirectory) {
    std::vector<SignalSystemEntry> systems;
    forEachSignalSystem(workingDirectory, [&](const std::string& folder, std::string_view text) {
        systems.push_back({folder, systemName(text)});
    });
    return systems;
}

std::vector<std::string> fillSignalSystemList(const std::string& workingDirectory) {
    std::vector<std::string> names;
    for (SignalSystemEntry& system : listSignalSystems(workingDirectory))
        names.push_back(std::move(system.name));
    // The dialog's list is sorted without regard to letter case.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const auto byLower = [](char x, char y) { return lowerAscii(x) < lowerAscii(y); };
        if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), byLower))
            return true;
        if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), byLower))
            return false;
        return a < b;
    });
    return names;
}

bool findSignalSystemFolder(const std::string& workingDirectory, std::string_view name,
                            SignalSystemDefinition& system) {
    bool found = false;
    for (const SignalSystemEntry& entry : listSignalSystems(workingDirectory)) {
        if (entry.name != name) continue;
        system.signalSystemFolder = entry.folder;
        found = true;
    }
    return found;
}

std::string readSignalSystemInfo(const std::string& workingDirectory, std::string_view wanted,
                                 std::size_t size) {
    std::string info;
    if (size == 0) return info;
    const std::size_t room = size - 1;
    forEachSignalSystem(workingDirectory, [&](const std::string&, std::string_view text) {
        if (systemName(text) != wanted) return;
        std::size_t position = nameLineEnd(text);
        while (position < text.size()) {
            const std::size_t feed = text.find('\n', position);
            const std::size_t end = feed == std::string_view::npos ? text.size() : feed + 1;
            const std::string_view line = text.substr(position, end - position);
            if (line.starts_with(EndMarker)) break;
            info.append(line.substr(0, room - std::min(room, info.size())));
            position = end;
        }
    });
    toDisplayText(info, size, true);
    return info;
}

int matchSectionKeyword(TextBuffer& buffer) {
    const int start = buffer.getPosition();
    std::array<bool, SectionKeywords.size()> candidate;
    candidate.fill(true);
    std::size_t matched = 0;
    for (;;) {
        const int c = buffer.readChar();
        if (c == EndOfText) break;
        const char lower = lowerAscii(static_cast<char>(c));
        bool anyLeft = false;
        for (std::size_t k = 0; k < SectionKeywords.size(); ++k) {
            if (!candidate[k]) continue;
            if (SectionKeywords[k][matched] != lower) {
                candidate[k] = false;
                continue;
            }
            if (matched + 1 == SectionKeywords[k].size()) return static_cast<int>(k);
            anyLeft = true;
        }
        if (!anyLeft) break;
        ++matched;
    }
    buffer.setPosition(start, SeekOrigin::Start);
    return -1;
}

bool loadSignalSystem(const std::string& workingDirectory, SignalSystemDefinition& system) {
    system.speedsText.clear();
    system.signalTemplate.clear();
    system.relayTemplate.clear();
    TextBuffer buffer = loadTextFile(systemFilePath(workingDirectory, system.signalSystemFolder));
    if (!buffer.isValid() || buffer.getLength() == 0) return false;

    std::string* section = nullptr;
    for (int c = buffer.readChar(); c != EndOfText; c = buffer.readChar()) {
        if (c == '#') {
            const int marker = matchSectionKeyword(buffer);
            if (marker >= 0) {
                switch (marker) {
                    case SpeedsSection:
                        section = &system.speedsText;
                        break;
                    case SignalTemplateSection:
                        section = &system.signalTemplate;
                        break;
                    case RelayTemplateSection:
                        section = &system.relayTemplate;
                        break;
                    default:
                        section = nullptr;
                        break;
                }
                // A section that opens starts its text afresh, also when the previous one was
                // not closed with "#end#".
                if (section != nullptr) section->clear();
                continue;
            }
        }
        if (section != nullptr && section->size() < SignalSectionMaxLength)
            section->push_back(static_cast<char>(c));
    }
    return true;
}

}  // namespace zendrik
