/*
 * Passes boxes on to another user interface but, during a run, shows each different error only
 * once and counts its repeats. showError finds an earlier error by its full box text through
 * indexByText_, which holds its position in shown_. When the outermost run ends, endRun turns the
 * counts into a single notice and clears them for the next run.
 */
#include "platform/repeat_folding_user_interface.h"

namespace zendrik {

std::string repeatedText(long long repeats) {
    return "(repeated " + std::to_string(repeats) + (repeats == 1 ? " more time)" : " more times)");
}

bool RepeatFoldingUserInterface::showError(std::string_view message,
                                           std::optional<std::string_view> detail) {
    if (runDepth_ == 0) return inner_.showError(message, detail);
    std::string text = errorBoxText(message, detail);
    // Looked up before the limit is tested, so errors already shown are still counted one by one
    // when the list is full.
    if (const auto known = indexByText_.find(text); known != indexByText_.end()) {
        ++shown_[known->second].repeats;
        return true;
    }
    if (shown_.size() >= MaxDifferentErrorsPerRun) {
        // The text is not kept, so the same unshown error coming twice counts as two.
        ++notShown_;
        return true;
    }
    // The size before the push is the index of the new entry. Both containers must grow together,
    // or the indexes would point at the wrong error.
    indexByText_.emplace(std::move(text), shown_.size());
    shown_.push_back({std::string(message), 0});
    const bool closed = inner_.showError(message, detail);
    lastShown_ = shown_.size() - 1;
    return closed;
}

bool RepeatFoldingUserInterface::askYesNo(std::string_view caption, std::string_view text) {
    forgetLastShown();
    return inner_.askYesNo(caption, text);
}

void RepeatFoldingUserInterface::showInformation(std::string_view caption, std::string_view text) {
    forgetLastShown();
    inner_.showInformation(caption, text);
}

void RepeatFoldingUserInterface::showRepeatNotice(std::string_view text) {
    forgetLastShown();
    inner_.showRepeatNotice(text);
}

std::string RepeatFoldingUserInterface::noticeText() const {
    std::string text;
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        const ShownError& error = shown_[i];
        // An error seen once has had its box and needs no line. One seen three times has repeats 2
        // and gives "(repeated 2 more times)".
        if (error.repeats == 0) continue;
        if (!text.empty()) text += '\n';
        // Right after its own box the count needs no name; otherwise it says which message.
        if (i != lastShown_) text += "\"" + error.message + "\" ";
        text += repeatedText(error.repeats);
    }
    if (notShown_ > 0) {
        if (!text.empty()) text += '\n';
        text += "(" + std::to_string(notShown_) + " more errors not shown)";
    }
    return text;
}

void RepeatFoldingUserInterface::endRun() {
    // Runs can be nested, and only the end of the outermost one reports. A call without an open
    // run does nothing.
    if (runDepth_ == 0 || --runDepth_ > 0) return;
    // Built first because it reads the counts and lastShown_, which are cleared next; the notice
    // is shown last, when the state is already fresh.
    const std::string notice = noticeText();
    shown_.clear();
    indexByText_.clear();
    notShown_ = 0;
    forgetLastShown();
    if (!notice.empty()) inner_.showRepeatNotice(notice);
}

}  // namespace zendrik
