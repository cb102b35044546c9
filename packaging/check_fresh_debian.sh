#!/usr/bin/env bash
# Follows the README on the smallest Debian 12 that has git, as a user without sudo: makes the
# system with debootstrap (minbase plus git), clones this repository's current commit into the
# user's home, and runs the set-up commands there:
#   1. scripts/run.sh as the user: it must stop and print the one root step; root runs that step;
#      scripts/run.sh again must build the program and show its window (on a display of ours).
#   2. scripts/test.sh the same way: the root step, then every test a user can run must pass.
#   3. The Installing steps, each `sudo` line as root: the Debian package installs, and the
#      Windows installer and ZIP are made.
#   4. su -c scripts/test.sh: every test, the root ones too.
# It reports each step's result and time, and how many packages each root step installed.
# The tests run without network (a network namespace of their own), so their virtual displays
# meet no one else's.
# Needs root, debootstrap and the Debian archive; takes an hour or more on 2 cores.
#
# usage: packaging/check_fresh_debian.sh [folder for the system]   (made when missing; kept, with
#        the logs beside it in <folder>.logs)
set -uo pipefail

clone=$(cd "$(dirname "$0")/.." && pwd)
root=$(realpath -m "${1:-$(mktemp -d /var/tmp/fresh-debian-XXXXXX)}")
logs=$root.logs
user=tester
home=/home/$user
repo=$home/stopwatch
mirror=http://deb.debian.org/debian

[ "$(id -u)" -eq 0 ] || { echo "run this as root" >&2; exit 2; }
for tool in debootstrap unshare ip Xvfb xdotool git; do
  command -v "$tool" > /dev/null || { echo "$tool is not installed" >&2; exit 2; }
done
mkdir -p "$logs"

failed=()
started=$SECONDS
minutes() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }
# step <name> <command...>: runs the command with its output in the step's log and reports.
step() {
  local name=$1 begin=$SECONDS status
  shift
  "$@" > "$logs/$name.log" 2>&1
  status=$?
  if [ "$status" -eq 0 ]; then
    echo "ok      $name ($(minutes $((SECONDS - begin))))"
  else
    echo "FAILED  $name ($(minutes $((SECONDS - begin))), status $status; $logs/$name.log):"
    tail -n 15 "$logs/$name.log" | sed 's/^/        /'
    failed+=("$name")
  fi
  return "$status"
}

in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }
# The user's login shell in the clone, without network.
as_user() {
  unshare --net bash -c 'ip link set lo up && exec "$@"' - \
    chroot "$root" /usr/sbin/runuser -l "$user" -c "cd $repo && $1"
}
as_root_offline() {
  unshare --net bash -c 'ip link set lo up && exec "$@"' - \
    chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 HOME=/root \
    bash -c "cd $repo && $1"
}
installed_count() { in_root dpkg-query -W -f '${Status}\n' | grep -c 'install ok installed'; }

mounted=()
mount_in() {  # mount_in <target in the system> <mount arguments...>
  mount "${@:2}" "$root$1" && mounted=("$root$1" "${mounted[@]}")
}
cleanup() {
  local pid
  # Whatever still runs inside the system (a display, Wine's server) holds its mounts.
  for pid in /proc/[0-9]*; do
    [ "$(readlink "$pid/root" 2> /dev/null)" = "$root" ] && kill "${pid#/proc/}" 2> /dev/null
  done
  sleep 1
  for target in "${mounted[@]}"; do umount "$target" || umount -l "$target"; done
  [ -z "${xvfb_pid:-}" ] || kill "$xvfb_pid" 2> /dev/null
}
trap cleanup EXIT

# The system: minbase plus git, with the archive's updates as an installed Debian 12 has them.
make_system() {
  debootstrap --variant=minbase --include=git bookworm "$root" "$mirror" || return 1
  cat > "$root/etc/apt/sources.list" << EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
EOF
  in_root apt-get update -q && in_root useradd -m -s /bin/bash "$user"
}
if [ ! -x "$root/usr/bin/git" ]; then
  step make-system make_system || exit 1
fi
echo "        the system: $(installed_count) packages"
# On an installed system / is a mount point, which a test that makes its own mount namespace
# private relies on; a chroot's is not, unless mounted onto itself.
mount_in "" --bind "$root"
mount_in /proc -t proc proc
mount_in /sys -t sysfs sysfs
mount_in /dev --bind /dev
mount_in /dev/pts --bind /dev/pts
mount_in /dev/shm -t tmpfs tmpfs
mount_in /tmp -t tmpfs -o mode=1777 tmpfs

# The repository's current commit, cloned by the user as from any remote.
bundle=$root/tmp/stopwatch.bundle
branch=$(git -C "$clone" symbolic-ref --short HEAD 2> /dev/null || echo main)
git -C "$clone" bundle create "$bundle" "$branch" > /dev/null 2>&1 || { echo "no bundle" >&2; exit 1; }
chmod 644 "$bundle"
in_root rm -rf "$repo"
step clone in_root runuser -u "$user" -- git clone -q -b "$branch" /tmp/stopwatch.bundle "$repo" ||
  exit 1
echo "        commit $(git -C "$clone" rev-parse --short HEAD) on $branch"

# root_step <name>: the root step the last user step printed, run as printed.
root_step() {
  local command before
  command=$(sed -n "s/.*this step alone: \(su -c '[^']*'\).*/\1/p" "$logs/$1-first.log" | head -n 1)
  if [ -z "$command" ]; then
    echo "FAILED  $1: the user's command printed no root step"
    failed+=("$1-root-step")
    return 1
  fi
  echo "        printed: $command"
  before=$(installed_count)
  step "$1-root-step" in_root bash -c "cd $repo && $command" || return 1
  echo "        installed $(($(installed_count) - before)) packages;" \
    "$(grep -h -m1 -o 'Need to get [^.]*' "$logs/$1-root-step.log");" \
    "$(grep -h -m1 -o 'After this operation, [^.]*' "$logs/$1-root-step.log")"
}
# expect_root_step <name> <command>: the user's command must stop at the missing packages.
expect_root_step() {
  local begin=$SECONDS
  if as_user "$2" > "$logs/$1-first.log" 2>&1; then
    echo "FAILED  $1: succeeded without the packages it needs"
    failed+=("$1")
    return 1
  fi
  echo "stopped $1 as the user, asking for the root step ($(minutes $((SECONDS - begin))))"
  root_step "$1"
}

# 1. scripts/run.sh: its window on a display of ours, seen through the system's /tmp.
run_to_window() {
  local display window
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3> "$logs/display" 2> /dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$logs/display" ] && break; sleep 0.1; done
  display=:$(cat "$logs/display")
  # Made as the X servers make it: every user's X server puts its socket there.
  mkdir -p -m 1777 "$root/tmp/.X11-unix"
  mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix" || return 1
  as_user "DISPLAY=$display scripts/run.sh" &
  local run=$!
  for _ in $(seq 1800); do
    window=$(DISPLAY=$display xdotool search --onlyvisible --name '^Stopwatch$' 2> /dev/null | head -n 1)
    [ -n "$window" ] && break
    kill -0 "$run" 2> /dev/null || break
    sleep 1
  done
  if [ -n "$window" ]; then
    echo "the Stopwatch window is shown"
    kill "$(DISPLAY=$display xdotool getwindowpid "$window")"
  fi
  wait "$run"
  umount "$root/tmp/.X11-unix"
  kill "$xvfb_pid"
  xvfb_pid=
  [ -n "$window" ]
}
base=$(installed_count)
expect_root_step run scripts/run.sh && step run-to-window run_to_window

# 2. scripts/test.sh as the user: every test a user can run.
expect_root_step test scripts/test.sh
echo "        from the system with git: $(($(installed_count) - base)) packages," \
  "$(du -smx "$root" | cut -f1) MB in all with the clone and its builds so far"
step test-as-user as_user scripts/test.sh
grep -h -E '^(FAILED|Not run|[0-9]+% tests passed)' "$logs/test-as-user.log" | sed 's/^/        /'

# 3. The README's Installing steps, its sh blocks in order; a `sudo` line runs as root.
readme_installing() {
  sed -n '/^## Installing/,/^## [^I]/p' "$repo_on_host/README.md" |
    sed -n '/^```sh/,/^```/{/^```/d;p}' | sed 's/ *#.*//'
}
repo_on_host=$root$repo
while read -r command; do
  [ -n "$command" ] || continue
  name=install-$(tr -c 'a-z0-9' '-' <<< "${command:0:40}" | tr -s '-' | sed 's/-$//')
  case "$command" in
    sudo\ apt-get\ install*) step "$name" in_root bash -c "cd $repo && DEBIAN_FRONTEND=noninteractive ${command#sudo } -y -q" ;;
    sudo\ *) step "$name" in_root bash -c "cd $repo && ${command#sudo }" ;;
    *) step "$name" as_user "$command" ;;
  esac
done < <(readme_installing)
if in_root test -x /usr/bin/quorvel-clock; then
  echo "        /usr/bin/quorvel-clock is installed"
  in_root apt-get purge -y -q quorvel-clock > "$logs/purge.log" 2>&1
else
  echo "FAILED  the Installing steps installed no /usr/bin/quorvel-clock"
  failed+=(installed-program)
fi
ls "$repo_on_host"/build/windows/quorvel-clock-*-win64.{exe,zip} 2> /dev/null | sed 's/^/        made /'

# 4. As root: every test, the root ones too.
step test-as-root as_root_offline "su -c scripts/test.sh"
grep -h -E '^(FAILED|[0-9]+% tests passed|The tests that need root)' "$logs/test-as-root.log" |
  sed 's/^/        /'

echo "total $(minutes $((SECONDS - started))); logs in $logs"
if [ ${#failed[@]} -eq 0 ]; then
  echo "PASSED: on a fresh Debian 12 (minbase, git) the README's commands installed, built," \
    "started the program and passed every test, as a user and as root"
else
  echo "FAILED: ${failed[*]}"
  exit 1
fi
