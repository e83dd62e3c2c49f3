/*
 * Gives the run sequence a terminal or a silent progress sink and sends its status lines and
 * warnings to standard error, so they do not mix with standard output.
 */
#include "cli_run_platform.h"

#include <cstdio>

namespace zendrik {

namespace {

class SilentProgress : public ProgressSink {
  public:
    void setRange(int, int) override {}
    void setPosition(int) override {}
};

}  // namespace

std::unique_ptr<ProgressSink> CliRunPlatform::createProgress() {
    if (progressLine_ != nullptr) return std::make_unique<TerminalProgress>(*progressLine_);
    return std::make_unique<SilentProgress>();
}

void CliRunPlatform::showStatus(std::string_view text) {
    // A string_view need not end in a zero byte, so its length goes along.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

bool CliRunPlatform::confirmNoTrack(const std::string& warning, bool) {
    std::fprintf(stderr, "%s\n", warning.c_str());
    return true;
}

}  // namespace zendrik
