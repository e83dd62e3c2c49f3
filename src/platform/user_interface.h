// The services through which the pipeline talks to the person using it: the error box, the Yes/No
// question, an information box and the progress bar. The desktop program shows them as dialogs,
// the command-line program on the terminal, and the tests record them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zendrik {

// A progress bar with a range and a position. Stages send a position only when it changes.
class ProgressSink {
  public:
    virtual ~ProgressSink() = default;
    virtual void setRange(int low, int high) = 0;
    virtual void setPosition(int position) = 0;
    // Names the stage whose positions follow ("Reading the route"); a bar may ignore it.
    virtual void beginStage(std::string_view /*name*/) {}
};

// Names the stage on a sink that may be null.
inline void beginStage(ProgressSink* sink, std::string_view name) {
    if (sink != nullptr) sink->beginStage(name);
}

// Forwards positions to a sink, dropping repeats; a null sink swallows everything.
class ProgressReporter {
  public:
    explicit ProgressReporter(ProgressSink* sink) : sink_(sink) {}
    // Whether anything is shown: without a sink the positions need not be worked out.
    bool reporting() const { return sink_ != nullptr; }
    void report(int position) {
        if (sink_ != nullptr && position != last_) {
            last_ = position;
            sink_->setPosition(position);
        }
    }

  private:
    ProgressSink* sink_;
    int last_ = -1;
};

class UserInterface {
  public:
    virtual ~UserInterface() = default;
    // The error box, caption "Error"; with a detail the text is "%s\n\n%s". Returns true once the
    // box was closed, which callers use as their stop flag.
    virtual bool showError(std::string_view message, std::optional<std::string_view> detail) = 0;
    bool showError(std::string_view message) { return showError(message, std::nullopt); }
    // A Yes/No question; true for Yes.
    virtual bool askYesNo(std::string_view caption, std::string_view text) = 0;
    // An information box with an OK button.
    virtual void showInformation(std::string_view caption, std::string_view text) = 0;
    // How many more times errors already shown came in a run ("(repeated 2999 more times)"); an
    // information box captioned "Error" unless the front end shows it its own way.
    virtual void showRepeatNotice(std::string_view text) { showInformation("Error", text); }
};

// The text of the error box: the message alone, or message and detail with a blank line between.
std::string errorBoxText(std::string_view message, std::optional<std::string_view> detail);

}  // namespace zendrik
