#!/usr/bin/env bash
# The built program started where there is no display it can use: DISPLAY unset or naming an X
# display no server answers, a Wayland display no compositor answers, Qt told to use Wayland with
# no compositor, `-display` naming no X server, or Qt told a platform it has not got. Each time it
# says so in one line and ends with status 1: no abort, no core file, nothing made in the folder.
#
# usage: no_display_test.sh <stopwatch program>
set -u

program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/run" "$work/runtime"
chmod 700 "$work/runtime"
cd "$work/run" || exit 1
ulimit -c unlimited 2> /dev/null  # where cores are written as files, an abort would leave one

# A display number no server holds: no socket and no lock file for it.
free_display() {
  local number
  while :; do
    number=$((500 + RANDOM % 5000))
    [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ] || break
  done
  echo ":$number"
}

failed=0
# check <what> [VARIABLE=value ...] [-- program arguments ...]
check() {
  local what=$1
  shift
  local settings=() arguments=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    settings+=("$1")
    shift
  done
  [ $# -gt 0 ] && shift && arguments=("$@")
  local output status lines
  output=$(env -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u QT_QPA_PLATFORM -u DISPLAY \
    -u XDG_SESSION_TYPE -u XDG_RUNTIME_DIR "${settings[@]}" "$program" "${arguments[@]}" 2>&1)
  status=$?
  lines=$(grep -c . <<< "$output")
  if [ "$status" -ne 1 ] || [ "$lines" -ne 1 ] || ! grep -q "no display could be opened" <<< "$output"; then
    echo "FAILED: with $what the program ended with status $status and said:"
    echo "$output"
    failed=1
  fi
  if [ -n "$(ls -A)" ]; then
    echo "FAILED: with $what the program left files behind: $(ls -A)"
    failed=1
    rm -f ./* ./.[!.]*
  fi
  [ "$failed" -eq 0 ] && echo "with $what: $output"
}

runtime="XDG_RUNTIME_DIR=$work/runtime"
check "DISPLAY unset"
check "DISPLAY naming no server" DISPLAY="$(free_display)"
check "Qt told to use X, DISPLAY naming no server" QT_QPA_PLATFORM=xcb DISPLAY="$(free_display)"
check "WAYLAND_DISPLAY naming no compositor, DISPLAY unset" "$runtime" WAYLAND_DISPLAY=nowhere
check "WAYLAND_DISPLAY set, no XDG_RUNTIME_DIR, DISPLAY unset" WAYLAND_DISPLAY=wayland-0
check "a Wayland session without a compositor" "$runtime" XDG_SESSION_TYPE=wayland
check "Qt told to use Wayland, no compositor" "$runtime" QT_QPA_PLATFORM=wayland
check "Qt told to try Wayland, then X, neither there" "$runtime" "QT_QPA_PLATFORM=wayland;xcb" \
  DISPLAY="$(free_display)"
check "-platform wayland, no compositor" "$runtime" -- -platform wayland
check "-display naming no server" -- -display "$(free_display)"
check "--display naming no server" -- --display "$(free_display)"
check "Qt told a platform it has not got" QT_QPA_PLATFORM=nonesuch
[ "$failed" -eq 0 ] || exit 1
echo "PASSED: no display: one line, status 1, no core file"
