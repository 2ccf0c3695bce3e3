# The GUI tests of the Windows build: the same scripts as on Linux, with each program started
# under Wine in an X server of its own. The Wine prefix is the GUI tests' own, so that they never
# share a Wine server (and its desktop) with the unit tests running under another X server.
set(QTR_WINE_GUI_PREFIX ${PROJECT_BINARY_DIR}/wine-prefix-gui)

# A launcher per program, so that the scripts start it as one command; `exec` keeps the process
# id, by which the scripts find the program's windows and its exit status.
function(qtr_wine_launcher target out_var)
  set(launcher ${PROJECT_BINARY_DIR}/wine-launchers/$<TARGET_FILE_BASE_NAME:${target}>)
  # Several tests share a program's launcher, which is generated once.
  get_property(generated GLOBAL PROPERTY qtr_wine_launcher_${target})
  if(NOT generated)
    file(GENERATE OUTPUT ${launcher}
         CONTENT "#!/bin/sh\nexec ${CMAKE_CROSSCOMPILING_EMULATOR} '$<TARGET_FILE:${target}>' \"$@\"\n"
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                          WORLD_READ WORLD_EXECUTE)
    set_property(GLOBAL PROPERTY qtr_wine_launcher_${target} TRUE)
  endif()
  set(${out_var} ${launcher} PARENT_SCOPE)
endfunction()

function(qtr_add_wine_gui_test name script target)
  qtr_wine_launcher(${target} launcher)
  add_test(NAME ${name}
    COMMAND ${QTR_IN_XVFB} ${CMAKE_CURRENT_SOURCE_DIR}/wine/under-wine.sh
            ${CMAKE_CURRENT_SOURCE_DIR}/${script} ${launcher} ${ARGN})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 RESOURCE_LOCK xserver
    ENVIRONMENT "${QTR_GUI_TEST_ENVIRONMENT};WINEPREFIX=${QTR_WINE_GUI_PREFIX};WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=;WINDOW_WAIT_SECONDS=120;EXIT_WAIT_SECONDS=30")
endfunction()

qtr_add_wine_gui_test(gui.wine.ExitButtonEndsTheProgram exit-button.sh qtr4_updater
  ${QTR_SCREENSHOTS}/wine)
if(TARGET qtr4_updater_demo)
  qtr_add_wine_gui_test(gui.wine.DemoVersionCheckAndUpdate demo-update.sh qtr4_updater_demo
    ${QTR_SCREENSHOTS}/wine)
  qtr_add_wine_gui_test(gui.wine.VersionReportStandsInColumns version-report-columns.sh
    qtr4_updater_demo ${QTR_SCREENSHOTS}/wine)
endif()
