// The installed signal systems: sub-folders of the working directory that hold a sigsys.txt.
#pragma once

#include <string>
#include <vector>

namespace zendrik {

struct AppContext;

// The names of the installed systems, for the Starting options dialog's list.
std::vector<std::string> fillSignalSystemList(const AppContext& context);
// The description of the system named by signalSystemName, converted for display (at most
// size - 1 characters).
std::string readSignalSystemInfo(const AppContext& context, std::size_t size);

}  // namespace zendrik
