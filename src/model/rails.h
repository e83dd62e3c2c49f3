// The rails of a route: rail 0 is the main rail the train runs on; rail commands place and move
// rails 1 to 15 beside it.
#pragma once

namespace zendrik {

// Rails 0..15 exist; commands naming other rails are kept but never followed.
inline constexpr int RailCount = 16;

}  // namespace zendrik
