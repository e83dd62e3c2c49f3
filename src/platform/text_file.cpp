/*
 * Moves whole texts between files and TextBuffer objects.
 */
#include "platform/text_file.h"

#include <utility>

#include "platform/files.h"

namespace zendrik {

TextBuffer loadTextFile(const std::string& path, std::size_t roomPerByte) {
    std::string content;
    if (!readWholeFile(path, content, roomPerByte)) return TextBuffer::unreadable();
    return TextBuffer::fromFileContent(std::move(content));
}

bool saveTextFile(const TextBuffer& buffer, const std::string& path) {
    // Checked before the file is touched, so a refused save leaves an existing file as it was.
    if (buffer.isReading()) return false;
    return writeWholeFile(path, buffer.text());
}

}  // namespace zendrik
