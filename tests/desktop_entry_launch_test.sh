#!/usr/bin/env bash
# The desktop entry started as a desktop's menu starts it (GLib's launcher, `gio launch`, the one
# GNOME uses), from a folder of the launcher's own: the program runs in the user's data folder
# and makes its save file there, never in the launcher's folder, whatever XDG_DATA_HOME holds.
# A data folder that cannot be made still lets the program start.
#
# usage: desktop_entry_launch_test.sh <desktop entry> <program> <output folder>
set -u

desktop_entry=$(realpath "$1")
program=$(realpath "$2")
output=$(realpath "${3:-.}")
shot_name=desktop_entry_launch_failure.png
source "$(dirname "$0")/x11_session.sh"
command -v gio > /dev/null || fail "gio is not installed (scripts/install-deps.sh test)"

name=$(basename "$desktop_entry" .desktop)
[ "$(basename "$program")" = "$name" ] ||
  fail "the program is called $(basename "$program"), the desktop entry $name"
launch_folder="$work/launcher's folder"
mkdir -p "$launch_folder"

# Launches the entry with a bare environment (HOME, PATH with the built program, the display,
# and $1 when not empty, an assignment such as XDG_DATA_HOME=...); waits for the window.
launch() {
  local home=$work/home\ of\ user
  rm -rf "$work/home of user" "$work/data"
  mkdir -p "$home"
  (cd "$launch_folder" && env -i HOME="$home" PATH="$(dirname "$program"):/usr/bin:/bin" \
    DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb ${1:+"$1"} gio launch "$desktop_entry") \
    >> "$work/program.log" 2>&1 || fail "gio launch failed for ${1:-no XDG_DATA_HOME}"
  wait_for 300 windows_named '^Stopwatch$' > /dev/null || fail "no Stopwatch window after launching it"
  app_pid=$(xdotool getwindowpid "$(windows_named '^Stopwatch$' | head -n 1)")
}
close_program() {
  kill "$app_pid"
  wait_for 100 no_window_named '^Stopwatch$' || fail "the program did not end"
  app_pid=
}

start_display

# XDG_DATA_HOME as set | where the save file must be made. An empty or relative value is not a
# data folder: ~/.local/share is.
odd="$work/data/a \$HOME \"double\" 'single' \`tick\` ;& \\ é"
home="$work/home of user"
cases=(
  "|$home/.local/share/$name"
  "XDG_DATA_HOME=|$home/.local/share/$name"
  "XDG_DATA_HOME=relative/data|$home/.local/share/$name"
  "XDG_DATA_HOME=$work/data|$work/data/$name"
  "XDG_DATA_HOME=$odd|$odd/$name"
)
for case in "${cases[@]}"; do
  setting=${case%%|*}
  folder=${case#*|}
  launch "$setting"
  wait_for 100 test -f "$folder/fileClockSave.bin" ||
    fail "with ${setting:-XDG_DATA_HOME unset} no save file was made in $folder"
  # Made when missing, and the user's alone.
  mode=$(stat -c %a "$folder")
  [ "$mode" = 700 ] || fail "the data folder $folder was made with mode $mode, not 700"
  close_program
  [ -e "$launch_folder/fileClockSave.bin" ] &&
    fail "with ${setting:-XDG_DATA_HOME unset} the program saved in the launcher's folder"
  [ -e "$launch_folder/relative" ] && fail "a relative XDG_DATA_HOME was made in the launcher's folder"
done

# A data folder that cannot be made (a file stands where it would be): the program starts all
# the same, in the launcher's folder, where it keeps its saves.
blocked="$work/blocked"
: > "$blocked"
launch "XDG_DATA_HOME=$blocked"
wait_for 100 test -f "$launch_folder/fileClockSave.bin" ||
  fail "with no data folder possible the program made no save file where it started"
close_program

echo "PASSED: the desktop entry starts the program in the data folder (${#cases[@]} settings of" \
  "XDG_DATA_HOME) and starts it where it can when the folder cannot be made"
