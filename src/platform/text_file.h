// Loading a file into a TextBuffer and saving a buffer's text as a file.
#pragma once

#include <cstddef>
#include <string>

#include "foundation/text_buffer.h"

namespace zendrik {

/// A buffer in reading mode holding the file's text up to its first zero byte; invalid (and
/// empty) when the file cannot be read whole. roomPerByte as for readWholeFile.
TextBuffer loadTextFile(const std::string& path, std::size_t roomPerByte = 1);

/// Writes the buffer's text as the file, in one piece. False when the buffer is in reading mode
/// or the file could not be written whole.
[[nodiscard]] bool saveTextFile(const TextBuffer& buffer, const std::string& path);

}  // namespace zendrik
