#include "signals/signal_catalogue.h"

namespace zendrik {

// No systems until the catalogue is built.
std::vector<std::string> fillSignalSystemList(const AppContext&) {
    return {};
}
std::string readSignalSystemInfo(const AppContext&, std::size_t) {
    return {};
}

}  // namespace zendrik
