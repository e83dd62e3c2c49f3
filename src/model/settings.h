// The records that live for the whole run of the program: the starting options, the three
// folders and the shell's selections. The shell fills them; the pipeline only reads them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/route_kind.h"

namespace zendrik {

// Folder and path fields hold at most this many characters (261 with the terminator).
inline constexpr std::size_t PathMaxLength = 260;
// A signal system name holds at most this many characters.
inline constexpr std::size_t SignalSystemNameMaxLength = 15;
// The name that stands for the simulator's own signals.
inline constexpr const char* DefaultSignalSystemName = "VORN Default";

// Radio button ids of the Starting options dialog; the option fields hold these ids.
enum SignallingEffect : int {
    NoSignallingEffect = 650,
    LightEffect = 651,
    MediumEffect = 652,
    StrongEffect = 656
};
enum AdhesionMode : int {
    NoAdhesionEffect = 653,
    RandomAdhesion = 654,
    GoodAdhesion = 655,
    PoorAdhesion = 657
};
enum AlternativePathMode : int {
    LeaveStaticTrains = 700,
    RemoveStaticTrains = 701,
    RelocateStaticTrains = 702
};
enum TimetableMode : int {
    DefaultTimetable = 710,
    CustomTimetable = 711,
    RandomTimetable = 712,
    RealTimeTimetable = 713
};

struct StartOptions {
    int developerMode = 0;
    int randomizeTrackQuality = 0;
    int randomizeStationWait = 0;
    int randomizeStationJam = 0;
    int randomizeStarterAspect = 0;
    int tiltingTrain = 0;
    int signallingEffect = NoSignallingEffect;
    int adhesionMode = NoAdhesionEffect;
    int alternativePathMode = LeaveStaticTrains;
    int timetableMode = DefaultTimetable;
    int showRouteErrors = 0;
    int pathChancePercent = 20;
    int signalDistances = 0;
    int customTime = 59400;  // 16:30
    int easeStrictness = 0;
    std::string signalSystemName;
    // Set when signalSystemName names a system other than the simulator's own; not saved.
    bool customSignalSystem = false;
};

struct AppConfig {
    std::string simulatorFolder;
    std::string routeFolder;
    std::string trainFolder;
    // The program (with its leading arguments) that starts the simulator's executable, such as a
    // runtime the simulator needs; empty starts the executable directly. Not part of qel10.cfg:
    // the desktop program keeps it in its own settings, the command line takes it from an option
    // or the environment.
    std::string simulatorLauncher;
};

struct ShellState {
    std::string browseFolder;
    std::string selectedRouteFile;
    RouteKind routeKind = RouteKind::None;
    std::string selectedTrain;
    std::string outputCsvPath;
};

struct Settings {
    StartOptions options;
    AppConfig config;
    ShellState shell;

    // Every option to its default, the folders and selections to empty text, no route kind.
    void resetToDefaults();
};

}  // namespace zendrik
