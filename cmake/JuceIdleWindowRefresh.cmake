# JUCE 7's X11 window peer drives its repaints from a timer at the display's refresh rate (100 Hz
# when the X server reports none) for as long as the window exists, so an idle updater would keep
# waking two threads a hundred times a second. This compiles juce_gui_basics from a copy of the
# Debian module in which that timer stops once nothing is left to paint and starts again with the
# next repaint or vertical-blank listener; while the back buffer is kept (three seconds after the
# last paint, as before) it wakes once to release it. Nothing else in the module changes.
#
# When the module's text no longer matches (another JUCE release), the unchanged module is used
# and the configure step says so: the program behaves the same, it only keeps the timer running.

function(_qtr_patch_text content_var anchor replacement file_name)
  string(FIND "${${content_var}}" "${anchor}" position)
  string(FIND "${${content_var}}" "${anchor}" last_position REVERSE)
  if(position EQUAL -1 OR NOT position EQUAL last_position)
    set(QTR_JUCE_PATCH_FAILED "${file_name}" PARENT_SCOPE)
    return()
  endif()
  string(REPLACE "${anchor}" "${replacement}" patched "${${content_var}}")
  set(${content_var} "${patched}" PARENT_SCOPE)
endfunction()

# Writes only when the text differs, so that a new configure does not rebuild the module.
function(_qtr_write_if_changed path content)
  file(WRITE "${path}.new" "${content}")
  configure_file("${path}.new" "${path}" COPYONLY)
  file(REMOVE "${path}.new")
endfunction()

function(qtr_use_juce_with_idle_window_refresh)
  if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    return()
  endif()

  set(original "${JUCE_MODULES_DIR}/juce_gui_basics")
  set(copy_root "${CMAKE_BINARY_DIR}/juce-idle-refresh")
  set(copy "${copy_root}/juce_gui_basics")
  set(peer_file "native/juce_linux_Windowing.cpp")
  set(attachment_file "windows/juce_VBlankAttachement.cpp")

  file(READ "${original}/${peer_file}" peer)
  file(READ "${original}/${attachment_file}" attachment)
  # Debian ships these files with CRLF line ends; the anchors below are written with LF.
  string(REPLACE "\r\n" "\n" peer "${peer}")
  string(REPLACE "\r\n" "\n" attachment "${attachment}")
  set(QTR_JUCE_PATCH_FAILED "")

  _qtr_patch_text(peer [==[
        if (repainter != nullptr)
            repainter->repaint (area.getIntersection (bounds.withZeroOrigin()));
]==] [==[
        if (repainter != nullptr)
        {
            repainter->repaint (area.getIntersection (bounds.withZeroOrigin()));
            wakeVBlankTimer();
        }
]==] "${peer_file}")

  _qtr_patch_text(peer [==[
        void repaint (Rectangle<int> area)
        {
            regionsNeedingRepaint.add]==] [==[
        bool hasPaintingInFlight() const
        {
            return ! regionsNeedingRepaint.isEmpty()
                || XWindowSystem::getInstance()->getNumPaintsPendingForWindow (peer.windowH) > 0;
        }

        bool holdsImage() const    { return ! image.isNull(); }

        int millisecondsUntilImageRelease() const
        {
            const auto sinceLastUse = Time::getApproximateMillisecondCounter() - lastTimeImageUsed;
            return jmax (1, 3001 - (int) jmin (sinceLastUse, (uint32) 3001));
        }

        void repaint (Rectangle<int> area)
        {
            regionsNeedingRepaint.add]==] "${peer_file}")

  _qtr_patch_text(peer [==[
        if (repainter != nullptr)
            repainter->dispatchDeferredRepaints();
    }
]==] [==[
        if (repainter != nullptr)
            repainter->dispatchDeferredRepaints();

        restVBlankTimerWhenIdle();
    }

    // With nothing to paint and nobody listening, the timer sleeps until the back buffer is due
    // for release, then stops until the next repaint.
    void restVBlankTimerWhenIdle()
    {
        if (! vBlankListeners.isEmpty() || (repainter != nullptr && repainter->hasPaintingInFlight()))
            return;

        vBlankTimerResting = true;

        if (repainter != nullptr && repainter->holdsImage())
            vBlankManager.startTimer (repainter->millisecondsUntilImageRelease());
        else
            vBlankManager.stopTimer();
    }

    void wakeVBlankTimer()
    {
        if (std::exchange (vBlankTimerResting, false))
            updateVBlankTimer();
    }
]==] "${peer_file}")

  _qtr_patch_text(peer [==[
    LinuxVBlankManager vBlankManager { [this]() { onVBlank(); } };
]==] [==[
    LinuxVBlankManager vBlankManager { [this]() { onVBlank(); } };
    bool vBlankTimerResting = false;
]==] "${peer_file}")

  # A listener can only be added through the peer's inline header, which this copy leaves alone;
  # an empty repaint wakes the stopped timer without painting anything.
  _qtr_patch_text(attachment [==[
            peer->addVBlankListener (this);
]==] [==[
            peer->addVBlankListener (this);
            peer->repaint ({});
]==] "${attachment_file}")

  if(NOT QTR_JUCE_PATCH_FAILED STREQUAL "")
    message(WARNING "juce_gui_basics: ${QTR_JUCE_PATCH_FAILED} does not match this JUCE release; "
                    "using the module unchanged (its window refresh timer keeps running when idle)")
    return()
  endif()

  file(COPY "${original}" DESTINATION "${copy_root}"
       PATTERN "juce_linux_Windowing.cpp" EXCLUDE
       PATTERN "juce_VBlankAttachement.cpp" EXCLUDE)
  _qtr_write_if_changed("${copy}/${peer_file}" "${peer}")
  _qtr_write_if_changed("${copy}/${attachment_file}" "${attachment}")

  get_target_property(sources juce_gui_basics INTERFACE_SOURCES)
  list(TRANSFORM sources REPLACE "^${original}/" "${copy}/")
  set_property(TARGET juce_gui_basics PROPERTY INTERFACE_SOURCES "${sources}")
  message(STATUS "juce_gui_basics: compiled from ${copy} (window refresh timer stops when idle)")
endfunction()
