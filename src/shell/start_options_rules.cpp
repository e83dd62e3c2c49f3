/*
 * Checks and stores single options given as text, and turns a filled set of options into the
 * values a run uses. assignStartOption finds the field in a table, picks the way to read its value
 * and writes it only once the text has been accepted. confirmStartOptions comes after the fields
 * are set, because the start time depends on the timetable mode and the custom system flag on the
 * name. Time and random generator are handed in by the caller, so the rules themselves do not read
 * the system clock; localClockTime does that.
 */
#include "shell/start_options_rules.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "foundation/random_generator.h"
#include "foundation/string_helpers.h"
#include "model/settings.h"
#include "shell/option_words.h"

namespace zendrik {

namespace {

constexpr int MinutesPerDay = 1440;
constexpr int RealTimeLeadSeconds = 60;
constexpr int RealTimeSecondStep = 30;

struct IntField {
    const char* name;
    int StartOptions::*member;
};

// Serves both the lookup and the list of known names, so a new entry is accepted and named in the
// error text at once.
constexpr IntField IntFields[] = {
    {"developerMode", &StartOptions::developerMode},
    {"randomizeTrackQuality", &StartOptions::randomizeTrackQuality},
    {"randomizeStationWait", &StartOptions::randomizeStationWait},
    {"randomizeStationJam", &StartOptions::randomizeStationJam},
    {"randomizeStarterAspect", &StartOptions::randomizeStarterAspect},
    {"tiltingTrain", &StartOptions::tiltingTrain},
    {"signallingEffect", &StartOptions::signallingEffect},
    {"adhesionMode", &StartOptions::adhesionMode},
    {"alternativePathMode", &StartOptions::alternativePathMode},
    {"timetableMode", &StartOptions::timetableMode},
    {"showRouteErrors", &StartOptions::showRouteErrors},
    {"pathChancePercent", &StartOptions::pathChancePercent},
    {"signalDistances", &StartOptions::signalDistances},
    {"customTime", &StartOptions::customTime},
    {"easeStrictness", &StartOptions::easeStrictness},
};
constexpr const char* SignalSystemNameField = "signalSystemName";

// A whole decimal integer that fits 32 bits.
bool parseWholeInt(std::string_view text, int& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    // Refuses an empty text and a sign with nothing after it.
    if (i == text.size()) return false;
    long long number = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        number = number * 10 + (text[i] - '0');
        // Stops long before long long could overflow, yet lets 2147483648 through, because with a
        // minus sign it is the smallest int. The check after the sign is applied refuses it when
        // positive.
        if (number > (1LL << 31)) return false;
    }
    if (negative) number = -number;
    if (number > INT32_MAX || number < INT32_MIN) return false;
    value = static_cast<int>(number);
    return true;
}

// A time of day H.MM or H.MMSS as the dialog's field reads it: hours 0 to 23, a point, then up
// to four digits of minutes and seconds (missing digits are zeros), each below 60.
bool isClockText(std::string_view text) {
    const auto point = text.find('.');
    // A missing point is refused here too, since npos is greater than 2. This also keeps the
    // subtraction from being reached with npos.
    if (point == 0 || point > 2 || text.size() - point - 1 > 4) return false;
    std::string digits(text.substr(point + 1));
    // Zeros are added on the right, so "16.3" is checked as 16 hours, 30 minutes and 0 seconds,
    // and "16." as the full hour.
    digits.resize(4, '0');
    // The digits are checked before std::stoi, which would accept a sign and throws on text that
    // does not start with a number.
    for (char c : std::string(text.substr(0, point)) + digits)
        if (c < '0' || c > '9') return false;
    const int hours = std::stoi(std::string(text.substr(0, point)));
    return hours < 24 && std::stoi(digits.substr(0, 2)) < 60 && std::stoi(digits.substr(2)) < 60;
}

}  // namespace

std::string assignStartOption(StartOptions& options, std::string_view field,
                              std::string_view value) {
    if (field == SignalSystemNameField) {
        // A name that is too long is refused, not cut, and the old one stays.
        if (value.size() > SignalSystemNameMaxLength)
            return formatText("a signal system name has at most %zu characters",
                              SignalSystemNameMaxLength);
        options.signalSystemName = std::string(value);
        return {};
    }
    for (const IntField& candidate : IntFields) {
        if (field != candidate.name) continue;
        int number = 0;
        // A field that has worded values is read through them alone; the number parsing below is
        // for the remaining fields.
        if (const WordedOption* worded = findWordedOption(field)) {
            const std::optional<int> named = optionValueOf(*worded, value);
            if (!named)
                return formatText("%s takes %s, not \"%.*s\"", candidate.name,
                                  validOptionValues(*worded).c_str(),
                                  static_cast<int>(value.size()), value.data());
            number = *named;
        } else if (candidate.member == &StartOptions::customTime &&
                   value.find('.') != std::string_view::npos) {
            // The point tells the two forms of customTime apart: "16.30" is checked as a time of
            // day, while "59400", the same moment in seconds after midnight, goes to
            // parseWholeInt.
            if (!isClockText(value))
                return formatText(
                    "customTime takes seconds after midnight or a time H.MM such "
                    "as 16.30, not \"%.*s\"",
                    static_cast<int>(value.size()), value.data());
            number = hhmmssToSeconds(value);
        } else if (!parseWholeInt(value, number)) {
            return formatText("%s needs a whole number, not \"%.*s\"", candidate.name,
                              static_cast<int>(value.size()), value.data());
        }
        // Reached only with an accepted value, so a refused text leaves the option unchanged.
        // Ranges are not part of parseWholeInt; the path chance is brought into its range by
        // confirmStartOptions.
        options.*candidate.member = number;
        return {};
    }
    return formatText("unknown starting option \"%.*s\" (known: %s)",
                      static_cast<int>(field.size()), field.data(),
                      startOptionFieldNames().c_str());
}

std::string startOptionFieldNames() {
    std::string names;
    for (const IntField& field : IntFields) {
        // Each name here is followed by a separator because the signal system field still comes
        // after the loop.
        names += field.name;
        names += ", ";
    }
    names += SignalSystemNameField;
    return names;
}

ClockTime localClockTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    // Both calls fill the caller's own structure instead of a shared one, but they take their
    // arguments in opposite order.
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return {local.tm_hour, local.tm_min, local.tm_sec};
}

long long clampPathChance(long long percent) {
    return std::clamp<long long>(percent, PathChanceMin, PathChanceMax);
}

std::string customTimeFieldText(int seconds) {
    std::string text = formatTimeOfDay(seconds);
    // The cut counts characters, not digits: "16.3045" becomes "16.30", but "9.3045" becomes
    // "9.304" and keeps the tens of the seconds.
    if (text.size() > CustomTimeTextLength) text.resize(CustomTimeTextLength);
    return text;
}

int realTimeStart(const ClockTime& now) {
    // The integer division drops the seconds to a half minute before the lead is added: 10:15:47
    // gives 36000 + 900 + 30 + 60 = 36990, which is 10:16:30. Late in the evening the result
    // passes 86400: 23:59:40 gives 86430.
    return now.hour * 3600 + now.minute * 60 +
           (now.second / RealTimeSecondStep) * RealTimeSecondStep + RealTimeLeadSeconds;
}

void applyTimetableChoice(StartOptions& options, std::string_view customTimeText,
                          RandomGenerator& random, const ClockTime& now) {
    switch (options.timetableMode) {
        case CustomTimetable:
            options.customTime = hhmmssToSeconds(
                customTimeText.substr(0, std::min(customTimeText.size(), CustomTimeTextLength)));
            break;
        case RealTimeTimetable:
            options.customTime = realTimeStart(now);
            break;
        case RandomTimetable:
            // The draw is in minutes and is scaled to seconds, so the start falls on a whole
            // minute. The other modes draw nothing and leave the generator's sequence where it
            // was.
            options.customTime = random.choose(MinutesPerDay) * 60;
            break;
        default:
            break;
    }
}

bool isCustomSignalSystemName(std::string_view name) {
    if (name.empty()) return false;
    const std::string_view standard = DefaultSignalSystemName;
    // Different lengths settle the answer, and equal ones let the loop use one index for both
    // names.
    if (name.size() != standard.size()) return true;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (lowerAscii(name[i]) != lowerAscii(standard[i])) return true;
    return false;
}

void confirmStartOptions(StartOptions& options, std::string_view customTimeText,
                         RandomGenerator& random, const ClockTime& now) {
    options.pathChancePercent = static_cast<int>(clampPathChance(options.pathChancePercent));
    applyTimetableChoice(options, customTimeText, random, now);
    // Set anew at each confirmation, so going back to the simulator's own system, or to an empty
    // name, clears the flag.
    options.customSignalSystem = isCustomSignalSystemName(options.signalSystemName);
}

}  // namespace zendrik
