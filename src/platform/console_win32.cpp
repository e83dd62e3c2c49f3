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

}  // namespace zendrik

#endif
