# shellcheck shell=bash
# An X server of the script's own (Xvfb), for programs that need a screen: source this file.

# The screen every X server of the project gets: the updater's window and its boxes fit on it.
xvfb_screen="-screen 0 1024x768x24"

# in_own_xvfb: true in the run of a script that rerun_in_xvfb started
in_own_xvfb() {
  [ -n "${QTR_IN_OWN_XVFB:-}" ]
}

# rerun_in_xvfb SCRIPT [ARGUMENTS...]: runs the script again inside an X server of its own and
# ends with its status; returns at once when this already is that run
rerun_in_xvfb() {
  in_own_xvfb && return 0
  export QTR_IN_OWN_XVFB=1
  exec xvfb-run -a -s "$xvfb_screen" "$@"
}

# in_xvfb COMMAND [ARGUMENTS...]: runs the command inside an X server of its own
in_xvfb() {
  xvfb-run -a -s "$xvfb_screen" "$@"
}
