/*
 * Turns a finished RunReport into two forms: a summary to read, and one JSON object for programs.
 * Both are built front to back by appending to a single string, and the helpers append to that
 * same string or return a piece for it. The summary cuts its lists at ReportTextListLimit and puts
 * codes into words, while the JSON keeps the lists it writes at full length and leaves some modes
 * as numbers. When the randomizer did not run, both leave out the paths, timetable, stations and
 * other drawn results. The report is only read, so either form can be made first.
 */
#include "model/run_report_text.h"

#include <charconv>

#include "model/settings.h"

namespace zendrik {

namespace {

constexpr int SecondsPerDay = 86400;
// The report functions compare signallingEffect with this number, while strengthName switches on
// NoSignallingEffect from the settings; the two must stay equal or the wording contradicts itself.
constexpr int NoSignallingEffectCode = 650;
// Must likewise stay equal to NoAdhesionEffect, which adhesionName uses; it decides whether the
// adhesion tally is printed.
constexpr int NoAdhesionEffectCode = 653;

void appendInt(std::string& out, long long value) {
    // A 64-bit value needs at most 20 characters with its sign, so to_chars cannot run out of
    // room. It writes no terminator, which is why the length is taken from the end pointer.
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out.append(text, static_cast<std::size_t>(end - text));
}

std::string signedText(int value) {
    // Only the plus is added here, as appendInt writes the minus itself: 5 gives "+5", 0 gives "0"
    // and -5 gives "-5".
    std::string text = value > 0 ? "+" : "";
    appendInt(text, value);
    return text;
}

const char* strengthName(int effect) {
    switch (effect) {
        case NoSignallingEffect:
            return "none";
        case LightEffect:
            return "light";
        case MediumEffect:
            return "medium";
        case StrongEffect:
            return "strong";
        // Codes outside the four cases still give a word, so both report forms stay complete.
        default:
            return "unknown";
    }
}

const char* timetableName(int mode) {
    switch (mode) {
        case DefaultTimetable:
            return "default";
        case CustomTimetable:
            return "custom";
        case RandomTimetable:
            return "random";
        case RealTimeTimetable:
            return "real-time";
        default:
            return "unknown";
    }
}

const char* adhesionName(int mode) {
    switch (mode) {
        case NoAdhesionEffect:
            return "no effect";
        case RandomAdhesion:
            return "randomize";
        case GoodAdhesion:
            return "good";
        case PoorAdhesion:
            return "poor";
        default:
            return "unknown";
    }
}

// The rails of a set, as "1, 2".
std::string railList(RailSet rails) {
    std::string text;
    for (int rail = 0; rail < 16; ++rail) {
        // Bit r stands for rail r, so 0x0006 gives "1, 2". An empty set gives an empty text, which
        // decisionText avoids by testing the set first.
        if ((rails & (1u << rail)) == 0) continue;
        if (!text.empty()) text += ", ";
        appendInt(text, rail);
    }
    return text;
}

// For position 1200, from rail 0 to rail 2, with offered 0x0004 and staying possible, the result
// is "1200 m: took rail 2 from rail 0 (offered: rail 2, or staying)".
std::string decisionText(const PathDecision& decision) {
    std::string text;
    appendInt(text, decision.position);
    text += " m: ";
    // Staying is tested before the return to rail 0; otherwise a train that stays on rail 0 would
    // be reported as "back to rail 0 from rail 0".
    if (decision.toRail == decision.fromRail) {
        text += "stayed on rail ";
        appendInt(text, decision.fromRail);
    } else if (decision.toRail == 0) {
        text += "back to rail 0 from rail ";
        appendInt(text, decision.fromRail);
    } else {
        text += "took rail ";
        appendInt(text, decision.toRail);
        text += " from rail ";
        appendInt(text, decision.fromRail);
    }
    // With nothing offered, stayPossible is not looked at and the text is "(no other way)".
    if (decision.offered != 0) {
        text += " (offered: rail " + railList(decision.offered);
        text += decision.stayPossible ? ", or staying)" : ")";
    } else {
        text += " (no other way)";
    }
    return text;
}

void appendTally(std::string& out, const ValueTally& tally) {
    appendInt(out, tally.count);
    out += tally.count == 1 ? " command" : " commands";
    // An empty tally still holds INT_MAX and INT_MIN as its range, so it must stop here. Values 3,
    // 5 and 4 give "3 commands, values 3 to 5"; a single value is printed once.
    if (tally.count == 0) return;
    out += ", values ";
    appendInt(out, tally.lowest);
    if (tally.highest != tally.lowest) {
        out += " to ";
        appendInt(out, tally.highest);
    }
}

// Writes the members of one JSON object into a string it does not own. The caller writes the
// braces, and `first` tracks the commas of that object alone, so a nested object needs its own
// Json on the same string. The string must outlive the writer.
struct Json {
    std::string& out;
    bool first = true;
    // Writes the comma, if one is due, and the name with its colon; exactly one value must follow
    // before the next key. The name is not escaped, so it must be plain text, as the literals
    // passed here are.
    void key(std::string_view name) {
        if (!first) out += ',';
        first = false;
        out += '"';
        out += name;
        out += "\":";
    }
    void text(std::string_view name, std::string_view value) {
        key(name);
        out += '"';
        appendJsonText(out, value);
        out += '"';
    }
    void number(std::string_view name, long long value) {
        key(name);
        appendInt(out, value);
    }
    void flag(std::string_view name, bool value) {
        key(name);
        out += value ? "true" : "false";
    }
    void drawn(std::string_view name, int value) {
        key(name);
        // NotDrawn is INT_MIN, a marker and not a result, so it becomes null; 0 and other negative
        // numbers are written as drawn.
        if (value == NotDrawn)
            out += "null";
        else
            appendInt(out, value);
    }
    void time(std::string_view name, int seconds) {
        key(name);
        // This test must come before reportTimeText, which would wrap -1 round to "23.5959" and
        // make a missing time look real.
        if (seconds < 0) {
            out += "null";
            return;
        }
        out += '"';
        out += reportTimeText(seconds);
        out += '"';
    }
};

void appendTallyJson(std::string& out, const ValueTally& tally) {
    Json json{out};
    out += '{';
    json.number("commands", tally.count);
    // With no commands the object is just {"commands":0}; the range keys are left out because the
    // tally has no real range yet.
    if (tally.count > 0) {
        json.number("lowest", tally.lowest);
        json.number("highest", tally.highest);
    }
    out += '}';
}

}  // namespace

std::string reportTimeText(int seconds) {
    // Times past midnight wrap into one day, and the remainder of a negative number is negative in
    // C++, hence the correction. 90000 gives 3600 and so "1.0000".
    int s = seconds % SecondsPerDay;
    if (s < 0) s += SecondsPerDay;
    std::string text;
    // The hour has no leading zero, while minutes and seconds take two digits each: 30330 gives
    // "8.2530".
    appendInt(text, s / 3600);
    const int minutes = s / 60 % 60;
    const int secs = s % 60;
    text += '.';
    text += static_cast<char>('0' + minutes / 10);
    text += static_cast<char>('0' + minutes % 10);
    text += static_cast<char>('0' + secs / 10);
    text += static_cast<char>('0' + secs % 10);
    return text;
}

void appendJsonText(std::string& out, std::string_view text) {
    static constexpr char Hex[] = "0123456789abcdef";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\u00";
            out += Hex[c >> 4];
            out += Hex[c & 0xF];
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // A well-formed UTF-8 sequence is copied; any other byte is its Latin-1 character.
            std::size_t length = c >= 0xC2 && c <= 0xDF   ? 2
                                 : c >= 0xE0 && c <= 0xEF ? 3
                                 : c >= 0xF0 && c <= 0xF4 ? 4
                                                          : 0;
            // A sequence cut off by the end of the text counts as malformed. This check also keeps
            // the loop below from reading past the end.
            if (i + length > text.size()) length = 0;
            // Each following byte must have the form 10xxxxxx. Setting length to 0 on a mismatch
            // also ends the loop.
            for (std::size_t k = 1; k < length; ++k)
                if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) length = 0;
            if (length > 0) {
                out.append(text.substr(i, length));
                // The loop's own step covers the last byte, so only the others are skipped here.
                i += length - 1;
            } else {
                out += "\\u00";
                out += Hex[c >> 4];
                out += Hex[c & 0xF];
            }
        }
    }
}

// Builds the summary section by section. The seed is shown with the option that repeats the run,
// and a run without the randomizer ends early with its switch list.
std::string runReportText(const RunReport& report) {
    std::string out = "Run report (" + report.action + ")\n";
    out += "Route: " + report.route + "\n";
    out += "Seed: ";
    appendInt(out, report.seed);
    out += " (repeat the run with --seed ";
    appendInt(out, report.seed);
    out += ")\n";
    if (!report.randomized) {
        out += "Randomizer: not run (a tech chart takes no path and draws nothing)\n";
        out += "Path switches found: ";
        appendInt(out, static_cast<long long>(report.switchesFound.size()));
        out += "\n";
        for (std::size_t i = 0; i < report.switchesFound.size() && i < ReportTextListLimit; ++i) {
            const PathSwitchPoint& point = report.switchesFound[i];
            out += "  ";
            appendInt(out, point.position);
            out += " m: rail ";
            appendInt(out, point.fromRail);
            out += point.toRail == 0 ? " rejoins rail " : " to rail ";
            appendInt(out, point.toRail);
            out += "\n";
        }
        if (report.switchesFound.size() > ReportTextListLimit) out += "  ...\n";
        return out;
    }

    out += "Paths (chance ";
    appendInt(out, report.pathChancePercent);
    out += " %): ";
    appendInt(out, static_cast<long long>(report.decisions.size()));
    out += report.decisions.size() == 1 ? " switch on the way\n" : " switches on the way\n";
    for (std::size_t i = 0; i < report.decisions.size() && i < ReportTextListLimit; ++i)
        out += "  " + decisionText(report.decisions[i]) + "\n";
    // The size test also guards the unsigned subtraction below, which would wrap to a huge number
    // for a shorter list.
    if (report.decisions.size() > ReportTextListLimit) {
        out += "  ... and ";
        appendInt(out, static_cast<long long>(report.decisions.size() - ReportTextListLimit));
        out += " more\n";
    }

    out += "Timetable: ";
    out += timetableName(report.timetableMode);
    if (report.easeStrictness) out += ", eased";
    // Only the written time is tested, so whoever fills the report must set both times together; a
    // firstTimeThisRun left at -1 would print as "23.5959".
    if (report.firstTimeAsWritten < 0) {
        out += "; no time of day in the route\n";
    } else {
        out += "; first time " + reportTimeText(report.firstTimeAsWritten) + " -> " +
               reportTimeText(report.firstTimeThisRun) + "\n";
    }

    out += "Preceding trains: ";
    if (report.signallingEffect == NoSignallingEffectCode) {
        out += "none placed (no signalling effect)\n";
    } else {
        appendInt(out, static_cast<long long>(report.precedingTrains.size()));
        out += " at signals, strength ";
        out += strengthName(report.signallingEffect);
        if (!report.precedingTrains.empty()) {
            // Starting from the first record needs a list that is not empty, which the enclosing
            // test ensures. The records may come in any order: offsets 30, -45 and 10 give "(-45
            // to +30 s)".
            int earliest = report.precedingTrains.front().offset;
            int latest = earliest;
            for (const PrecedingTrainRecord& train : report.precedingTrains) {
                if (train.offset < earliest) earliest = train.offset;
                if (train.offset > latest) latest = train.offset;
            }
            out += " (" + signedText(earliest) + " to " + signedText(latest) + " s)";
        }
        // The closing train is fixed wording, not an entry of precedingTrains, so the count above
        // does not include it.
        out += ", and one closing train\n";
    }

    out += "Stations: ";
    appendInt(out, static_cast<long long>(report.stations.size()));
    out += "\n";
    for (std::size_t i = 0; i < report.stations.size() && i < ReportTextListLimit; ++i) {
        const StationRecord& station = report.stations[i];
        out += "  ";
        appendInt(out, station.position);
        out += " m " + station.name;
        // A text of one character or none is no time and is dropped here; the JSON form passes it
        // on unchanged.
        if (station.arrival.size() > 1) out += ", arrival " + station.arrival;
        if (station.departure.size() > 1) out += ", departure " + station.departure;
        if (station.wait != NotDrawn) {
            out += ", wait ";
            appendInt(out, station.wait);
        }
        if (station.jam != NotDrawn) {
            out += ", jam ";
            appendInt(out, station.jam);
        }
        if (station.starter != NotDrawn) {
            out += ", starter ";
            appendInt(out, station.starter);
        }
        out += "\n";
    }
    if (report.stations.size() > ReportTextListLimit) out += "  ...\n";

    // From here on each heading begins with the line break that ends the line before it, so a new
    // entry must follow the same pattern.
    out += "Track quality: ";
    if (report.randomizeTrackQuality)
        appendTally(out, report.accuracy);
    else
        out += "as written";
    out += "\nAdhesion: ";
    out += adhesionName(report.adhesionMode);
    if (report.adhesionMode != NoAdhesionEffectCode) {
        out += ", ";
        appendTally(out, report.adhesion);
    }
    out += "\nTilting train: ";
    if (report.tiltingTrain) {
        out += "on, ";
        appendInt(out, report.tiltedCurves);
        out += " curves with a new cant";
    } else {
        out += "off";
    }
    out += "\nTurnout markers: ";
    appendInt(out, static_cast<long long>(report.turnouts.size()));
    out += "\nSignal system: ";
    // The stored name counts only when customSignalSystem is set; otherwise it is ignored, here
    // and in the JSON.
    out += report.customSignalSystem ? report.signalSystemName : "VORN Default";
    out += report.customSignalSystem ? " (custom)\n" : "\n";
    return out;
}

// Writes one object on a single line, closed by a line break. The action, route, seed, randomized,
// switchesFound and signalSystem keys are there for every run; the rest need a randomized run.
std::string runReportJson(const RunReport& report) {
    std::string out = "{";
    Json json{out};
    json.text("action", report.action);
    json.text("route", report.route);
    json.number("seed", report.seed);
    json.flag("randomized", report.randomized);
    json.key("switchesFound");
    out += '[';
    for (std::size_t i = 0; i < report.switchesFound.size(); ++i) {
        const PathSwitchPoint& point = report.switchesFound[i];
        // Array elements get their commas from the index, since a Json counts only the members of
        // its own object.
        if (i > 0) out += ',';
        out += '{';
        Json item{out};
        item.number("position", point.position);
        item.number("fromRail", point.fromRail);
        item.number("toRail", point.toRail);
        out += '}';
    }
    out += ']';
    if (report.randomized) {
        json.number("pathChancePercent", report.pathChancePercent);
        json.key("paths");
        out += '[';
        for (std::size_t i = 0; i < report.decisions.size(); ++i) {
            const PathDecision& decision = report.decisions[i];
            if (i > 0) out += ',';
            out += '{';
            Json item{out};
            item.number("position", decision.position);
            item.number("fromRail", decision.fromRail);
            item.number("toRail", decision.toRail);
            // Derived from the two rails and not stored in the record, so it is false when the
            // train stayed.
            item.flag("switched", decision.toRail != decision.fromRail);
            item.key("offered");
            out += '[';
            // The first offered rail can have any number, so a flag and not the rail index decides
            // on the comma: 0x0006 gives [1,2].
            bool firstRail = true;
            for (int rail = 0; rail < 16; ++rail) {
                if ((decision.offered & (1u << rail)) == 0) continue;
                if (!firstRail) out += ',';
                firstRail = false;
                appendInt(out, rail);
            }
            out += ']';
            // The same item goes on after the array; it has already written keys, so the comma
            // comes by itself.
            item.flag("stayPossible", decision.stayPossible);
            out += '}';
        }
        out += ']';
        json.key("timetable");
        out += '{';
        Json timetable{out};
        timetable.number("mode", report.timetableMode);
        timetable.flag("eased", report.easeStrictness);
        timetable.time("firstTimeAsWritten", report.firstTimeAsWritten);
        timetable.time("firstTimeThisRun", report.firstTimeThisRun);
        out += '}';
        json.key("precedingTrains");
        out += '{';
        Json trains{out};
        trains.text("strength", strengthName(report.signallingEffect));
        trains.number("atSignals", static_cast<long long>(report.precedingTrains.size()));
        // Mirrors the summary, where one closing train is mentioned unless there is no signalling
        // effect.
        trains.number("closing", report.signallingEffect == NoSignallingEffectCode ? 0 : 1);
        out += '}';
        json.key("stations");
        out += '[';
        for (std::size_t i = 0; i < report.stations.size(); ++i) {
            const StationRecord& station = report.stations[i];
            if (i > 0) out += ',';
            out += '{';
            Json item{out};
            item.number("position", station.position);
            item.text("name", station.name);
            item.text("arrival", station.arrival);
            item.text("departure", station.departure);
            item.drawn("wait", station.wait);
            item.drawn("jam", station.jam);
            item.drawn("starter", station.starter);
            out += '}';
        }
        out += ']';
        json.key("trackQuality");
        out += '{';
        Json quality{out};
        quality.flag("randomized", report.randomizeTrackQuality);
        // The key must be written before the tally helper runs, as that adds only the braces and
        // their content.
        quality.key("written");
        appendTallyJson(out, report.accuracy);
        out += '}';
        json.key("adhesion");
        out += '{';
        Json adhesion{out};
        adhesion.number("mode", report.adhesionMode);
        adhesion.key("written");
        appendTallyJson(out, report.adhesion);
        out += '}';
        json.key("tilting");
        out += '{';
        Json tilting{out};
        tilting.flag("on", report.tiltingTrain);
        tilting.number("curvesChanged", report.tiltedCurves);
        out += '}';
        // Only the number of markers is given; their positions and sides stay in the report.
        json.number("turnoutMarkers", static_cast<long long>(report.turnouts.size()));
    }
    // Back on the outer object for runs of both sorts; its writer has remembered the earlier
    // members, so the comma is right whether or not the block above ran.
    json.key("signalSystem");
    out += '{';
    Json system{out};
    system.text("name", report.customSignalSystem ? report.signalSystemName : "VORN Default");
    system.flag("custom", report.customSignalSystem);
    out += '}';
    out += "}\n";
    return out;
}

}  // namespace zendrik
