// RunReport: what one run changed against the route as written, recorded as the randomizer makes
// its decisions (the path taken at each switch, the timetable shift, the preceding trains, the
// station draws, track quality, adhesion, tilting, turnout markers) and completed by the shell
// with what it knows of the run (action, route, seed, signal system). Recording never draws a
// random number and never changes what a stage writes.
#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace zendrik {

// Bit r set: rail r of the route as read.
using RailSet = std::uint16_t;

// One decision of the path at a switch: the train came on fromRail, the switch offered the
// rails in `offered` besides staying (when `stayPossible`), and it went on on toRail.
struct PathDecision {
    int position = 0;
    int fromRail = 0;
    int toRail = 0;
    RailSet offered = 0;
    bool stayPossible = true;
};

// A place where a rail leaves or rejoins another on a path back to rail 0, as the track layout
// pass announced it; what a chart run, which takes no path, reports.
struct PathSwitchPoint {
    int position = 0;
    int fromRail = 0;
    int toRail = 0;
};

// A timed station as this run wrote it. wait, jam and starter are the drawn values, or
// NotDrawn when the run left them as written.
inline constexpr int NotDrawn = INT_MIN;
struct StationRecord {
    int position = 0;
    std::string name;
    std::string arrival;    // the time texts as written by this run
    std::string departure;  // (a text of one character or none is no time)
    int wait = NotDrawn;
    int jam = NotDrawn;
    int starter = NotDrawn;
};

// A preceding train placed at a signal, with its random offset from the timetable in seconds.
struct PrecedingTrainRecord {
    int position = 0;
    int offset = 0;
};

// A turnout marker pair the run wrote where its path bends off; leftHand for a negative turn.
struct TurnoutRecord {
    int position = 0;
    bool leftHand = false;
};

// The count and range of the values a run wrote into one kind of command.
struct ValueTally {
    int count = 0;
    int lowest = INT_MAX;
    int highest = INT_MIN;
    void add(int value) {
        ++count;
        if (value < lowest) lowest = value;
        if (value > highest) highest = value;
    }
};

struct RunReport {
    // Filled by the shell.
    std::string action;  // "process", "chart", "start" or "plan"
    std::string route;   // the route file's path
    std::uint32_t seed = 0;
    bool randomized = false;  // the randomizer ran (a chart run has no randomizer)
    int signallingEffect = 0;
    int timetableMode = 0;
    bool easeStrictness = false;
    bool randomizeTrackQuality = false;
    int adhesionMode = 0;
    bool tiltingTrain = false;
    bool randomizeStationWait = false;
    bool randomizeStationJam = false;
    bool randomizeStarterAspect = false;
    int pathChancePercent = 0;
    std::string signalSystemName;
    bool customSignalSystem = false;
    std::vector<PathSwitchPoint> switchesFound;  // chart runs: from the listing

    // Filled by the randomizer as it goes.
    std::vector<PathDecision> decisions;
    std::vector<PrecedingTrainRecord> precedingTrains;
    std::vector<StationRecord> stations;
    std::vector<TurnoutRecord> turnouts;
    ValueTally accuracy;   // track quality values written
    ValueTally adhesion;   // adhesion values written
    int tiltedCurves = 0;  // curves whose cant the tilting train changed
    // The first time of day of the run as the route has it and as this run wrote it, in
    // seconds after midnight; -1 when the run adjusted no time.
    int firstTimeAsWritten = -1;
    int firstTimeThisRun = -1;
};

}  // namespace zendrik
