# Cross-building for 64-bit Windows with Debian's mingw-w64 (GCC, posix threads).
# The C and C++ run-time libraries and winpthread are linked statically, so every .exe runs
# without a DLL beside it. Use: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZENDRIK_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZENDRIK_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZENDRIK_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ZENDRIK_MINGW_TRIPLET}-windres)

# Look for libraries and headers only in the cross tree (and in CMAKE_FIND_ROOT_PATH entries the
# caller adds, such as a cross-built GoogleTest); programs come from the build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${ZENDRIK_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Tests and other built programs run under wine when it is there.
find_program(ZENDRIK_WINE_PROGRAM NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(ZENDRIK_WINE_PROGRAM)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${ZENDRIK_WINE_PROGRAM})
endif()
