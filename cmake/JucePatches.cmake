# JUCE 7 needs a few changes, carried as patches to copies of Debian's modules (each patch's head
# explains its change):
# - juce_events, every system: patches/juce-timer-thread-sleeps-until-due.patch. The timer thread
#   wakes ten times a second even when no timer is due; the patch lets it sleep until one is.
# - juce_gui_basics, Linux: patches/juce-x11-idle-window-refresh.patch. The X11 peer keeps its
#   repaint timer running at the display's refresh rate for as long as the window exists, so an
#   idle updater would keep waking two threads a hundred times a second; the patch lets that timer
#   rest while nothing is left to paint.
# - juce_gui_basics, Windows: patches/juce-win32-repaint-without-vblank.patch. The Windows peer
#   dispatches its repaints only on a vertical blank from DXGI, so where none arrives (Wine, a
#   display without one) the window never repaints after its first paint and a thread polls every
#   millisecond; the patch dispatches them from a timer instead. It also keeps a window's drop
#   shadow from asking five times a second whether the window left the current virtual desktop
#   where no virtual-desktop manager exists to answer (Wine, Windows before 10).
#
# When a patch no longer applies (another JUCE release) or the patch program is missing, the
# unchanged module is used and the configure step says so. With QTR_REQUIRE_JUCE_PATCH the
# configure step fails instead.

option(QTR_REQUIRE_JUCE_PATCH "Fail the configure step when a JUCE patch does not apply"
       OFF)

set(_qtr_juce_patch_dir "${CMAKE_CURRENT_LIST_DIR}/patches")
set(_qtr_juce_events_patch "${_qtr_juce_patch_dir}/juce-timer-thread-sleeps-until-due.patch")
set(_qtr_juce_gui_basics_patch_Linux "${_qtr_juce_patch_dir}/juce-x11-idle-window-refresh.patch")
set(_qtr_juce_gui_basics_patch_Windows
    "${_qtr_juce_patch_dir}/juce-win32-repaint-without-vblank.patch")

# unpatched_effect: what the unchanged module does, for the configure step's warning.
function(_qtr_juce_patch_not_applied module reason unpatched_effect)
  if(QTR_REQUIRE_JUCE_PATCH)
    message(FATAL_ERROR "${module}: ${reason}")
  endif()
  message(WARNING "${module}: ${reason}; using the module unchanged (${unpatched_effect})")
endfunction()

# The module's files that the patch changes, as paths inside the module.
function(_qtr_files_of_patch patch_file result_var)
  file(STRINGS "${patch_file}" targets REGEX "^\\+\\+\\+ b/")
  list(TRANSFORM targets REPLACE "^\\+\\+\\+ b/([^\t]*).*$" "\\1")
  set(${result_var} "${targets}" PARENT_SCOPE)
endfunction()

# Writes a copy of MODULE with PATCH applied under the build folder and sets RESULT_VAR to the
# copy's folder, or to "" when the patch could not be applied.
function(qtr_copy_patched_juce_module module patch unpatched_effect result_var)
  set(${result_var} "" PARENT_SCOPE)
  set(original "${JUCE_MODULES_DIR}/${module}")
  set(copy_root "${CMAKE_BINARY_DIR}/juce-patched")
  set(copy "${copy_root}/${module}")
  set(staging "${copy_root}/staging")
  set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               "${patch}")

  find_program(QTR_PATCH_PROGRAM patch)
  if(NOT QTR_PATCH_PROGRAM)
    _qtr_juce_patch_not_applied(${module} "the patch program is missing" "${unpatched_effect}")
    return()
  endif()

  # The patch is applied to fresh copies of the files it changes; Debian ships them with CRLF
  # line ends, the patch is written with LF.
  _qtr_files_of_patch("${patch}" patched_files)
  file(REMOVE_RECURSE "${staging}")
  foreach(file IN LISTS patched_files)
    if(NOT EXISTS "${original}/${file}")
      _qtr_juce_patch_not_applied(${module} "${file} is not in this JUCE release"
                                  "${unpatched_effect}")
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
      _qtr_juce_patch_not_applied(${module} "${patch} does not apply to this JUCE release:\n${output}"
                                  "${unpatched_effect}")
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
  set(${result_var} "${copy}" PARENT_SCOPE)
endfunction()

# Compiles MODULE from a copy with PATCH applied.
function(_qtr_patch_juce_module module patch unpatched_effect)
  qtr_copy_patched_juce_module(${module} "${patch}" "${unpatched_effect}" copy)
  if(NOT copy)
    return()
  endif()
  set(original "${JUCE_MODULES_DIR}/${module}")
  get_target_property(sources ${module} INTERFACE_SOURCES)
  list(TRANSFORM sources REPLACE "^${original}/" "${copy}/")
  set_property(TARGET ${module} PROPERTY INTERFACE_SOURCES "${sources}")
  message(STATUS "${module}: ${patch} applied; compiled from ${copy}")
endfunction()

# Compiles each JUCE module that has a patch for the system being built for from a patched copy.
function(qtr_use_patched_juce_modules)
  _qtr_patch_juce_module(juce_events "${_qtr_juce_events_patch}"
                         "its timer thread wakes ten times a second when idle")
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    _qtr_patch_juce_module(juce_gui_basics "${_qtr_juce_gui_basics_patch_Linux}"
                           "its window refresh timer keeps running when idle")
  elseif(CMAKE_SYSTEM_NAME STREQUAL "Windows")
    _qtr_patch_juce_module(juce_gui_basics "${_qtr_juce_gui_basics_patch_Windows}"
                           "its windows never repaint where no vertical blank arrives")
  endif()
endfunction()
