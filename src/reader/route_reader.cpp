#include "reader/route_reader.h"

namespace zendrik {

// Reads nothing until the reader is built.
bool readRoute(AppContext&, const std::string&, ProgressSink*) {
    return false;
}

}  // namespace zendrik
