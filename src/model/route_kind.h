// RouteKind: what a selected route file is, from its extension.
#pragma once

#include <cstdint>

namespace zendrik {

// None when no valid route file is selected; Rw the sectioned dialect (.rw), Csv the
// comma-separated dialect (.csv), Kvt a route template (.kvt).
enum class RouteKind : std::uint8_t { None = 0, Rw = 1, Csv = 2, Kvt = 3 };

}  // namespace zendrik
