#ifdef _WIN32

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "platform/console.h"

namespace zendrik {

bool isTerminal(std::FILE* stream) {
    if (stream == nullptr) return false;
    const int descriptor = _fileno(stream);
    if (descriptor < 0) return false;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return false;
    // Only a console has a console mode; _isatty also says yes for NUL and other devices.
    DWORD mode = 0;
    return GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &mode) != 0;
}

void keepLineEndsAsWritten(std::FILE* stream) {
    if (stream == nullptr) return;
    const int descriptor = _fileno(stream);
    if (descriptor >= 0) _setmode(descriptor, _O_BINARY);
}

Utf8ConsoleOutput::Utf8ConsoleOutput() {
    // GetConsoleOutputCP gives 0 when the process has no console.
    const UINT current = GetConsoleOutputCP();
    if (current != 0 && current != CP_UTF8 && SetConsoleOutputCP(CP_UTF8) != 0)
        restoredCodePage_ = current;
}

Utf8ConsoleOutput::~Utf8ConsoleOutput() {
    if (restoredCodePage_ != 0) SetConsoleOutputCP(restoredCodePage_);
}

}  // namespace zendrik

#endif
