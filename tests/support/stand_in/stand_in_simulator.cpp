// A stand-in for the simulator and for the runtimes that start it, installed by the tests under
// their executable names. When started it records its own file name, then each argument, then
// "route found" when an argument ending in ".csv" names an existing file (seen from its working
// folder), then "in " and its working folder, one per line. The record goes to the file named by
// the environment variable ZENDRIK_STAND_IN_RECORD, or, when that is not set, to
// "simulator-record.txt" in the folder above the program's own. The record appears whole: it is
// written aside, then renamed.
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/program_arguments.h"

namespace {

constexpr std::string_view RecordName = "simulator-record.txt";
constexpr std::string_view RouteSuffix = ".csv";

std::string_view fileNamePart(std::string_view path) {
    const auto cut = path.find_last_of("\\/");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

bool namesARoute(const std::string& argument) {
    return argument.size() >= RouteSuffix.size() &&
           std::string_view(argument).substr(argument.size() - RouteSuffix.size()) == RouteSuffix &&
           zendrik::fileExists(argument);
}

// The program is always started by its full name, so the name holds its folder.
std::string recordPath(const std::string& program) {
    const char* named = std::getenv("ZENDRIK_STAND_IN_RECORD");
    if (named != nullptr && *named != '\0') return named;
    return zendrik::joinPath(zendrik::parentFolder(zendrik::parentFolder(program)), RecordName);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments = zendrik::programArguments(argc, argv);
    if (arguments.empty()) return 1;
    const std::string& program = arguments[0];

    std::string text(fileNamePart(program));
    text += '\n';
    bool routeFound = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        text += arguments[i];
        text += '\n';
        routeFound = routeFound || namesARoute(arguments[i]);
    }
    if (routeFound) text += "route found\n";
    text += "in " + zendrik::currentDirectory() + "\n";
    const std::string record = recordPath(program);
    const std::string part = record + ".part";
    if (!zendrik::writeWholeFile(part, text) || !zendrik::renameFile(part, record)) return 1;
    return 0;
}
