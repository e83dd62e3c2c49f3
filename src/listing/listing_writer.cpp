#include "listing/listing_writer.h"

#include <algorithm>

namespace zendrik {

namespace {

// The room added at a time: large enough that zeroing it costs next to nothing per line, small
// enough that the unwritten part of a listing takes no memory to speak of.
constexpr std::size_t RoomChunkSize = 64 * 1024;

}  // namespace

void ListingWriter::grow(std::size_t bytes) {
    text_.resize(written_ + std::max(bytes, RoomChunkSize));
}

}  // namespace zendrik
