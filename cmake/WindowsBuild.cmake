# What the Windows build adds: the image libraries that Debian's JUCE takes from the system
# (cross-built by scripts/windows/build-libs.sh), a static link so that
# the programs need no DLL beyond those that ship with Windows, and the updater's icon and
# version information.

function(qtr_link_windows_libraries target)
  find_package(JPEG REQUIRED)
  find_package(PNG REQUIRED)
  # MinGW's zlib comes as a DLL import library and as a static one: the static one, by its name.
  find_library(ZLIB_LIBRARY_RELEASE NAMES libz.a z)
  find_package(ZLIB REQUIRED)
  target_link_libraries(${target} PUBLIC PNG::PNG JPEG::JPEG ZLIB::ZLIB)
  # The C and C++ runtimes and winpthread are linked in, not loaded from DLLs of MinGW's.
  target_link_options(${target} INTERFACE -static -static-libgcc -static-libstdc++)
endfunction()

# The updater is a windowed program (no console) with an icon and version information.
function(qtr_make_windows_program target)
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
  set(rc_dir ${CMAKE_BINARY_DIR}/windows-resources)
  set(QTR_ICON_FILE ${CMAKE_SOURCE_DIR}/packaging/windows/qtr4-updater.ico)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/qtr4-updater.rc.in
                 ${rc_dir}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${rc_dir}/${target}.rc)
endfunction()
