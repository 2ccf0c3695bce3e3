#!/usr/bin/env bash
# Tests the Windows installer under Wine, in a Wine prefix made afresh in the package folder
# (build-windows/package/, or $WINDOWS_PACKAGE_DIR): builds the packages
# (scripts/package-windows.sh, which honours QTR_SKIP_WINDOWS_BUILD=1), installs silently, checks
# the installed files, the images' MD5 against the digests the program checks, the Start-menu
# shortcut and the entry in the list of installed programs, starts the installed program in an
# X server (Xvfb) and ends it with "Exit" (checking on the way that the uninstaller refuses to run
# while the program does), runs the installed command-line updater (a console program: its help,
# its exit codes, its port list, and the uninstaller's refusal while it runs), then uninstalls
# silently and checks that nothing is left, and that a file of the user's in the program's folder
# survives an uninstall. The zip must hold the same programs. Every failed check says what
# it expected and what it saw; the script exits non-zero when one failed. The window's
# screenshot lands in screenshots/installed-program.png of the package folder.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${WINDOWS_BUILD_DIR:-$root/build-windows}
out=${WINDOWS_PACKAGE_DIR:-$build/package}
. "$root/scripts/lib/xvfb.sh"

if ! in_own_xvfb; then
  set -e
  "$root/scripts/package-windows.sh"
  rerun_in_xvfb "$0" "$@"
fi

. "$root/packaging/windows/product.sh"
. "$root/scripts/lib/wine.sh"
export QTR_PRODUCT_FILE=$build/product.sh
. "$root/scripts/lib/gui.sh"
started=$(date +%s)
out=$(cd "$out" && pwd)
load_product_names "$build" || exit 1
version=$product_version
installer="$out/$product_file_stem-$version-setup.exe"
stage="$out/$product_file_stem-$version"
shots="$out/screenshots"
mkdir -p "$shots"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
pass() { echo "PASS: $*"; }
# one_line TEXT: its lines joined by spaces
one_line() { paste -sd' ' <<<"$1"; }
# expect WHAT EXPECTED ACTUAL
expect() {
  if [ "$2" = "$3" ]; then pass "$1: $3"; else fail "$1: expected \"$2\", saw \"$3\""; fi
}

prefix="$out/wine-prefix-installer"
if [ -d "$prefix" ]; then
  WINEPREFIX=$prefix wine_prefix_end
fi
rm -rf "$prefix"
pid=""
# The prefix (about 700 MB) is kept only when a check failed, to be looked into.
finish() {
  [ -z "$pid" ] || kill -9 "$pid" 2>/dev/null || true
  wine_prefix_end
  [ "$failures" -gt 0 ] || rm -rf "$WINEPREFIX"
}
wine_prefix_start "$prefix"
trap finish EXIT

install_dir_win="C:\\Program Files\\$product_name"
install_dir="$WINEPREFIX/drive_c/Program Files/$product_name"
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/$product_name.lnk"
program_win="$install_dir_win\\$program_file"
cli_win="$install_dir_win\\$cli_program_file"
uninstaller_win="$install_dir_win\\$uninstaller_file"
listed=$(shipped_images "$root" "$out")
if [ -z "$listed" ]; then
  fail "the program's list of images could not be printed"
  exit 1
fi
mapfile -t images <<<"$listed"
expected_files=("$program_file" "$cli_program_file" "$licence_file" "$uninstaller_file")
for line in "${images[@]}"; do expected_files+=("Resources/${line%% *}"); done

install_silently() {
  wine "$installer" /S
  expect "the silent installer's exit status" 0 "$?"
}

# run_command_line LINE: runs a Windows command line exactly as written (quotes and all), through
# a batch file, and returns its exit status
run_command_line() {
  local dir="$WINEPREFIX/drive_c/test-commands"
  mkdir -p "$dir"
  printf '@%s\r\n@exit /b %%ERRORLEVEL%%\r\n' "$1" >"$dir/run.bat"
  wine cmd /c 'C:\test-commands\run.bat'
}

# The uninstaller runs from a copy outside the folder, with _?= naming the folder, as NSIS's own
# uninstaller does when it is started in place (it then returns at once, before the work is done).
# Started this way the test waits for the real uninstall and sees its exit status. _?= must stand
# last and unquoted. EXPECTED is the exit status the uninstall should end with (0 unless given).
uninstall_silently() {
  local expected=${1:-0} copy="$WINEPREFIX/drive_c/uninstaller-copy"
  rm -rf "$copy"
  mkdir -p "$copy"
  if ! cp "$install_dir/$uninstaller_file" "$copy/"; then
    fail "no uninstaller at $install_dir/$uninstaller_file"
    return
  fi
  run_command_line "\"C:\\uninstaller-copy\\$uninstaller_file\" /S _?=$install_dir_win"
  expect "the silent uninstaller's exit status" "$expected" "$?"
  rm -rf "$copy"
}

# The uninstall as Windows starts it, by the entry's QuietUninstallString: the uninstaller
# copies itself to the temporary folder, starts the copy and returns 0 at once, so what is seen
# is that copy's launch; the Wine server is then waited for until the copy has ended.
uninstall_as_windows_does() {
  local command
  command=$(registry_value QuietUninstallString)
  run_command_line "$command"
  expect "the exit status of the QuietUninstallString $command (the uninstaller's launch)" 0 "$?"
  wineserver -w
}

# registry_value NAME: the value of NAME in the program's uninstall entry, or nothing
registry_value() {
  wine reg query "HKLM\\$uninstall_key" /v "$1" 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$1 \{2,\}REG_[A-Z_]* \{2,\}//p"
}

installed_files() {
  (cd "$install_dir" 2>/dev/null && find . -type f | sed 's|^\./||' | sort)
}

check_installed_files() {
  local expected actual line image digest md5
  expected=$(printf '%s\n' "${expected_files[@]}" | sort)
  actual=$(installed_files)
  if [ "$actual" = "$expected" ]; then
    pass "installed in $install_dir_win: $(one_line "$actual")"
  else
    fail "installed files in $install_dir: expected [$(one_line "$expected")]," \
      "saw [$(one_line "$actual")]"
  fi
  for program in "$program_file" "$cli_program_file"; do
    expect "MD5 of the installed $program (the packaged one's)" \
      "$(md5sum <"$stage/$program" | cut -d' ' -f1)" \
      "$(md5sum <"$install_dir/$program" 2>/dev/null | cut -d' ' -f1)"
  done
  for line in "${images[@]}"; do
    image=${line%% *} digest=${line#* }
    md5=$(md5sum "$install_dir/Resources/$image" 2>/dev/null | cut -d' ' -f1)
    expect "MD5 of the installed Resources\\$image (the digest the program checks)" "$digest" "$md5"
  done
  if [ ! -f "$shortcut" ]; then
    fail "no Start-menu shortcut at $shortcut"
  elif grep -qaF "$program_win" "$shortcut"; then
    pass "the Start-menu shortcut \"$product_name\" starts $program_win"
  else
    fail "the Start-menu shortcut $shortcut does not name $program_win"
  fi
}

check_registry_entry() {
  local size_without_uninstaller size_of_uninstaller
  size_without_uninstaller=$(cd "$install_dir" &&
    find . -type f ! -name "$uninstaller_file" -printf '%s\n' | size_kib)
  size_of_uninstaller=$(stat -c %s "$install_dir/$uninstaller_file" | size_kib)
  expect "DisplayName" "$product_name" "$(registry_value DisplayName)"
  expect "DisplayVersion" "$version" "$(registry_value DisplayVersion)"
  expect "Publisher" "$product_publisher" "$(registry_value Publisher)"
  expect "InstallLocation" "$install_dir_win" "$(registry_value InstallLocation)"
  expect "DisplayIcon" "$program_win,0" "$(registry_value DisplayIcon)"
  expect "UninstallString" "\"$uninstaller_win\"" "$(registry_value UninstallString)"
  expect "QuietUninstallString" "\"$uninstaller_win\" /S" "$(registry_value QuietUninstallString)"
  expect "EstimatedSize (KiB)" "$((size_without_uninstaller + size_of_uninstaller))" \
    "$(($(registry_value EstimatedSize)))"
}

# Ends the program after a failed check, so that the uninstall that follows finds its file free.
stop_program() {
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=""
}

# While the program runs, Windows keeps its file: the uninstaller stops before it removes
# anything and ends with status 2 (an aborted uninstall), leaving the installation whole.
check_uninstall_refused_while_running() {
  local expected
  uninstall_silently 2
  expected=$(one_line "$(printf '%s\n' "${expected_files[@]}" | sort)")
  expect "the installed files after an uninstall refused while the program runs" "$expected" \
    "$(one_line "$(installed_files)")"
  expect "DisplayName after an uninstall refused while the program runs" "$product_name" \
    "$(registry_value DisplayName)"
  [ -f "$shortcut" ] ||
    fail "the Start-menu shortcut is gone after an uninstall refused while the program runs"
}

# The installed program, started by the path the shortcut names: its window appears with no
# message box (the program checks its images at start-up and says so in a box when one is
# missing or wrong, before or after its window shows), and "Exit" ends it with status 0.
check_installed_program() {
  local window status
  wine "$program_win" &
  pid=$!
  if ! window=$(wait_for_window_alone "$pid" 120 5); then
    screenshot "$shots/installed-program-box.png"
    fail "the installed program did not show its window alone" \
      "(screenshot: $shots/installed-program-box.png)"
    stop_program
    return
  fi
  pass "the installed program shows its window \"$product_name\" with no message box"
  sleep 1
  screenshot "$shots/installed-program.png"
  echo "screenshot: $shots/installed-program.png"
  check_uninstall_refused_while_running
  click_panel "$window" 450 182
  wait_for_exit "$pid" 30
  status=$?
  pid=""
  expect "the program's exit status after \"Exit\" (124: still running after 30 s)" 0 "$status"
}

# The exit codes the manual page lists under EXIT STATUS, one a line
documented_exit_codes() {
  sed -n '/^\.SH EXIT STATUS/,/^\.SH /s/^\.B \([0-9][0-9]*\)$/\1/p' \
    "$root/packaging/linux/$cli_program_name.1"
}

# run_cli NAME ARGUMENTS...: runs the installed command-line updater under Wine, its stdout into
# cli-NAME.out and its stderr into cli-NAME.err of the package folder; returns its exit status
run_cli() {
  local name=$1
  shift
  wine "$cli_win" "$@" >"$out/cli-$name.out" 2>"$out/cli-$name.err"
}

# The command-line updater as installed: a console program (a window program would have no
# stdout in a console), whose --help names every exit code the manual page documents, and which
# lists the ports of this Wine (none: no MIDI driver) or, asked to check with no device, says
# there is no port and ends with the code for it.
check_installed_cli() {
  local subsystem status code missing="" listing json
  subsystem=$(x86_64-w64-mingw32-objdump -p "$install_dir/$cli_program_file" |
    sed -n 's/^Subsystem[[:space:]]*[0-9a-fA-F]*[[:space:]]*//p')
  expect "the subsystem of $cli_program_file" "(Windows CUI)" "$subsystem"

  run_cli help --help
  expect "the exit status of $cli_program_file --help" 0 "$?"
  for code in $(documented_exit_codes); do
    grep -qE "^  $code  [a-z]" <(tr -d '\r' <"$out/cli-help.out") || missing+=" $code"
  done
  if [ -z "$(documented_exit_codes)" ]; then
    fail "no exit codes found in the manual page's EXIT STATUS"
  elif [ -z "$missing" ]; then
    pass "$cli_program_file --help lists the exit codes $(one_line "$(documented_exit_codes)")"
  else
    fail "$cli_program_file --help does not list the exit code(s)$missing (see $out/cli-help.out)"
  fi

  run_cli ports ports
  expect "the exit status of $cli_program_file ports" 0 "$?"
  listing=$(tr -d '\r' <"$out/cli-ports.out")
  expect "$cli_program_file ports under Wine (no MIDI ports)" \
    "MIDI inputs:   (none) MIDI outputs:   (none) (* the name holds \"QTR-4\")" \
    "$(one_line "$listing")"
  run_cli ports-json ports --json
  status=$?
  json=$(python3 -c 'import json, sys; d = json.load(sys.stdin)
print(d["command"], d["outcome"], len(d["inputs"]), len(d["outputs"]), d["exitCode"])' \
    <"$out/cli-ports-json.out" 2>&1)
  expect "$cli_program_file ports --json: command outcome inputs outputs exitCode, and status" \
    "ports ports-listed 0 0 0, 0" "$json, $status"

  run_cli check check
  expect "the exit status of $cli_program_file check with no port (3: no port)" 3 "$?"
  grep -q "MIDI inputs:" "$out/cli-check.err" ||
    fail "$cli_program_file check with no port does not list the ports on stderr" \
      "(saw: $(one_line "$(tr -d '\r' <"$out/cli-check.err")"))"
}

# While the command-line updater runs (here waiting for a device that does not come), the
# uninstaller refuses, as it does for the window program, and leaves everything in place.
check_uninstall_refused_while_cli_runs() {
  local log="$WINEPREFIX/drive_c/cli-waiting.log" expected waited=0
  rm -f "$log"
  wine "$cli_win" check --wait 300 --log 'C:\cli-waiting.log' >/dev/null 2>&1 &
  pid=$!
  while [ ! -s "$log" ] && [ "$waited" -lt 120 ] && kill -0 "$pid" 2>/dev/null; do
    sleep 1
    waited=$((waited + 1))
  done
  if [ ! -s "$log" ]; then
    fail "$cli_program_file check --wait did not start within 120 s"
    stop_program
    return
  fi
  uninstall_silently 2
  expected=$(one_line "$(printf '%s\n' "${expected_files[@]}" | sort)")
  expect "the installed files after an uninstall refused while $cli_program_file runs" \
    "$expected" "$(one_line "$(installed_files)")"
  expect "DisplayName after an uninstall refused while $cli_program_file runs" \
    "$product_name" "$(registry_value DisplayName)"
  stop_program
  wineserver -w
}

# The zip is the staged folder: both programs and the images in it.
check_zip() {
  local zip_file=$1 listed expected
  listed=$(unzip -Z1 "$zip_file" | grep -v '/$' | sort)
  expected=$(cd "$out" && find "$product_file_stem-$version" -type f | sort)
  expect "the files in $(basename "$zip_file")" "$(one_line "$expected")" "$(one_line "$listed")"
  grep -qxF "$product_file_stem-$version/$cli_program_file" <<<"$listed" ||
    fail "the zip holds no $cli_program_file"
}

check_nothing_left() {
  local left
  left=$(cd "$WINEPREFIX/drive_c/Program Files" && find "$product_name" 2>/dev/null)
  expect "what is left of $install_dir_win after the uninstall" "" "$(one_line "$left")"
  [ ! -e "$shortcut" ] || fail "the Start-menu shortcut is still there after the uninstall"
  if wine reg query "HKLM\\$uninstall_key" >/dev/null 2>&1; then
    fail "the uninstall entry HKLM\\$uninstall_key is still there after the uninstall"
  else
    pass "the uninstall entry and the shortcut are gone"
  fi
}

# A file of the user's in the program's folder: the uninstaller, started as Windows starts it,
# removes its own files, keeps that one, and so keeps the folder.
check_users_file_is_kept() {
  local note="$install_dir/my-notes.txt"
  install_silently
  echo "a user's note" >"$note"
  uninstall_as_windows_does
  expect "what is left of $install_dir_win after an uninstall with a user's file in it" \
    "my-notes.txt" "$(one_line "$(installed_files)")"
  [ ! -e "$shortcut" ] || fail "the Start-menu shortcut is still there after the second uninstall"
  rm -rf "$install_dir"
}

install_silently
check_installed_files
check_registry_entry
check_installed_program
check_installed_cli
check_uninstall_refused_while_cli_runs
uninstall_silently
check_nothing_left
check_users_file_is_kept

echo "installer: $installer ($(stat -c %s "$installer") bytes)"
zip_file="$out/$product_file_stem-$version.zip"
echo "zip: $zip_file ($(stat -c %s "$zip_file") bytes)"
check_zip "$zip_file"
echo "test time under Wine: $(($(date +%s) - started)) s (including a fresh Wine prefix)"
if [ "$failures" -gt 0 ]; then
  echo "FAILED: $failures check(s)"
  exit 1
fi
echo "PASSED"
