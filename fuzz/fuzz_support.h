// Shared by the fuzz targets: a private working folder in memory-backed storage, created once per
// process, and a context that answers every question and records every message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/recording_user_interface.h"
#include "shell/app_context.h"

namespace zendrik::fuzzing {

// The folder the targets write their inputs into (removed at exit).
const std::string& workFolder();

// A context working in workFolder(), with the generator seeded and the messages kept short.
struct FuzzContext {
    FuzzContext();
    RecordingUserInterface ui;
    AppContext context;
};

// Reads option values from the front of the input, so one input explores several settings.
class InputSplitter {
  public:
    InputSplitter(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte() { return size_ > 0 ? (--size_, *data_++) : 0; }
    std::string_view rest() const { return {reinterpret_cast<const char*>(data_), size_}; }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
};

// Starting options from bytes of the input: every option can be reached.
void chooseOptions(StartOptions& options, InputSplitter& input);

}  // namespace zendrik::fuzzing
