#include "shell/config_file.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "foundation/string_helpers.h"
#include "model/settings.h"
#include "platform/files.h"
#include "shell/app_context.h"

namespace zendrik {

AppConfig builtInAppConfig() {
#ifdef _WIN32
    return {"c:\\program files\\vorn", "c:\\program files\\vorn\\railway\\route",
            "c:\\program files\\vorn\\train", ""};
#else
    const char* home = std::getenv("HOME");
    const std::string simulator = joinPath(home != nullptr && *home != '\0' ? home : ".", "vorn");
    return {simulator, joinPath(simulator, "railway/route"), joinPath(simulator, "train"), ""};
#endif
}

namespace {

constexpr std::size_t SavedOptionCount = 15;
constexpr std::size_t NoLimit = std::numeric_limits<std::size_t>::max();

// Reads the text a line at a time and numbers one by one, like formatted file input does.
class ConfigReader {
  public:
    explicit ConfigReader(std::string_view text) : text_(text) {}

    bool atEnd() const { return at_ >= text_.size(); }

    // Up to maxLength characters, stopping after a line feed (which is kept).
    std::string readLine(std::size_t maxLength) {
        std::string line;
        while (!atEnd() && line.size() < maxLength) {
            const char c = text_[at_++];
            line.push_back(c);
            if (c == '\n') break;
        }
        return line;
    }

    // A decimal integer after any white space; false (position on the text that is no number)
    // when none follows. Values beyond 32 bits saturate.
    bool readInt(int& value) {
        skipSpace();
        std::size_t i = at_;
        bool negative = false;
        if (i < text_.size() && (text_[i] == '+' || text_[i] == '-')) negative = text_[i++] == '-';
        if (i >= text_.size() || text_[i] < '0' || text_[i] > '9') return false;
        long long number = 0;
        for (; i < text_.size() && text_[i] >= '0' && text_[i] <= '9'; ++i) {
            if (number < (1LL << 32)) number = number * 10 + (text_[i] - '0');
        }
        if (negative) number = -number;
        number = std::min<long long>(std::max<long long>(number, INT32_MIN), INT32_MAX);
        value = static_cast<int>(number);
        at_ = i;
        return true;
    }

    void skipSpace() {
        while (!atEnd() && isSpace(text_[at_])) ++at_;
    }

  private:
    static bool isSpace(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// A folder as stored: without its line end and without one trailing backslash, at most
// PathMaxLength characters. The whole line is taken, so an over-long folder cannot spill into the
// next line's value. A line with nothing in it (or no line at all) gives the built-in folder,
// since an empty folder would put the temporary route at the root of the disk.
std::string folderFromLine(std::string line, const std::string& builtIn) {
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (!line.empty() && line.back() == '\\') line.pop_back();
    if (line.size() > PathMaxLength) line.resize(PathMaxLength);
    return line.empty() ? builtIn : line;
}

// The saved options in the order of lines 4, 5 and 6.
std::array<int*, SavedOptionCount> savedOptionFields(StartOptions& o) {
    return {&o.developerMode,          &o.randomizeTrackQuality,
            &o.randomizeStationWait,   &o.randomizeStationJam,
            &o.randomizeStarterAspect, &o.tiltingTrain,
            &o.signallingEffect,       &o.adhesionMode,
            &o.alternativePathMode,    &o.pathChancePercent,
            &o.timetableMode,          &o.showRouteErrors,
            &o.signalDistances,        &o.customTime,
            &o.easeStrictness};
}

// Text mode: a CR LF pair counts as one line end, as the file is read on the platform that
// wrote it.
std::string withPlainLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out.push_back(text[i]);
    }
    return out;
}

void deriveShellPaths(Settings& settings) {
    settings.shell.browseFolder = settings.config.routeFolder;
    settings.shell.outputCsvPath = joinPath(settings.config.routeFolder, "qeltemp.csv");
}

}  // namespace

void initShellState(Settings& settings) {
    settings.resetToDefaults();
}

void parseConfigText(std::string_view rawText, Settings& settings) {
    const std::string text = withPlainLineEnds(rawText);
    ConfigReader reader(text);
    const AppConfig builtIn = builtInAppConfig();
    AppConfig& config = settings.config;
    config.simulatorFolder = folderFromLine(reader.readLine(NoLimit), builtIn.simulatorFolder);
    config.routeFolder = folderFromLine(reader.readLine(NoLimit), builtIn.routeFolder);
    config.trainFolder = folderFromLine(reader.readLine(NoLimit), builtIn.trainFolder);

    bool allNumbers = true;
    for (int* field : savedOptionFields(settings.options)) {
        if (!reader.readInt(*field)) {
            allNumbers = false;
            break;
        }
    }
    if (allNumbers) reader.skipSpace();

    if (!reader.atEnd()) {
        std::string name = reader.readLine(SignalSystemNameMaxLength);
        // A hand-edited file usually ends its last line; that line end is no part of the name.
        if (!name.empty() && name.back() == '\n') name.pop_back();
        settings.options.signalSystemName = std::move(name);
    }
}

void readConfig(AppContext& context) {
    Settings& settings = context.settings;
    std::string text;
    if (readWholeFile(context.workPath(ConfigFileName), text)) {
        parseConfigText(text, settings);
    } else {
        // The launcher is no part of qel10.cfg, so its absence says nothing about it.
        std::string launcher = std::move(settings.config.simulatorLauncher);
        settings.config = builtInAppConfig();
        settings.config.simulatorLauncher = std::move(launcher);
    }
    deriveShellPaths(settings);
}

std::string formatConfigText(const Settings& settings) {
    const StartOptions& o = settings.options;
    std::string text;
    text += settings.config.simulatorFolder + "\n";
    text += settings.config.routeFolder + "\n";
    text += settings.config.trainFolder + "\n";
    text += formatText("%d %d %d %d %d %d\n", o.developerMode, o.randomizeTrackQuality,
                       o.randomizeStationWait, o.randomizeStationJam, o.randomizeStarterAspect,
                       o.tiltingTrain);
    text += formatText("%d %d %d %d %d\n", o.signallingEffect, o.adhesionMode,
                       o.alternativePathMode, o.pathChancePercent, o.timetableMode);
    text += formatText("%d %d %d %d\n", o.showRouteErrors, o.signalDistances, o.customTime,
                       o.easeStrictness);
    text += o.signalSystemName;
    return text;
}

bool writeConfig(const AppContext& context) {
    return writeWholeFile(context.workPath(ConfigFileName), formatConfigText(context.settings));
}

}  // namespace zendrik
