#include "randomizer/route_text.h"

#include <algorithm>

#include "platform/files.h"

namespace zendrik {

RouteText::RouteText(int reservedSize) {
    if (reservedSize > 0) grow(static_cast<std::size_t>(reservedSize));
}

RouteText::RouteText(TextBuffer&& buffer) {
    const std::string text = buffer.takeText();
    append(text);
}

void RouteText::grow(std::size_t needed) {
    const std::size_t capacity = std::max(capacity_ * 2, size_ + needed);
    // Only the bytes up to size_ are ever read, so the new room needs no clearing.
    auto data = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    capacity_ = capacity;
}

void RouteText::rewrite(std::size_t start) {
    // The appended bytes go again, one by one under the rule.
    const std::string piece(data_.get() + start, size_ - start);
    size_ = start;
    for (const char c : piece) putChar(static_cast<unsigned char>(c));
}

bool RouteText::saveToFile(const std::string& path) const {
    return writeWholeFile(path, text());
}

}  // namespace zendrik
