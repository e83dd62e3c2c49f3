// The installed signal systems: sub-folders of the working directory that hold a sigsys.txt.
// Lists them by name, finds a system's folder and description, and loads the chosen system's
// three sections (speeds text, signal template, relay template) into the program's
// SignalSystemDefinition.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/signal_system_definition.h"

namespace zendrik {

class TextBuffer;

// A folder name of at most this many characters can hold a signal system.
inline constexpr std::size_t SignalSystemFolderMaxLength = 15;
// The description file every signal system folder holds.
inline constexpr const char* SignalSystemFileName = "sigsys.txt";

// The section markers, "#" followed by one of these keywords (compared case-insensitively);
// the index is the section number, 0 closing the open section.
enum SignalSectionIndex : int {
    NoOpenSection = 0,
    SpeedsSection = 1,
    SignalTemplateSection = 2,
    RelayTemplateSection = 3
};

struct SignalSystemEntry {
    std::string folder;  // relative to the working directory
    std::string name;    // the trimmed first line of sigsys.txt
};

// Every installed system, in the order the working directory lists its sub-folders.
std::vector<SignalSystemEntry> listSignalSystems(const std::string& workingDirectory);
// The names of the installed systems, for the Starting options dialog's list: sorted as the
// dialog's sorted list shows them (letter case ignored, ties in byte order), repeats kept.
std::vector<std::string> fillSignalSystemList(const std::string& workingDirectory);
/// Sets the system's signalSystemFolder to the folder of the system called name (compared
/// case-sensitively; the last match wins). False, with the folder unchanged, when none matches.
[[nodiscard]] bool findSignalSystemFolder(const std::string& workingDirectory,
                                          std::string_view name, SignalSystemDefinition& system);
// The description of the system called name, converted for display (at most size - 1
// characters).
std::string readSignalSystemInfo(const std::string& workingDirectory, std::string_view name,
                                 std::size_t size);
// With the read position just after a "#": the index of the keyword that follows, the position
// then after it; or -1 with the position unchanged.
int matchSectionKeyword(TextBuffer& buffer);
/// Loads the sections of the system in its signalSystemFolder (the texts are cleared first).
/// False when its sigsys.txt cannot be loaded or is empty.
[[nodiscard]] bool loadSignalSystem(const std::string& workingDirectory,
                                    SignalSystemDefinition& system);

}  // namespace zendrik
