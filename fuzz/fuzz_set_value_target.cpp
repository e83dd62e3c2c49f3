// Arbitrary --set FIELD=VALUE texts, as the command line hands them over, followed by the
// confirmation rules: no value may crash them or leave an option outside its range.
#include <cstdint>
#include <cstdlib>

#include "foundation/random_generator.h"
#include "model/settings.h"
#include "shell/start_options_rules.h"

using namespace zendrik;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    StartOptions options;
    for (;;) {
        const auto end = text.find('\n');
        const std::string_view assignment = text.substr(0, end);
        const auto equals = assignment.find('=');
        if (equals != std::string_view::npos)
            (void)assignStartOption(options, assignment.substr(0, equals),
                                    assignment.substr(equals + 1));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    RandomGenerator random;
    random.seed(1);
    confirmStartOptions(options, customTimeFieldText(options.customTime), random, ClockTime{});
    if (options.pathChancePercent < 0 || options.pathChancePercent > 100) std::abort();
    if (options.signalSystemName.size() > SignalSystemNameMaxLength) std::abort();
    return 0;
}
