#include "randomizer/route_text.h"

#include <algorithm>
#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace zendrik {

namespace {

#ifdef __linux__
// Large pages for a large text: a route of many MiB is otherwise written one page fault per
// 4 KiB. Only a hint; nothing changes when the system declines.
constexpr std::size_t LargePage = std::size_t{2} << 20;

void askForLargePages(char* data, std::size_t size) {
    if (size < 4 * LargePage) return;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + LargePage - 1) & ~(LargePage - 1);
    const std::uintptr_t last = (begin + size) & ~(LargePage - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}
#else
void askForLargePages(char*, std::size_t) {}
#endif

}  // namespace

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
    askForLargePages(data.get(), capacity);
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

void RouteText::handOn(std::size_t keep) {
    const std::size_t count = size_ > keep ? size_ - keep : 0;
    if (count == 0) return;
    const bool toFile = handedOn_ + count <= limit_;
    handedOn_ += count;
    if (!toFile) {
        std::memmove(data_.get(), data_.get() + count, size_ - count);
        size_ -= count;
        return;
    }
    // The filled buffer itself goes to the file, and the kept bytes start the one that comes
    // back, or a fresh one of a piece's room when the file has none spare (the text's first
    // buffer, reserved for a whole route, is far larger than a piece needs).
    char kept[LineEndStateSize] = {};
    keep = size_ - count;
    std::memcpy(kept, data_.get() + count, keep);
    ByteBlock next = file_->exchange(ByteBlock{std::move(data_), count, capacity_});
    size_ = 0;
    capacity_ = 0;
    if (!next.bytes && keep == 0) return;
    if (!next.bytes) {
        next.bytes = std::make_unique_for_overwrite<char[]>(PieceRoom);
        next.capacity = PieceRoom;
    }
    data_ = std::move(next.bytes);
    capacity_ = next.capacity;
    std::memcpy(data_.get(), kept, keep);
    size_ = keep;
}

}  // namespace zendrik
