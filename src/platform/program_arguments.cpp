#include "platform/program_arguments.h"

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>

#include "platform/win32_paths.h"
#endif

namespace zendrik {

std::vector<std::string> programArguments(int argc, char** argv) {
#ifdef _WIN32
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide != nullptr) {
        std::vector<std::string> arguments;
        arguments.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) arguments.push_back(narrowPath(wide[i]));
        LocalFree(wide);
        // Without a command line of its own (an unusual start) the narrow arguments serve.
        if (count == argc) return arguments;
    }
#endif
    return std::vector<std::string>(argv, argv + argc);
}

}  // namespace zendrik
