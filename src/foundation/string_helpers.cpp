#include "foundation/string_helpers.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace zendrik {

void trimNumberText(std::string& text) {
    if (text.find('.') == std::string::npos) return;
    std::size_t end = text.size();
    while (end > 1) {
        const char c = text[end - 1];
        if (c == '0') {
            --end;
        } else {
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
    if (size == 0) {
        text.clear();
        return;
    }
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    const std::size_t limit = size - 1;
    auto roomForBreak = [&] { return out.size() + 3 <= size; };
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n && out.size() < limit; ++i) {
        const char c = text[i];
        if (c == '\n') {
            if (roomForBreak()) out += "\r\n";
        } else if (c == '\r' && lineBreaks && roomForBreak()) {
            out += "\r\n";
        } else if (c == '$' && i + 8 < n && roomForBreak()) {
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
    if (s < 0) s += SecondsPerDay;
    const int hours = s / 3600;
    const int minutes = (s / 60) % 60;
    const int secs = s % 60;
    const double value = hours + minutes * 0.01 + secs * 0.0001;
    return formatText("%2.4f", value);
}

int hhmmssToSeconds(std::string_view text) {
    // "%d.%4c": an integer hour, a point, then four characters that default to "0000".
    std::string copy(text);
    int hours = 0;
    char rest[5] = {'0', '0', '0', '0', '\0'};
    std::sscanf(copy.c_str(), "%d.%4c", &hours, rest);
    const char minuteText[3] = {rest[0], rest[1], '\0'};
    const char secondText[3] = {rest[2], rest[3], '\0'};
    const long long total =
        static_cast<long long>(hours) * 3600 + std::atoi(minuteText) * 60 + std::atoi(secondText);
    return static_cast<int>(total % SecondsPerDay);
}

std::string formatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    char small[256];
    const int needed = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string out;
    if (needed < 0) {
        va_end(copy);
        return out;
    }
    if (static_cast<std::size_t>(needed) < sizeof small) {
        out.assign(small, static_cast<std::size_t>(needed));
    } else {
        out.resize(static_cast<std::size_t>(needed));
        std::vsnprintf(out.data(), out.size() + 1, format, copy);
    }
    va_end(copy);
    return out;
}

bool holdsControlCharacter(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 32) return true;
    return false;
}

}  // namespace zendrik
