#!/usr/bin/env bash
# Installs the built .deb on a clean Debian 12 made with debootstrap (minbase, nothing else): the
# package must bring everything the program needs. With our old package of the name "stopwatch"
# given, that one is installed first and the new one over it with apt. A user of the clean
# system then starts the program from the desktop entry's command (GLib's launcher, from /) on a
# virtual display and saves a slot: the save file must land in that user's data folder. Last the
# package is purged: none of its files may be left, and the user's save file must stay.
# Needs root, debootstrap and network access to the Debian mirror; takes a few minutes.
#
# usage: packaging/check_clean_install.sh <quorvel-clock_*.deb> [old stopwatch_*.deb]
#        [folder for the clean system]
set -euo pipefail

deb=$(realpath "$1")
old=${2:+$(realpath "$2")}
root=${3:-$(mktemp -d /tmp/clean-debian-XXXXXX)}

if [ ! -x "$root/bin/bash" ]; then
  debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian > "$root.log" 2>&1
fi
cleanup() { umount "$root/proc" 2> /dev/null || true; }
trap cleanup EXIT
mount -t proc proc "$root/proc"

cp "$deb" "$root/tmp/quorvel-clock.deb"
rm -f "$root/tmp/stopwatch-old.deb"
[ -z "$old" ] || cp "$old" "$root/tmp/stopwatch-old.deb"
chroot "$root" /bin/bash -euo pipefail -c '
  export DEBIAN_FRONTEND=noninteractive
  fail() { echo "FAILED: $*"; exit 1; }
  apt-get update -q > /dev/null
  if [ -f /tmp/stopwatch-old.deb ]; then
    apt-get install -y -q /tmp/stopwatch-old.deb > /tmp/install-old.log
    test -x /usr/bin/stopwatch || fail "the old package put no /usr/bin/stopwatch"
    old_files=$(dpkg -L stopwatch | while read -r f; do [ -d "$f" ] || echo "$f"; done)
  fi
  apt-get install -y -q /tmp/quorvel-clock.deb > /tmp/install.log
  if [ -f /tmp/stopwatch-old.deb ]; then
    ! dpkg -s stopwatch > /dev/null 2>&1 || fail "the old package stopwatch is still installed"
    for f in $old_files; do [ ! -e "$f" ] || fail "the old package left $f"; done
    ! apt-get -s -q upgrade | grep -q "^Inst stopwatch" || fail "an upgrade would install stopwatch"
  fi
  package_files=$(dpkg -L quorvel-clock | while read -r f; do [ -d "$f" ] || echo "$f"; done)

  # Only to look at it: a display, clicks, and the launcher GNOME uses.
  apt-get install -y -q --no-install-recommends xvfb xdotool libglib2.0-bin > /dev/null
  id tester > /dev/null 2>&1 || useradd -m tester
  rm -rf /home/tester/.local
  Xvfb :9 -screen 0 800x600x24 -nolisten tcp 2> /dev/null &
  xvfb=$!
  sleep 1
  cd /
  runuser -u tester -- env DISPLAY=:9 HOME=/home/tester PATH=/usr/bin:/bin \
    gio launch /usr/share/applications/quorvel-clock.desktop
  export DISPLAY=:9
  for i in $(seq 100); do
    xdotool search --onlyvisible --name "^Stopwatch$" > /dev/null 2>&1 && break
    sleep 0.2
  done
  window=$(xdotool search --onlyvisible --name "^Stopwatch$" | head -n 1)
  [ -n "$window" ] || fail "no Stopwatch window"
  save=/home/tester/.local/share/quorvel-clock/fileClockSave.bin
  for i in $(seq 50); do [ -f "$save" ] && break; sleep 0.2; done
  [ -f "$save" ] || fail "no save file in the data folder: $(find /home/tester)"
  [ ! -e /fileClockSave.bin ] || fail "a save file was made in /"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool windowfocus --sync "$window"
  xdotool mousemove --sync $((X + 56)) $((Y + HEIGHT - 407 + 112)) click 1  # Save, slot 1
  for i in $(seq 50); do [ "$(stat -c %s "$save")" = 160 ] && break; sleep 0.2; done
  [ "$(stat -c %s "$save")" = 160 ] || fail "Save wrote $(stat -c %s "$save") bytes, not 160"
  kill "$(xdotool getwindowpid "$window")"
  kill $xvfb
  dpkg -s quorvel-clock | grep -E "^(Version|Depends|Conflicts|Replaces)"
  echo "saved: $(ls -l "$save")"

  apt-get purge -y -q quorvel-clock > /tmp/purge.log
  for f in $package_files; do [ ! -e "$f" ] || fail "the purge left $f"; done
  [ -f "$save" ] || fail "the purge took the user save file"
  echo "PASSED: installed on a clean Debian 12${old_files:+ over the old stopwatch package}," \
    "started from the desktop entry, a slot saved into ~/.local/share/quorvel-clock, purged" \
    "leaving only the save file"
'
