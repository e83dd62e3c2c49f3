/*
 * Converts between byte strings and QString, choosing between UTF-8 and Latin-1 for display texts
 * and using UTF-8 for paths.
 */
#include "qt_text.h"

namespace zendrik {

namespace {

bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t follow = 0;
        // C0 and C1 could only start overlong forms, and bytes above F4 lie beyond Unicode's
        // range.
        if (c < 0x80)
            follow = 0;
        else if ((c & 0xE0) == 0xC0 && c >= 0xC2)
            follow = 1;
        else if ((c & 0xF0) == 0xE0)
            follow = 2;
        else if ((c & 0xF8) == 0xF0 && c <= 0xF4)
            follow = 3;
        else
            return false;
        // A sequence cut off by the end is invalid: a lone E9 needs two more bytes, so displayText
        // reads it as Latin-1.
        if (i + follow >= text.size()) return false;
        for (std::size_t k = 1; k <= follow; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += follow + 1;
    }
    return true;
}

}  // namespace

QString displayText(std::string_view text) {
    QString out = isValidUtf8(text)
                      ? QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
                      : QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    // Pairs go first; otherwise each would become two line feeds.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

QString pathText(std::string_view path) {
    return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
}

std::string fromPathText(const QString& text) {
    return text.toStdString();
}

}  // namespace zendrik
