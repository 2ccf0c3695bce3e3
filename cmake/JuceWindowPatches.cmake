# JUCE 7's window peers need one change on each system, carried as a patch to a copy of the Debian
# module juce_gui_basics (each patch's head explains its change):
# - Linux: patches/juce-x11-idle-window-refresh.patch. The X11 peer keeps its repaint timer running
#   at the display's refresh rate for as long as the window exists, so an idle updater would keep
#   waking two threads a hundred times a second; the patch lets that timer rest while nothing is
#   left to paint.
# - Windows: patches/juce-win32-repaint-without-vblank.patch. The Windows peer dispatches its
#   repaints only on a vertical blank from DXGI, so where none arrives (Wine, a display without
#   one) the window never repaints after its first paint and a thread polls every millisecond; the
#   patch dispatches them from a timer instead. It also keeps a window's drop shadow from asking
#   five times a second whether the window left the current virtual desktop where no
#   virtual-desktop manager exists to answer (Wine, Windows before 10).
#
# When the patch no longer applies (another JUCE release) or the patch program is missing, the
# unchanged module is used and the configure step says so. With QTR_REQUIRE_JUCE_PATCH the
# configure step fails instead.

option(QTR_REQUIRE_JUCE_PATCH "Fail the configure step when the JUCE window patch does not apply"
       OFF)

set(_qtr_juce_patch_dir "${CMAKE_CURRENT_LIST_DIR}/patches")
set(QTR_JUCE_WINDOW_PATCH_Linux "${_qtr_juce_patch_dir}/juce-x11-idle-window-refresh.patch")
set(QTR_JUCE_WINDOW_PATCH_Windows "${_qtr_juce_patch_dir}/juce-win32-repaint-without-vblank.patch")
# What the unchanged module does, for the configure step's warning.
set(_qtr_unpatched_Linux "its window refresh timer keeps running when idle")
set(_qtr_unpatched_Windows "its windows never repaint where no vertical blank arrives")

function(_qtr_juce_patch_not_applied reason)
  if(QTR_REQUIRE_JUCE_PATCH)
    message(FATAL_ERROR "juce_gui_basics: ${reason}")
  endif()
  message(WARNING "juce_gui_basics: ${reason}; using the module unchanged "
                  "(${_qtr_unpatched_${CMAKE_SYSTEM_NAME}})")
endfunction()

# The module's files that the patch changes, as paths inside the module.
function(_qtr_files_of_patch patch_file result_var)
  file(STRINGS "${patch_file}" targets REGEX "^\\+\\+\\+ b/")
  list(TRANSFORM targets REPLACE "^\\+\\+\\+ b/([^\t]*).*$" "\\1")
  set(${result_var} "${targets}" PARENT_SCOPE)
endfunction()

# Compiles juce_gui_basics from a patched copy on a system that has a patch for it.
function(qtr_use_juce_with_window_patch)
  set(patch "${QTR_JUCE_WINDOW_PATCH_${CMAKE_SYSTEM_NAME}}")
  if(NOT patch)
    return()
  endif()

  set(original "${JUCE_MODULES_DIR}/juce_gui_basics")
  set(copy_root "${CMAKE_BINARY_DIR}/juce-patched")
  set(copy "${copy_root}/juce_gui_basics")
  set(staging "${copy_root}/staging")
  set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               "${patch}")

  find_program(QTR_PATCH_PROGRAM patch)
  if(NOT QTR_PATCH_PROGRAM)
    _qtr_juce_patch_not_applied("the patch program is missing")
    return()
  endif()

  # The patch is applied to fresh copies of the files it changes; Debian ships them with CRLF
  # line ends, the patch is written with LF.
  _qtr_files_of_patch("${patch}" patched_files)
  file(REMOVE_RECURSE "${staging}")
  foreach(file IN LISTS patched_files)
    if(NOT EXISTS "${original}/${file}")
      _qtr_juce_patch_not_applied("${file} is not in this JUCE release")
      return()
    endif()
    file(READ "${original}/${file}" content)
    string(REPLACE "\r\n" "\n" content "${content}")
    file(WRITE "${staging}/${file}" "${content}")
  endforeach()

  foreach(step --dry-run "")
    execute_process(
      COMMAND "${QTR_PATCH_PROGRAM}" ${step} --batch --forward --no-backup-if-mismatch -p1
              -d "${staging}" -i "${patch}"
      RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT status EQUAL 0)
      string(STRIP "${output}" output)
      _qtr_juce_patch_not_applied("${patch} does not apply to this JUCE release:\n${output}")
      return()
    endif()
  endforeach()

  # The untouched files are copied with their time stamps and the patched ones written only when
  # their text differs, so that a new configure does not rebuild the module.
  set(excludes)
  foreach(file IN LISTS patched_files)
    get_filename_component(name "${file}" NAME)
    list(APPEND excludes PATTERN "${name}" EXCLUDE)
  endforeach()
  file(COPY "${original}" DESTINATION "${copy_root}" ${excludes})
  foreach(file IN LISTS patched_files)
    configure_file("${staging}/${file}" "${copy}/${file}" COPYONLY)
  endforeach()
  file(REMOVE_RECURSE "${staging}")

  get_target_property(sources juce_gui_basics INTERFACE_SOURCES)
  list(TRANSFORM sources REPLACE "^${original}/" "${copy}/")
  set_property(TARGET juce_gui_basics PROPERTY INTERFACE_SOURCES "${sources}")
  message(STATUS "juce_gui_basics: ${patch} applied; compiled from ${copy}")
endfunction()
