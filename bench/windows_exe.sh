#!/usr/bin/env bash
# stopwatch.exe under Wine against the floor of a Win32 program (floor_window_win32: a bare
# window of the same client size repainting once a second): the program file's size, start-up
# to a shown window, memory after 10 s, CPU and the main thread's sleeps while running. The two
# alternate, RUNS times each, on a private Xvfb in the build's own Wine prefix, with the Wine
# server already running (as the tests keep it).
#
# Wake-ups: under Wine every call into the Wine server is a round trip that counts as a context
# switch, so the thread's context switches say little. The main thread's sleeps are counted
# instead: gaps of more than 20 ms between its system calls (strace), one per wake-up.
#
# Start-up swings widely from one launch to the next (a few hundred ms under load), so it is
# taken over STARTS further launches of each, alternated, each ended as soon as its window shows.
#
# usage: bench/windows_exe.sh [RUNS=5] [SECONDS=30] [STARTS=21]   (RUNS 0: start-up alone)
set -euo pipefail
cd "$(dirname "$0")/.."

runs="${1:-5}"
seconds="${2:-30}"
starts="${3:-21}"
build=build/windows
cmake --preset windows > /dev/null
cmake --build --preset windows -j2 --target stopwatch floor_window_win32 sysinfo_probe > /dev/null
(cd "$build" && cpack > /dev/null)
for tool in Xvfb xdotool xprop strace wine; do
  command -v "$tool" > /dev/null || { echo "$tool is not installed" >&2; exit 1; }
done

stopwatch="$(realpath "$build/app/stopwatch.exe")"
floor="$(realpath "$build/bench/floor_window_win32.exe")"
zip="$(ls "$build"/quorvel-clock-*-win64.zip)"
export WINEPREFIX="$(realpath "$build")/wineprefix" WINEARCH=win64 WINEDEBUG=-all LC_ALL=C.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml="

scratch="$(mktemp -d)"
xvfb_pid=""
app_pid=""
desktop_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2> /dev/null
  [ -n "$desktop_pid" ] && kill "$desktop_pid" 2> /dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3> "$scratch/display" 2> /dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.05; done
[ -s "$scratch/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$scratch/display")"
# The prefix made and the server started (by wine-run.sh, as for the tests), and the server kept
# running meanwhile; nothing of it may keep this script's output open.
cmake/wine-run.sh --keep-display "$build/tests/windows/sysinfo_probe.exe" > /dev/null 2>&1 || true
wineserver -p60 > /dev/null 2>&1 || true

now_us() { local t="${EPOCHREALTIME/./}"; echo "$((10#$t))"; }
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
window_of() { xdotool search --onlyvisible --name "^$1\$" 2> /dev/null | head -n 1; }
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { print s }'; }
smaps_kb() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/smaps_rollup"; }
sleeps() {  # the main thread's waits longer than 20 ms over $2 seconds
  timeout "$2" strace -tt -p "$1" -o "$scratch/trace" 2> /dev/null || true
  awk '{ split($1, t, ":"); s = t[1] * 3600 + t[2] * 60 + t[3];
         if (NR > 1 && s - last > 0.02) n++; last = s } END { print n + 0 }' "$scratch/trace"
}

# On Windows the desktop (explorer) is always there. Under Wine the first window of a server starts
# it and it ends a while after the last window goes, so whichever program started first paid
# for it (about 150 ms, more than the stopwatch's whole lead). A window open all along keeps it.
wine notepad > /dev/null 2>&1 &
desktop_pid=$!
for _ in $(seq 600); do [ -n "$(window_of 'Untitled - Notepad')" ] && break; sleep 0.05; done
[ -n "$(window_of 'Untitled - Notepad')" ] || { echo "the desktop keeper showed no window" >&2; exit 1; }

declare -A startup rss pss cpu wakes
launch() {  # launch <program> <title>: starts it, sets app_pid and window, and waits for it
  local workdir start
  workdir="$(mktemp -d -p "$scratch")"
  start=$(now_us)
  (cd "$workdir" && exec wine "$1" > "$scratch/program.log" 2>&1) &
  app_pid=$!
  until window="$(window_of "$2")" && [ -n "$window" ]; do
    kill -0 "$app_pid" 2> /dev/null || { echo "$1 ended without showing its window:" >&2; cat "$scratch/program.log" >&2; exit 1; }
    (($(now_us) - start < 60000000)) || { echo "$1 showed no window in 60 s" >&2; exit 1; }
    sleep 0.01
  done
  shown_after_ms=$((($(now_us) - start) / 1000))
}
end_program() {
  kill "$app_pid"
  wait "$app_pid" 2> /dev/null || true
  app_pid=""
}
measure() {  # measure <name> <program> <title>
  local pid cpu_before
  launch "$2" "$3"
  pid=$(xprop -id "$window" _NET_WM_PID | awk '{ print $3 }')
  sleep 10
  rss[$1]+="$(smaps_kb "$pid" Rss) "
  pss[$1]+="$(smaps_kb "$pid" Pss) "
  cpu_before=$(cpu_ns "$pid")
  wakes[$1]+="$(sleeps "$pid" "$seconds") "
  cpu[$1]+="$((($(cpu_ns "$pid") - cpu_before) * 60 / seconds / 1000000)) "
  end_program
}
# A first start of each, not counted: Wine reads the DLLs and fonts from disk.
seconds_asked=$seconds
seconds=1
measure stopwatch "$stopwatch" Stopwatch
measure floor "$floor" Floor
seconds=$seconds_asked
startup=() rss=() pss=() cpu=() wakes=()
for ((i = 0; i < runs; i++)); do
  measure stopwatch "$stopwatch" Stopwatch
  measure floor "$floor" Floor
done
for ((i = 0; i < starts; i++)); do
  launch "$stopwatch" Stopwatch
  startup[stopwatch]+="$shown_after_ms "
  end_program
  launch "$floor" Floor
  startup[floor]+="$shown_after_ms "
  end_program
done

echo "program file: $(stat -c %s "$stopwatch") bytes as built, $(unzip -Zl "$zip" stopwatch.exe |
  awk '{ print $4 }') bytes stripped in the ZIP; the ZIP $(stat -c %s "$zip") bytes"
for name in stopwatch floor; do
  echo "$name (medians of $runs, of $starts for start-up; all values in brackets):"
  echo "  start-up to the window shown: $(tr ' ' '\n' <<< "${startup[$name]}" | grep . | median) ms [${startup[$name]}]"
  ((runs > 0)) || continue  # start-up alone
  echo "  RSS / PSS after 10 s: $(tr ' ' '\n' <<< "${rss[$name]}" | grep . | median) / $(tr ' ' '\n' <<< "${pss[$name]}" | grep . | median) kB"
  echo "  CPU per minute while running: $(tr ' ' '\n' <<< "${cpu[$name]}" | grep . | median) ms [${cpu[$name]}]"
  echo "  main-thread sleeps in $seconds s: $(tr ' ' '\n' <<< "${wakes[$name]}" | grep . | median) [${wakes[$name]}]"
done
