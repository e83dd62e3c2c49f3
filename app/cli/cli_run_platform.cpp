#include "cli_run_platform.h"

#include <cstdio>

#include "platform/process.h"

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

bool CliRunPlatform::startProgram(const std::vector<std::string>& arguments) {
    return startDetached(arguments);
}

bool CliRunPlatform::confirmNoTrack(const std::string& warning, bool) {
    std::fprintf(stderr, "%s\n", warning.c_str());
    return true;
}

}  // namespace zendrik
