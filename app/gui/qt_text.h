// Conversions between the program's byte texts and Qt's strings.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace zendrik {

// Route and train texts as the simulator's tools write them: UTF-8 when they are valid UTF-8,
// otherwise single-byte Latin text. Line ends become plain line feeds.
QString displayText(std::string_view text);
// A file or folder name as the file system spells it.
QString pathText(std::string_view path);
std::string fromPathText(const QString& text);

}  // namespace zendrik
