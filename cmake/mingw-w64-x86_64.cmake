# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (POSIX thread model, so that
# std::thread and std::mutex work). Host programs (JUCE's juceaide) and host CMake packages
# (JUCE's own) stay reachable; libraries and headers come from the MinGW root and, when
# QTR_WINDOWS_DEPS_DIR is set, from the libraries cross-built there.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QTR_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QTR_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QTR_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QTR_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QTR_MINGW_TRIPLE})
if(QTR_WINDOWS_DEPS_DIR)
  list(APPEND CMAKE_FIND_ROOT_PATH ${QTR_WINDOWS_DEPS_DIR})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Test programs run under Wine: CTest and gtest_discover_tests prefix every command with it.
find_program(QTR_WINE wine)
if(QTR_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QTR_WINE})
endif()
