// What the route list area and the train list area say when they have nothing to show because
// of the configuration: no folder set (a first start without qel10.cfg) or a folder that does not
// exist.
#pragma once

#include <string>

namespace zendrik {

struct AppContext;

struct ListHint {
    std::string text;  // empty when the list can show the folder
    // The hint offers to open the Configure dialog.
    bool offersConfigure = false;
};
using RouteListHint = ListHint;

// "No route folder set: open Menu › Configure" when the route folder is empty or no qel10.cfg
// names one; "Folder not found: PATH" when the browsed folder does not exist.
ListHint routeListHint(const AppContext& context);
// The same for the train folder: "No train folder set: open Menu › Configure" or "Folder not
// found: PATH".
ListHint trainListHint(const AppContext& context);

}  // namespace zendrik
