// A UserInterface that stands before another one for the length of a run and reports an error
// that repeats (a failing command inside a loop of a template) once: the first box is passed on,
// every later box with the same message and detail is counted, and at the end of the run one
// notice says how many more times each came. Boxes that differ in their detail stay separate,
// since they name different things (two files that could not be read). Outside a run, or for
// questions and information boxes, everything is passed on as it comes.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/user_interface.h"

namespace zendrik {

// Different error boxes shown in one run; later new ones are only counted, so that a loop whose
// message names a changing value still cannot open a box per repetition.
inline constexpr std::size_t MaxDifferentErrorsPerRun = 100;

class RepeatFoldingUserInterface : public UserInterface {
  public:
    explicit RepeatFoldingUserInterface(UserInterface& shownOn) : inner_(shownOn) {}

    bool showError(std::string_view message, std::optional<std::string_view> detail) override;
    using UserInterface::showError;
    bool askYesNo(std::string_view caption, std::string_view text) override;
    void showInformation(std::string_view caption, std::string_view text) override;
    void showRepeatNotice(std::string_view text) override;

    // Runs nest; the counts are reported when the outermost ends.
    void beginRun() { ++runDepth_; }
    void endRun();

  private:
    struct ShownError {
        std::string message;
        long long repeats = 0;
    };
    void forgetLastShown() { lastShown_ = NoneShown; }
    std::string noticeText() const;

    static constexpr std::size_t NoneShown = static_cast<std::size_t>(-1);
    UserInterface& inner_;
    int runDepth_ = 0;
    std::vector<ShownError> shown_;
    std::unordered_map<std::string, std::size_t> indexByText_;
    std::size_t lastShown_ = NoneShown;
    long long notShown_ = 0;
};

// Folds repeated errors while it lives.
class RepeatFoldingScope {
  public:
    explicit RepeatFoldingScope(RepeatFoldingUserInterface& ui) : ui_(ui) { ui_.beginRun(); }
    ~RepeatFoldingScope() { ui_.endRun(); }
    RepeatFoldingScope(const RepeatFoldingScope&) = delete;
    RepeatFoldingScope& operator=(const RepeatFoldingScope&) = delete;

  private:
    RepeatFoldingUserInterface& ui_;
};

// "(repeated 1 more time)", "(repeated N more times)".
std::string repeatedText(long long repeats);

}  // namespace zendrik
