/*
 * Trims, compares, converts and formats texts, with no state kept between calls. The trimming,
 * appending and display functions change the caller's string in place, while the others return a
 * new value. The time functions are a pair: one turns seconds into H.MMSS digits, the other turns
 * such digits back, and both reduce the time to one day.
 */
#include "foundation/string_helpers.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace zendrik {

namespace {

constexpr int SecondsPerHour = 3600;
constexpr int SecondsPerMinute = 60;
// The usual time text: one to nine digits of hours, a point and four digits.
constexpr std::size_t MaxHourDigits = 9;
constexpr std::size_t MinuteSecondDigits = 4;

}  // namespace

std::string lowerAsciiText(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lowerAscii(c);
    return out;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

void trimNumberText(std::string& text) {
    if (text.find('.') == std::string::npos) return;
    std::size_t end = text.size();
    while (end > 1) {
        const char c = text[end - 1];
        if (c == '0') {
            --end;
        } else {
            // The point goes too and the loop stops there, so zeros of the whole part survive:
            // 100.00 becomes 100 and 12.500 becomes 12.5.
            if (c == '.') --end;
            break;
        }
    }
    text.resize(end);
}

void trimSpace(std::string& text) {
    std::size_t start = 0;
    while (start < text.size() && isTrimSpace(text[start])) ++start;
    std::size_t end = text.size();
    while (end > start && isTrimSpace(text[end - 1])) --end;
    text = text.substr(start, end - start);
}

void appendChar(std::string& text, char c) {
    if (c != '\0') text.push_back(c);
}

void toDisplayText(std::string& text, std::size_t size, bool lineBreaks) {
    // size counts the terminator, so 0 leaves no room at all and would make size - 1 wrap.
    if (size == 0) {
        text.clear();
        return;
    }
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    const std::size_t limit = size - 1;
    // Two characters and the terminator must still fit, so that a CR LF added here is not cut in
    // half.
    auto roomForBreak = [&] { return out.size() + 3 <= size; };
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n && out.size() < limit; ++i) {
        const char c = text[i];
        if (c == '\n') {
            if (roomForBreak()) out += "\r\n";
        } else if (c == '\r' && lineBreaks && roomForBreak()) {
            out += "\r\n";
        } else if (c == '$' && i + 8 < n && roomForBreak()) {
            // Only the brackets are checked, not the letters before them. a$chr(44)b becomes a,b;
            // a code other than 13 and 44 adds nothing.
            if (text[i + 4] == '(' && text[i + 7] == ')') {
                const char digits[3] = {text[i + 5], text[i + 6], '\0'};
                const int code = std::atoi(digits);
                if (code == 13)
                    out += lineBreaks ? "\r\n" : " ";
                else if (code == 44)
                    out += ",";
                i += 7;
            }
        } else {
            out.push_back(c);
        }
    }
    if (out.size() > limit) out.resize(limit);
    text = std::move(out);
}

std::string formatTimeOfDay(int seconds) {
    int s = seconds % SecondsPerDay;
    // The remainder of a negative number is negative or 0: -60 becomes 86340 and prints 23.5900.
    if (s < 0) s += SecondsPerDay;
    const int hours = s / SecondsPerHour;
    const int minutes = (s / SecondsPerMinute) % 60;
    const int secs = s % SecondsPerMinute;
    // Minutes and seconds become decimal digits, not fractions of an hour: 5025 seconds are 1 h 23
    // min 45 s, so 1.2345.
    const double value = hours + minutes * 0.01 + secs * 0.0001;
    // What "%2.4f" prints (a time of day is never narrower than the width 2), without printf.
    char text[32];
    const auto end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 4).ptr;
    return std::string(text, static_cast<std::size_t>(end - text));
}

int hhmmssToSeconds(std::string_view text) {
    // The usual text, one to nine digits of hours, a point and four digits, is read directly;
    // anything else as "%d.%4c" reads it: an integer hour, a point, then four characters that
    // default to "0000".
    const std::size_t point = text.find('.');
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const bool usual =
        point != std::string_view::npos && point >= 1 && point <= MaxHourDigits &&
        text.size() == point + 1 + MinuteSecondDigits &&
        std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(point), isDigit) &&
        std::all_of(text.begin() + static_cast<std::ptrdiff_t>(point) + 1, text.end(), isDigit);
    long long total = 0;
    if (usual) {
        int hours = 0;
        for (std::size_t i = 0; i < point; ++i) hours = hours * 10 + (text[i] - '0');
        const auto twoDigits = [](const char* at) { return (at[0] - '0') * 10 + (at[1] - '0'); };
        total = static_cast<long long>(hours) * SecondsPerHour +
                twoDigits(text.data() + point + 1) * SecondsPerMinute +
                twoDigits(text.data() + point + 3);
    } else {
        // sscanf needs a terminated text, which a view does not promise.
        std::string copy(text);
        int hours = 0;
        // A text with hours alone keeps these zeros: 7 gives 25200.
        char rest[5] = {'0', '0', '0', '0', '\0'};
        std::sscanf(copy.c_str(), "%d.%4c", &hours, rest);
        const char minuteText[3] = {rest[0], rest[1], '\0'};
        const char secondText[3] = {rest[2], rest[3], '\0'};
        total = static_cast<long long>(hours) * SecondsPerHour +
                std::atoi(minuteText) * SecondsPerMinute + std::atoi(secondText);
    }
    // 25.0000 is 90000 seconds and gives 3600.
    return static_cast<int>(total % SecondsPerDay);
}

std::string formatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_copy(copy, args);
    char small[256];
    const int needed = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string out;
    if (needed < 0) {
        va_end(copy);
        return out;
    }
    // needed leaves out the terminator, so 255 characters still fit the array and 256 take the
    // second pass.
    if (static_cast<std::size_t>(needed) < sizeof small) {
        out.assign(small, static_cast<std::size_t>(needed));
    } else {
        out.resize(static_cast<std::size_t>(needed));
        // The extra one is the terminator, which lands on the string's own closing zero.
        std::vsnprintf(out.data(), out.size() + 1, format, copy);
    }
    va_end(copy);
    return out;
}

bool holdsControlCharacter(std::string_view text) {
    // Without the unsigned cast, bytes above 127 would count as negative, and so as below 32,
    // where char is signed.
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 32) return true;
    return false;
}

}  // namespace zendrik
