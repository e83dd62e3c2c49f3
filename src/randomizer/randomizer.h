// randomizeRoute: walks the command listing qel.tmp, applies the starting options and writes the
// temporary route file at outputCsvPath in the comma-separated dialect.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "model/settings.h"
#include "model/signal_system_definition.h"
#include "platform/user_interface.h"
#include "preprocessor/template_environment.h"

namespace zendrik {

struct RandomizerState;
struct RunReport;

// What the randomizer reads besides the listing: the starting options, the loaded custom signal
// system (empty texts when none is in use) and the template environment its snippets are
// expanded in (named tables, the program's generator, the user interface, the selected train).
struct RandomizerInput {
    const StartOptions& options;
    const SignalSystemDefinition& signalSystem;
    TemplateEnvironment& templates;
    // Where the run's decisions are recorded, when someone asks for them; recording changes
    // nothing that is written and draws nothing.
    RunReport* report = nullptr;
};

/// Reads the listing at listingPath and writes the temporary route at outputPath. True when the
/// route was written; a listing that cannot be read or a route that cannot be written is
/// reported through the input's user interface and gives false.
[[nodiscard]] bool randomizeRoute(const RandomizerInput& input, const std::string& listingPath,
                                  const std::string& outputPath, ProgressSink* progress);
// The same with the listing's text in hand (as read from the listing file), which others may go
// on reading meanwhile: it is not changed. When given, beforeWriting is asked after the walk,
// before anything happens to the output: false drops the route (the output is deleted, nothing
// is reported) and gives false.
[[nodiscard]] bool randomizeListingText(const RandomizerInput& input,
                                        std::shared_ptr<const std::string> listingText,
                                        const std::string& outputPath, ProgressSink* progress,
                                        const std::function<bool()>& beforeWriting = {});
/// Makes the same decisions as randomizeListingText (the same draws, in the same order) and
/// records them in the input's report, without writing the temporary route: what the track
/// plan of a run is drawn from.
void decideRoute(const RandomizerInput& input, std::string listingText, ProgressSink* progress);
// The walk itself: every line of the state's listing through its handler into outputBuffer, then
// the closing commands. randomizeRoute runs it between loading the listing and saving the route.
void randomizeListing(RandomizerState& state, ProgressSink* progress);

}  // namespace zendrik
