#!/usr/bin/env bash
# The Windows installer under Wine as a person uses it: built by CPack, installed silently (/S)
# without administrator rights into the user's own programs folder, with a Start-menu shortcut
# whose working folder is the user's data folder and an entry in Apps & features that names the
# program as its version resource does and shows the version its About window shows. The
# program started from the shortcut (through the shell, as the Start menu starts it) saves a
# slot into the data folder. Then, each time with the program running:
#   - a silent install over it (an upgrade) closes it and installs;
#   - the interactive installer says it runs, and Cancel changes nothing;
#   - a silent uninstall that cannot close it (the program hangs) fails and changes nothing;
#   - the interactive uninstaller says it runs, closes it when told to, and takes everything
#     away but the save file. Its window titles carry no stray space.
#
# usage: installer_test.sh <build folder> <installer_probe.exe> <output folder>
set -u

build=$(realpath "$1")
probe=$(realpath "$2")
output=$(realpath "${3:-.}")
wine_run=$(realpath "$(dirname "$0")/../../cmake/wine-run.sh")
shot_name=installer_failure.png
source "$(dirname "$0")/../x11_session.sh"
for tool in wine makensis cpack; do
  command -v "$tool" > /dev/null || fail "$tool is not installed (scripts/install-deps.sh test)"
done

name=quorvel-clock
shortcut_name="Bransk - Quorvel - Clock"
in_prefix() { WINEPREFIX="$build/wineprefix" WINEDEBUG=-all LC_ALL=C.UTF-8 "$@"; }
unix_path() { in_prefix winepath -u "$1" 2> /dev/null; }

# What Windows shows of the installed program, as name=value lines.
look() { "$wine_run" --keep-display "$probe" "$shortcut_name" "$name" > "$work/probe.txt" 2>&1 || fail "the probe failed: $(cat "$work/probe.txt")"; }
value() { sed -n "s/^$1=//p" "$work/probe.txt" | tr -d '\r'; }
expect() {  # expect <name> <value>
  [ "$(value "$1")" = "$2" ] || fail "$1 is '$(value "$1")', not '$2'"
}

# The installer from the built program, as `cpack` in the build folder makes it.
packages="$output/installer"
rm -rf "$packages"
cpack --config "$build/CPackConfig.cmake" -G NSIS -B "$packages" > "$work/cpack.log" 2>&1 ||
  fail "cpack could not build the installer: $(tail -n 20 "$work/cpack.log")"
installer=$(ls "$packages"/$name-*-win64.exe 2> /dev/null | head -n 1)
[ -n "$installer" ] || fail "cpack made no $name-*-win64.exe in $packages"

# Everything runs on one display, as on a user's desktop. Wine's desktop process is started by
# the first program that needs it and serves every later one while it lives: one started by a
# program without a display would leave the program from the shortcut without a window.
start_display

# An install left by an earlier run that stopped half-way would hide what this one does.
look
if [ "$(value user_entry)" = present ]; then
  "$wine_run" --keep-display "$(unix_path "$(value entry_InstallLocation)")/Uninstall.exe" /S
  wait_for 600 test ! -e "$(unix_path "$(value entry_InstallLocation)")" ||
    fail "an earlier install could not be removed"
fi

"$wine_run" --keep-display "$installer" /S || fail "the silent install failed"
look
programs="$(value local_app_data)\\Programs\\$name"
data="$(value app_data)\\$name"
expect shortcut_exists yes
expect shortcut_target "$programs\\stopwatch.exe"
expect shortcut_folder "$data"
data_folder=$(unix_path "$data")
install_folder=$(unix_path "$programs")
[ -d "$data_folder" ] || fail "the installer did not make the data folder $data"
[ -f "$install_folder/stopwatch.exe" ] || fail "no stopwatch.exe in $install_folder"
grep -qiE 'debian|xvfb|ctest|apt-get' "$install_folder/README.txt" &&
  fail "the README installed beside the program is not the one for Windows users"

# Apps & features: the user's own entry, none for the machine; name, version and publisher as
# the program's version resource has them; a quiet uninstall.
expect user_entry present
expect machine_entry absent
[ -n "$(value program_ProductName)" ] || fail "the installed program has no version resource"
expect entry_DisplayName "$(value program_ProductName)"
# The version About shows: the project's, which CPack has too.
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[ -n "$version" ] || fail "no CPACK_PACKAGE_VERSION in $build/CPackConfig.cmake"
expect entry_DisplayVersion "$version"
expect entry_Publisher "$(value program_CompanyName)"
expect entry_InstallLocation "$programs"
expect entry_QuietUninstallString "\"$programs\\Uninstall.exe\" /S"

# Started through the shell from the shortcut, from another folder (the output folder, inside
# the build folder whose Wine prefix wine-run.sh finds from there): it saves into the data
# folder. Save puts the current settings into slot 1.
cd "$output" || fail "no output folder"
save_file="$data_folder/fileClockSave.bin"
rm -f "$save_file" "$output/fileClockSave.bin"
# Starts the program from the shortcut and waits for its window: sets main, app_pid to the
# shell's `start /wait`, and program_pid to the program's own process (the window's).
start_from_shortcut() {
  "$wine_run" --keep-display start /wait "$(value shortcut)" >> "$work/program.log" 2>&1 &
  app_pid=$!
  wait_for 900 windows_named '^Stopwatch$' > /dev/null ||
    fail "no Stopwatch window from the shortcut$(program_ended && echo '; the program had ended')"
  main=$(windows_named '^Stopwatch$' | head -n 1)
  program_pid=$(xdotool getwindowpid "$main") || fail "no process for the main window"
}
# True while the program's own process lives (a zombie has ended).
program_runs() {
  local state
  state=$(ps -o stat= -p "$program_pid" 2> /dev/null)
  [ -n "$state" ] && [[ $state != Z* ]]
}
start_from_shortcut
wait_for 100 test -f "$save_file" || fail "the program started from the shortcut made no $save_file"
xdotool windowfocus --sync "$main" || fail "could not focus the main window"
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove --sync $((X + 56)) $((Y + HEIGHT - 407 + 112)) click 1  # Save
saved() { [ "$(stat -c %s "$save_file")" = 160 ] && [ "$(od -An -tx1 -j 30 -N 2 "$save_file")" = " ff ff" ]; }
wait_for 100 saved || fail "Save did not write slot 1 into $save_file"
screenshot "$output/installer_program.png"
[ -e "$output/fileClockSave.bin" ] || [ -e "$install_folder/fileClockSave.bin" ] &&
  fail "a save file was made outside the data folder"
saved_bytes=$(od -An -tx1 -v "$save_file")
save_kept() { [ "$(od -An -tx1 -v "$save_file" 2> /dev/null)" = "$saved_bytes" ]; }

# What an install leaves, to tell that nothing was changed: the files with their times, the
# entry and the shortcut.
installed_state() {
  find "$install_folder" -printf '%P %s %T@\n' | sort
  look
  grep -E '^(entry_|user_entry|shortcut_exists)' "$work/probe.txt"
}

# An upgrade while the program runs: the silent installer closes it and installs.
"$wine_run" --keep-display "$installer" /S || fail "the silent install over the running program failed"
wait_for 50 eval "! program_runs" ||
  fail "the silent install over the running program reported success with the program still running"
app_pid=
look
expect user_entry present
expect entry_DisplayVersion "$version"
[ -f "$install_folder/stopwatch.exe" ] || fail "no stopwatch.exe after the upgrade"
save_kept || fail "the upgrade changed the save file"

# Presses a key in the window named $1 (whole), once it is in front and active: without a window
# manager a new window may open behind the program's, so it is raised and clicked in its top left
# corner, where there is nothing to press.
press_in() {
  local window X Y WIDTH HEIGHT SCREEN WINDOW
  window=$(windows_named "^$1\$" | tail -n 1)
  [ -n "$window" ] || fail "no window titled '$1'"
  xdotool windowraise "$window"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove --sync $((X + 8)) $((Y + 8)) click 1
  sleep 1
  xdotool key --clearmodifiers "$2"
}

# The interactive installer over the running program says that it runs; Cancel ends it with a
# non-zero status, the program still running and nothing changed. Every page keeps the plain
# title, and the message box has the program's name alone.
start_from_shortcut
before=$(installed_state)
setup_title="$shortcut_name Setup"
("$wine_run" --keep-display "$installer" > "$work/installer.log" 2>&1; echo $? > "$work/installer.status") &
wait_for 600 windows_named "^$setup_title\$" > /dev/null ||
  fail "no installer window titled '$setup_title' (titles: $(xdotool search --onlyvisible --name . getwindowname %@ 2> /dev/null | paste -sd'|'))"
sleep 1
press_in "$setup_title" Return  # Install
wait_for 300 windows_named "^$shortcut_name\$" > /dev/null ||
  fail "the installer did not say that the program runs"
press_in "$shortcut_name" Escape  # Cancel
wait_for 100 no_window_named "^$shortcut_name\$" || fail "the message box did not close"
windows_named "^$setup_title\$" > /dev/null || fail "the installer's last page is not titled '$setup_title'"
press_in "$setup_title" Return  # Cancel, the default button once the installer was aborted
wait_for 300 test -s "$work/installer.status" || fail "the cancelled installer did not end"
[ "$(cat "$work/installer.status")" -ne 0 ] || fail "the cancelled installer ended with status 0"
program_runs || fail "the cancelled installer ended the program"
[ "$(installed_state)" = "$before" ] ||
  fail "the cancelled install changed the install: $(diff <(echo "$before") <(installed_state))"

# A program that does not answer (stopped, as a hung program is) cannot be closed: the silent
# uninstaller fails and changes nothing. It runs in place (_?=) to give its own status: started
# the usual way it hands the work to a copy of itself and returns at once.
kill -STOP "$program_pid"
"$wine_run" --keep-display "$install_folder/Uninstall.exe" /S "_?=$programs"
status=$?
kill -CONT "$program_pid"
[ "$status" -ne 0 ] || fail "the silent uninstall reported success, yet the program could not be closed"
[ "$(installed_state)" = "$before" ] ||
  fail "the failed uninstall changed the install: $(diff <(echo "$before") <(installed_state))"
# Woken, the program may yet act on the uninstaller's requests to close: it is ended here, and
# started again, so that what follows does not race with them.
kill "$program_pid"
wait_for 100 eval '! program_runs' || fail "the program did not end"
start_from_shortcut

# The interactive uninstaller with the program running: its confirmation page, then a message
# that the program runs; OK closes it, and the uninstall completes.
uninstaller_title="$shortcut_name Uninstall"
"$wine_run" --keep-display "$install_folder/Uninstall.exe" > "$work/uninstaller.log" 2>&1 &
wait_for 600 windows_named "^$uninstaller_title\$" > /dev/null ||
  fail "no uninstaller window titled '$uninstaller_title' (titles: $(xdotool search --onlyvisible --name . getwindowname %@ 2> /dev/null | paste -sd'|'))"
sleep 1
press_in "$uninstaller_title" Return  # Uninstall
# The message box is titled with the program's name alone.
wait_for 300 windows_named "^$shortcut_name\$" > /dev/null ||
  fail "the uninstaller did not say that the program runs"
screenshot "$output/installer_program_running.png"
program_runs || fail "the program ended before the uninstaller was told to close it"
press_in "$shortcut_name" Return  # OK: close it
wait_for 300 eval '! program_runs' || fail "the uninstaller did not close the program"
app_pid=
gone() { [ ! -e "$install_folder" ] && look && [ "$(value user_entry)" = absent ]; }
wait_for 600 gone || fail "after the uninstall $install_folder or the Apps & features entry is left: $(find "$install_folder")"
# Its last page keeps the plain title.
windows_named "^$uninstaller_title\$" > /dev/null ||
  fail "the uninstaller's last page is not titled '$uninstaller_title' (titles: $(xdotool search --onlyvisible --name . getwindowname %@ 2> /dev/null | paste -sd'|'))"
screenshot "$output/installer_uninstalled.png"
press_in "$uninstaller_title" Return  # Close
wait_for 300 no_window_named "^$uninstaller_title\$" || fail "the uninstaller did not close"
expect shortcut_exists no
save_kept || fail "the uninstall did not leave the save file as it was"
leftovers=$(find "$data_folder" -mindepth 1 ! -name fileClockSave.bin)
[ -z "$leftovers" ] || fail "the data folder holds more than the save file: $leftovers"

echo "PASSED: silent install for the user, the shortcut into the data folder, the Apps & features"
echo "        entry with the version About shows, a slot saved from the shortcut's program; with the"
echo "        program running a silent upgrade that closed it, an interactive install cancelled"
echo "        and a silent uninstall that failed while it hung, both changing nothing, and an"
echo "        interactive uninstall that said so, closed it and left only the save file"
