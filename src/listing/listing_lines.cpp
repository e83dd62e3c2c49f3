#include "listing/listing_lines.h"

#include <algorithm>
#include <bit>

#include "foundation/parallel_tasks.h"
#include "listing/command_listing.h"
#include "listing/line_feed_marks.h"
#include "listing/listing_line_cursor.h"

namespace zendrik {

namespace {

// Listings of at least this size are indexed in pieces on several threads.
constexpr std::size_t IndexInPiecesMinBytes = std::size_t{4} << 20;

// Calls add(start) for each line of text[begin, end) as ListingLineCursor gives them, where
// `begin` is a line start: each line feed ends a line, a line longer than a piece is cut into
// pieces of that size, the last one up to its feed (or `end`).
template <class Add>
void forEachLineStart(std::string_view text, std::size_t begin, std::size_t end, Add add) {
    constexpr std::size_t Piece = ListingLineCursor::LinePieceMaxLength;
    std::size_t at = begin;
    for (std::size_t block = begin; block < end;) {
        const std::size_t blockBytes = std::min(LineFeedMarksBlock, end - block);
        LineFeedMarks marks = lineFeedMarks(text.data() + block, blockBytes);
        const std::size_t afterFirst = block + 1;
        for (; marks != 0; marks &= marks - 1) {
            const std::size_t lineEnd = afterFirst + static_cast<unsigned>(std::countr_zero(marks));
            for (; lineEnd - at > Piece; at += Piece) add(at);
            add(at);
            at = lineEnd;
        }
        block += blockBytes;
    }
    for (; at < end; at += std::min(end - at, Piece)) add(at);
}

}  // namespace

ListingLines::ListingLines(std::string text, int threads)
    : ListingLines(std::make_shared<const std::string>(std::move(text)), threads) {}

ListingLines::ListingLines(std::shared_ptr<const std::string> text, int threads)
    : owner_(text ? std::move(text) : std::make_shared<const std::string>()), text_(*owner_) {
    // Neither the text after the byte at which reading stops nor the byte itself is part of
    // the listing.
    text_ = text_.substr(0, ListingLineCursor::stopOffset(text_));
    const std::size_t size = text_.size();
    if (size >= IndexInPiecesMinBytes && threads > 0) {
        indexInPieces(std::min(threads, MaxIndexThreads) + 1);
        return;
    }
    const char* const bytes = text_.data();
    // Lines are written by index into room made ahead: before each block there is room for as
    // many lines as it has bytes, so that the lines it ends go in without a check; the room left
    // over is cut off at the end.
    std::size_t count = 0;
    makeRoom(count, size / 8 + LineFeedMarksBlock);
    // The lines ListingLineCursor gives: each line feed ends one, and a line longer than a piece
    // is cut into pieces of that size, the last one up to its feed (or the end of the text).
    constexpr std::size_t Piece = ListingLineCursor::LinePieceMaxLength;
    std::size_t at = 0;  // where the line not yet indexed starts
    for (std::size_t block = 0; block < size;) {
        // The common case in a loop of its own, which keeps its cursors in registers: whole
        // blocks in which no line can be longer than a piece, while the room holds a line for
        // every byte of the next block.
        {
            std::uint32_t* const starts = starts_.data();
            char* const codes = codes_.data();
            const std::size_t roomEnd = starts_.size();
            while (block + LineFeedMarksBlock <= size && block + LineFeedMarksBlock - at <= Piece &&
                   count + LineFeedMarksBlock + 1 <= roomEnd) {
                LineFeedMarks marks = lineFeedMarks(bytes + block, LineFeedMarksBlock);
                // Past the block's first byte, a line ends at that byte plus its feed's place.
                const std::size_t afterFirst = block + 1;
                for (; marks != 0; marks &= marks - 1) {
                    starts[count] = static_cast<std::uint32_t>(at);
                    codes[count] = bytes[at];
                    ++count;
                    at = afterFirst + static_cast<unsigned>(std::countr_zero(marks));
                }
                block += LineFeedMarksBlock;
            }
        }
        if (block >= size) break;
        // Any other block: the last one, one that a long line reaches into, or one that needs
        // more room first.
        const std::size_t blockBytes = std::min(LineFeedMarksBlock, size - block);
        makeRoom(count, blockBytes + 1);
        LineFeedMarks marks = lineFeedMarks(bytes + block, blockBytes);
        const std::size_t afterFirst = block + 1;
        for (; marks != 0; marks &= marks - 1) {
            const std::size_t end = afterFirst + static_cast<unsigned>(std::countr_zero(marks));
            for (; end - at > Piece; at += Piece) addLineWithRoom(count++, at, blockBytes + 1);
            addLineWithRoom(count++, at, blockBytes);
            at = end;
        }
        block += blockBytes;
    }
    for (; at < size; at += std::min(size - at, Piece)) addLineWithRoom(count++, at, 1);
    starts_.resize(count);
    codes_.resize(count);
    starts_.push_back(static_cast<std::uint32_t>(size));
}

void ListingLines::indexInPieces(int pieces) {
    // Pieces start at line starts; each is counted, then written into its place in the index,
    // both on as many threads as there are pieces.
    const std::size_t size = text_.size();
    std::vector<std::size_t> bounds{0};
    for (int piece = 1; piece < pieces; ++piece) {
        const std::size_t from =
            std::max(size / static_cast<std::size_t>(pieces) * static_cast<std::size_t>(piece),
                     bounds.back());
        const std::size_t feed = text_.find('\n', from);
        if (feed == std::string_view::npos || feed + 1 >= size) break;
        bounds.push_back(feed + 1);
    }
    bounds.push_back(size);
    const int count = static_cast<int>(bounds.size()) - 1;
    std::vector<std::size_t> firstLine(bounds.size(), 0);
    runTasks(count, [&](int piece) {
        std::size_t lines = 0;
        forEachLineStart(text_, bounds[static_cast<std::size_t>(piece)],
                         bounds[static_cast<std::size_t>(piece) + 1],
                         [&lines](std::size_t) { ++lines; });
        firstLine[static_cast<std::size_t>(piece) + 1] = lines;
    });
    for (std::size_t piece = 1; piece < firstLine.size(); ++piece)
        firstLine[piece] += firstLine[piece - 1];
    const std::size_t lines = firstLine.back();
    starts_.resize(lines + 1);
    codes_.resize(lines);
    runTasks(count, [&](int piece) {
        std::uint32_t* start = starts_.data() + firstLine[static_cast<std::size_t>(piece)];
        char* code = codes_.data() + firstLine[static_cast<std::size_t>(piece)];
        const char* const bytes = text_.data();
        forEachLineStart(text_, bounds[static_cast<std::size_t>(piece)],
                         bounds[static_cast<std::size_t>(piece) + 1], [&](std::size_t at) {
                             *start++ = static_cast<std::uint32_t>(at);
                             *code++ = bytes[at];
                         });
    });
    starts_[lines] = static_cast<std::uint32_t>(size);
}

void ListingLines::makeRoom(std::size_t count, std::size_t lines) {
    if (count + lines <= starts_.size()) return;
    const std::size_t room = std::max(2 * starts_.size(), count + lines);
    starts_.resize(room);
    codes_.resize(room);
}

void ListingLines::addLineWithRoom(std::size_t index, std::size_t start, std::size_t linesAfter) {
    makeRoom(index + 1, linesAfter);
    starts_[index] = static_cast<std::uint32_t>(start);
    codes_[index] = text_[start];
}

void ListingLines::readFields(std::string_view line, TokenStack& stack) {
    scratch_.clear();
    ListingFieldCursor cursor(line);
    std::string_view field;
    while (cursor.next(field)) scratch_.push_back(field);
    for (auto it = scratch_.rbegin(); it != scratch_.rend(); ++it) stack.pushText(*it);
}

void ListingLines::readFields(int index, TokenStack& stack) {
    readFields(line(index), stack);
}

void ListingLines::removeLine(int index) {
    // A line read in pieces goes as a whole up to its line feed: every piece is blanked.
    for (int i = index; i < lineCount(); ++i) {
        const std::size_t end = starts_[static_cast<std::size_t>(i) + 1];
        const bool endsLine = text_[end - 1] == '\n';
        codes_[static_cast<std::size_t>(i)] = '\n';
        blanked_.push_back(i);
        if (endsLine) break;
    }
}

void ListingLines::setPosition(int index) {
    next_ = std::clamp(index, 0, lineCount());
}

}  // namespace zendrik
