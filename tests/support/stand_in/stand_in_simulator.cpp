// A stand-in for the simulator, installed by the tests under the simulator's executable names.
// When started it records its own file name, then each argument, then "route found" when its
// first argument names an existing file, one per line, in "simulator-record.txt" in the folder
// above its own. The record appears whole: it is written aside, then renamed.
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/program_arguments.h"

namespace {

constexpr std::string_view RecordName = "simulator-record.txt";

std::string_view fileNamePart(std::string_view path) {
    const auto cut = path.find_last_of("\\/");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments = zendrik::programArguments(argc, argv);
    if (arguments.empty()) return 1;
    // The program is always started by its full name, so the name holds its folder.
    const std::string& program = arguments[0];
    const std::string folder = zendrik::parentFolder(program);
    const std::string record = zendrik::joinPath(zendrik::parentFolder(folder), RecordName);

    std::string text(fileNamePart(program));
    text += '\n';
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        text += arguments[i];
        text += '\n';
    }
    if (arguments.size() > 1 && zendrik::fileExists(arguments[1])) text += "route found\n";
    const std::string part = record + ".part";
    if (!zendrik::writeWholeFile(part, text) || !zendrik::renameFile(part, record)) return 1;
    return 0;
}
