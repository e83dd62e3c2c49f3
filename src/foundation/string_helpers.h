// Small text helpers shared by every stage: number-text and white-space trimming, the conversion
// of route text for display, and the H.MMSS time-of-day texts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Lets the compiler check printf-style arguments where it can; mingw's printf attribute means the
// Microsoft run-time's formats, so there the GNU formats are named explicitly.
#if defined(__MINGW32__)
#define ZENDRIK_PRINTF_FORMAT(formatIndex, firstArgument) \
    __attribute__((format(gnu_printf, formatIndex, firstArgument)))
#elif defined(__GNUC__)
#define ZENDRIK_PRINTF_FORMAT(formatIndex, firstArgument) \
    __attribute__((format(printf, formatIndex, firstArgument)))
#else
#define ZENDRIK_PRINTF_FORMAT(formatIndex, firstArgument)
#endif

namespace zendrik {

inline constexpr int SecondsPerDay = 86400;

constexpr int minInt(int a, int b) {
    return a < b ? a : b;
}
constexpr int maxInt(int a, int b) {
    return a > b ? a : b;
}

// The letters A to Z lowered; every other byte as it is (names in route files and folders are
// compared this way, whatever the locale).
constexpr char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
// The text with lowerAscii applied to every byte.
std::string lowerAsciiText(std::string_view text);
// Equal but for the letter case of A to Z.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// Space, tab, carriage return, line feed and the byte 0xFF.
constexpr bool isTrimSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == static_cast<char>(0xFF);
}

// Removes trailing zeros after a decimal point, and the point when nothing follows it; the first
// character always stays. Texts without a point are left alone.
void trimNumberText(std::string& text);
// Removes leading and trailing white space (isTrimSpace).
void trimSpace(std::string& text);
// Appends one character; a zero character appends nothing.
void appendChar(std::string& text, char c);
// Prepares route text for a multi-line text field of `size` characters including the
// terminator: line feeds become CR LF, and with lineBreaks carriage returns and $chr(13) too.
void toDisplayText(std::string& text, std::size_t size, bool lineBreaks);

// Seconds after midnight as H.MMSS ("%2.4f"); negative seconds count back from midnight.
std::string formatTimeOfDay(int seconds);
// An H.MMSS text as seconds after midnight, modulo one day (the remainder keeps the sign).
int hhmmssToSeconds(std::string_view text);

// True when the text holds a control character (a byte below 32: CR, LF, tab and the rest). Such
// a name pasted into route text would break it into other lines and commands.
bool holdsControlCharacter(std::string_view text);

// The compiler checks formatText's arguments against its format. mingw's own printf attribute
// names the Microsoft run-time's dialect, which knows no %zu; the C++ run-time there uses the
// standard-conforming printf, so the GNU dialect is the one to check against.
#if defined(__MINGW32__)
#define ZENDRIK_PRINTF_FORMAT(formatIndex, firstArgument) \
    __attribute__((format(gnu_printf, formatIndex, firstArgument)))
#elif defined(__GNUC__) || defined(__clang__)
#define ZENDRIK_PRINTF_FORMAT(formatIndex, firstArgument) \
    __attribute__((format(printf, formatIndex, firstArgument)))
#else
#define ZENDRIK_PRINTF_FORMAT(formatIndex, firstArgument)
#endif

// printf-style formatting into a std::string.
std::string formatText(const char* format, ...) ZENDRIK_PRINTF_FORMAT(1, 2);

}  // namespace zendrik
