// What the route list area says when it has nothing to show because of the configuration: no
// route folder set (a first start without qel10.cfg) or a route folder that does not exist.
#pragma once

#include <string>

namespace zendrik {

struct AppContext;

struct RouteListHint {
    std::string text;  // empty when the list can show the folder
    // The hint offers to open the Configure dialog.
    bool offersConfigure = false;
};

// "No route folder set: open Menu › Configure" when the route folder is empty or no qel10.cfg
// names one; "Folder not found: PATH" when the browsed folder does not exist.
RouteListHint routeListHint(const AppContext& context);

}  // namespace zendrik
