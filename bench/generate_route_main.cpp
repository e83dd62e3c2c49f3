// zendrik-routegen: writes one generated benchmark route and the file it includes.
//   zendrik-routegen csv|rw|kvt SIZE_KIB SEED OUT_FILE
// The include file is written beside OUT_FILE; with a signal system folder named, its sigsys.txt
// too: zendrik-routegen --signal-system FOLDER.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "route_generator.h"

namespace {

int usage() {
    std::fputs(
        "usage: zendrik-routegen csv|rw|kvt SIZE_KIB SEED OUT_FILE\n"
        "       zendrik-routegen --signal-system FOLDER\n",
        stderr);
    // 2 marks a wrong command line; a failed write ends with 1.
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zendrik;
    using namespace zendrik::bench;
    if (argc == 3 && std::string_view(argv[1]) == "--signal-system") {
        const std::string folder = joinPath(argv[2], BenchSignalSystemName);
        std::filesystem::create_directories(folder);
        return writeWholeFile(joinPath(folder, "sigsys.txt"), benchSignalSystemText()) ? 0 : 1;
    }
    if (argc != 5) return usage();
    const std::string_view kind = argv[1];
    RouteDialect dialect = RouteDialect::Csv;
    if (kind == "rw")
        dialect = RouteDialect::Rw;
    else if (kind == "kvt")
        dialect = RouteDialect::Kvt;
    else if (kind != "csv")
        return usage();
    // Parsing stops at the first character that is no digit: "64k" counts as 64, while text
    // without a leading number gives 0 and is refused below.
    const long kib = std::strtol(argv[2], nullptr, 10);
    const unsigned long seed = std::strtoul(argv[3], nullptr, 10);
    if (kib <= 0) return usage();
    const std::filesystem::path out = argv[4];
    // A bare file name has no parent path, so there is no folder to create.
    if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path());
    // The size is a lower bound in bytes: 64 asks for at least 65536, as the writer stops only
    // after reaching it.
    const std::string route = generateRoute(dialect, static_cast<std::size_t>(kib) * 1024,
                                            static_cast<std::uint32_t>(seed));
    // The include file is written only after the route has succeeded. For a bare file name the
    // parent path is empty, so both files land in the current folder.
    const bool written = writeWholeFile(out.string(), route) &&
                         writeWholeFile((out.parent_path() / IncludeFileName).string(),
                                        generateIncludeFile(dialect));
    return written ? 0 : 1;
}
