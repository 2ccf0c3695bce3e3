# What every build of the project shares, the desktop's (CMakeLists.txt) and the web page's
# (web/CMakeLists.txt): the compiler cache and the warnings for our own code. QTR_ROOT is the
# repository's top folder.

# The cache keys hold paths relative to the project and no build folder, so that the plain and
# the sanitizer builds share JUCE's objects (see QTR_SANITIZE in CMakeLists.txt), and so do clones. juce_core
# holds __TIME__ for a compilation date that nothing of ours reads; without the sloppiness the
# cache would never serve it, nor a file compiled with a precompiled header.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(QTR_CCACHE_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${QTR_ROOT} CCACHE_NOHASHDIR=true
                          CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${QTR_CCACHE_LAUNCHER})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${QTR_CCACHE_LAUNCHER})
endif()

# A file that reads JUCE's headers spends most of its compile time parsing them; the engine's and
# the window's libraries and the test suites parse them once per build instead.
option(QTR_PRECOMPILE_HEADERS "Parse JUCE's and GoogleTest's headers once per library" ON)

# Warnings for our own code only; JUCE's module sources compile without them.
option(QTR_WARNINGS_AS_ERRORS "Fail the build on a warning in our own code" OFF)
set(QTR_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
                 -Wnon-virtual-dtor -Woverloaded-virtual)
if(QTR_WARNINGS_AS_ERRORS)
  list(APPEND QTR_WARNINGS -Werror)
endif()

function(qtr_add_warnings target)
  target_compile_options(${target} PRIVATE ${QTR_WARNINGS})
endfunction()
