// Generator of large, realistic routes for the benchmarks: the comma-separated dialect, the
// sectioned dialect and a .kvt template over the comma-separated dialect. A route has a route,
// train and structure section and then a long track of 25-metre blocks with stations and their
// times, signals and relays, curves and gradients, walls, dikes, poles and platforms, free
// objects (static trains among them), and side tracks that leave rail 0 and come back to it.
// The text depends only on the dialect, the target size and the seed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zendrik::bench {

enum class RouteDialect { Csv, Rw, Kvt };

// The file extension of a dialect, without the point: "csv", "rw" or "kvt".
std::string_view dialectExtension(RouteDialect dialect);

// A route of at least targetBytes bytes (it ends with the block that reaches the size), with CR
// LF line ends. The route includes the file named by IncludeFileName from its own folder.
std::string generateRoute(RouteDialect dialect, std::size_t targetBytes, std::uint32_t seed);

// The small file every generated route includes, and its text for the given dialect.
inline constexpr const char* IncludeFileName = "bench_objects.inc";
std::string generateIncludeFile(RouteDialect dialect);

// The folder name and sigsys.txt text of the signal system the benchmarks run with.
inline constexpr const char* BenchSignalSystemName = "Bench";
std::string benchSignalSystemText();

}  // namespace zendrik::bench
