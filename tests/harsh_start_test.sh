#!/usr/bin/env bash
# The real program as a user's shell may start it: with stderr closed and XDG_RUNTIME_DIR unset
# (as after `su`), it shows its window, and Qt's warning goes nowhere; under a file-size limit
# (`prlimit --fsize=100`), a Save shows a message, the program keeps running, and the save file
# is as it was, whether it is replaced (a new file beside it) or written in place (a folder that
# takes no new file: append-only as root, else read-only).
#
# usage: harsh_start_test.sh <stopwatch program> <output folder>
set -u

program=$(realpath "$1")
output=$(realpath "${2:-.}")
shot_name=harsh_start_failure.png
source "$(dirname "$0")/x11_session.sh"

command -v prlimit > /dev/null || fail "prlimit is not installed (util-linux)"
trap 'chattr -a "$work/in-place" 2> /dev/null; cleanup' EXIT
start_display
mkdir "$work/run" "$work/runtime"
chmod 700 "$work/runtime"
cd "$work/run" || fail "no work folder"

# Started with descriptor 2 closed, the X connection would take it, and Qt's warning about
# XDG_RUNTIME_DIR would be written into the X socket: no window, for ever.
env -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=xcb "$program" 2>&- > "$work/program.log" &
app_pid=$!
wait_for 300 windows_named '^Stopwatch$' > /dev/null ||
  fail "started with stderr closed, the program showed no window within 30 s"
[ "$(readlink "/proc/$app_pid/fd/2")" = /dev/null ] || fail "descriptor 2 is not /dev/null"
kill "$app_pid"
wait "$app_pid" 2> /dev/null
app_pid=

# Five saved records with a tail: 160 bytes and then 40, each byte its own.
old_file() { for ((i = 0; i < 200; i++)); do printf "\\x$(printf %02x $(((i * 7 + 3) % 256)))"; done; }
old_file > "$work/old.bin"
for slot in 0 1 2 3 4; do printf '\xff\xff' | dd of="$work/old.bin" bs=1 seek=$((slot * 32 + 30)) conv=notrunc status=none; done

# A message box: a named window beside the main one.
message_shown() { xdotool search --onlyvisible --name . 2> /dev/null | grep -vxq "$main"; }
message_shown_or_ended() { message_shown || program_ended; }

# save_under_limit <what>: starts the program in the current folder under the limit, clicks
# Save, and checks the message, the running program and the file.
save_under_limit() {
  # Its output goes to a file of its own, which the limit applies to as well.
  prlimit --fsize=100 env QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" "$program" \
    > "$work/program.log" 2>&1 &
  app_pid=$!
  wait_for 300 windows_named '^Stopwatch$' > /dev/null || fail "$1: no window within 30 s"
  main=$(windows_named '^Stopwatch$' | head -n 1)
  timeout 20 xdotool windowfocus --sync "$main" || fail "$1: could not focus the main window"
  click_client 56 112  # Save, into slot 1
  wait_for 100 message_shown_or_ended
  program_ended && fail "$1: the program ended on Save (status $(wait "$app_pid"; echo $?))"
  message_shown || fail "$1: Save showed no message"
  cmp -s fileClockSave.bin "$work/old.bin" || fail "$1: the save file changed: $(xxd fileClockSave.bin | head -3)"
  [ "$(ls -A)" = fileClockSave.bin ] || fail "$1: left in the folder: $(ls -A | tr '\n' ' ')"
  kill "$app_pid"
  wait "$app_pid" 2> /dev/null
  app_pid=
}

cp "$work/old.bin" fileClockSave.bin
save_under_limit "replaced"

mkdir "$work/in-place"
cp "$work/old.bin" "$work/in-place/fileClockSave.bin"
cd "$work/in-place" || fail "no folder in-place"
if [ "$(id -u)" -eq 0 ]; then
  chattr +a . || fail "chattr +a failed: an ext4 or similar file system is needed for $work"
  save_under_limit "in place, append-only folder"
  chattr -a .
else
  chmod 555 .
  save_under_limit "in place, read-only folder"
  chmod 755 .
fi
echo "PASSED: with stderr closed the window shows; under a file-size limit Save says why and loses nothing"
