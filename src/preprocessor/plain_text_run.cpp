#include "preprocessor/plain_text_run.h"

namespace zendrik {

std::size_t PlainRunStops::findEnd(std::string_view text, std::size_t from) const {
    const std::size_t size = text.size();
    std::size_t i = from;
    while (i < size && kinds_[static_cast<unsigned char>(text[i])] != Stop) ++i;
    return i;
}

std::size_t PlainRunStops::copy(std::string_view text, std::size_t from, TextBuffer& output) const {
    const std::size_t size = text.size();
    std::size_t pieceStart = from;
    std::size_t i = from;
    while (i < size) {
        const Kind kind = kinds_[static_cast<unsigned char>(text[i])];
        if (kind == Plain) {
            ++i;
            continue;
        }
        if (kind == Stop) break;
        // A line end or tab: the text before it goes in one piece (putText appends a piece free
        // of them whole), the character itself through putChar, which drops it after CR LF.
        if (i > pieceStart) output.putText(text.substr(pieceStart, i - pieceStart));
        output.putChar(text[i]);
        pieceStart = ++i;
    }
    if (i > pieceStart) output.putText(text.substr(pieceStart, i - pieceStart));
    return i;
}

void reportRunProgress(ProgressReporter& progress, std::int64_t first, std::int64_t last,
                       std::int64_t length) {
    if (length <= 0) return;
    std::int64_t position = first;
    while (position <= last) {
        const std::int64_t value = position * 100 / length;
        progress.report(static_cast<int>(value));
        // The first position whose value is greater: position * 100 >= (value + 1) * length.
        position = ((value + 1) * length + 99) / 100;
    }
}

}  // namespace zendrik
