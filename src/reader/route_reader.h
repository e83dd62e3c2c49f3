// readRoute: turns a route file of any kind into the command listing qel.tmp in the working
// directory.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "foundation/text_buffer.h"
#include "model/route_kind.h"
#include "platform/atomic_file.h"
#include "platform/user_interface.h"
#include "reader/pieced_walk.h"

namespace zendrik {

struct TemplateEnvironment;

// What one reading of a route needs besides the template environment.
struct RouteReading {
    std::string routePath;
    RouteKind kind = RouteKind::None;
    // Report positions that go backwards.
    bool showRouteErrors = false;
    // Where the command listing (qel.tmp) is saved.
    std::string listingPath;
    // When set, receives the listing's text once it is saved, so that the next stage of the run
    // need not read the file back.
    std::string* savedListing = nullptr;
    // When set, is made true when the reading stopped at a size bound (a template loop that never
    // breaks, a listing beyond ListingBound...), which was reported; no listing is saved then.
    bool* stoppedAtBound = nullptr;
    // When set (with savedListing), the listing is not saved here: this receives a background
    // writer for qel.tmp, to which the caller hands the listing when it suits it (a copy, as the
    // next stage changes its text) and whose commit() then tells whether qel.tmp was saved. Its
    // temporary file is made before readRoute returns, so a folder that cannot take the listing
    // still fails the reading at once.
    std::unique_ptr<AtomicFileWriter>* listingInBackground = nullptr;
};

/// Reads the route file, expands it (includes and macros; for templates the template stage),
/// lists its commands, analyses the track layout and saves the listing. False when the route
/// file cannot be loaded, the reading stopped at a size bound or the listing cannot be saved;
/// errors of the template language are
/// reported through env.ui and do not stop the reading.
[[nodiscard]] bool readRoute(TemplateEnvironment& env, const RouteReading& reading,
                             ProgressSink* progress);

// The walk of readRoute over an expanded route text: every command recognised becomes a line of
// the returned raw listing (before the track layout pass). The kind decides the preamble of the
// sectioned dialect and whether a comma ends a comment. The listing is written into storage when
// that has the room a listing may need (memory a stage before used and gave up), else into
// fresh memory. Long texts are walked in pieces on several threads (walkSplitFor), unless
// `split` says how; the listing is the same either way.
TextBuffer listRouteCommands(TextBuffer& routeText, RouteKind kind, ProgressSink* progress,
                             std::string storage = {},
                             std::optional<WalkSplit> split = std::nullopt);

}  // namespace zendrik
