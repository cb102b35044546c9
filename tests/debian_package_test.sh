#!/usr/bin/env bash
# The Debian package as dpkg installs it, in a folder of the test's own with a package database
# of its own (no root needed): installed over our package of the old name ("stopwatch" 1.2.0,
# /usr/bin/stopwatch), it takes that one's place and leaves none of its files; purged, it
# leaves nothing. Debian's own "stopwatch" (3.5-9, another program) is never taken out without
# being asked: dpkg refuses to install beside it and leaves it as it was.
#
# usage: debian_package_test.sh <build folder>
set -u

build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*"
  exit 1
}
# cpack runs `file` on the program to build the package.
for tool in cpack dpkg dpkg-deb file; do
  command -v "$tool" > /dev/null || fail "$tool is not installed (scripts/install-deps.sh test)"
done

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/packages" > "$work/cpack.log" 2>&1 ||
  fail "cpack could not build the package: $(tail -n 20 "$work/cpack.log")"
deb=$(ls "$work"/packages/quorvel-clock_*.deb 2> /dev/null | head -n 1)
[ -n "$deb" ] || fail "cpack made no quorvel-clock_*.deb"

# A package of other files: make_package <name> <version> <file paths...>.
make_package() {
  local tree="$work/tree-$1-$2" file
  mkdir -p "$tree/DEBIAN"
  printf '%s\n' "Package: $1" "Version: $2" "Architecture: all" "Maintainer: Test <test@example.org>" \
    "Description: layout of $1 $2" > "$tree/DEBIAN/control"
  for file in "${@:3}"; do
    mkdir -p "$tree$(dirname "$file")"
    echo "$1 $2" > "$tree$file"
  done
  dpkg-deb --root-owner-group --build "$tree" "$work/$1_$2.deb" > /dev/null || fail "could not build $1 $2"
  echo "$work/$1_$2.deb"
}
old_layout=(/usr/bin/stopwatch /usr/share/applications/stopwatch.desktop
  /usr/share/icons/hicolor/16x16/apps/stopwatch.png /usr/share/icons/hicolor/32x32/apps/stopwatch.png
  /usr/share/icons/hicolor/scalable/apps/stopwatch.svg
  /usr/share/metainfo/io.github.quorvel.stopwatch.metainfo.xml)
ours_before=$(make_package stopwatch 1.2.0 "${old_layout[@]}")
debians=$(make_package stopwatch 3.5-9 /usr/bin/stopwatch /usr/share/man/man1/stopwatch.1.gz)

# dpkg on a system of the test's own; the libraries the program needs are not in it.
root="$work/root"
reset_system() {
  rm -rf "$root" "$work/admin"
  mkdir -p "$root" "$work/admin/info" "$work/admin/updates"
  touch "$work/admin/status" "$work/admin/available"
}
dpkg_here() {
  PATH="$PATH:/usr/sbin:/sbin" dpkg --instdir="$root" --admindir="$work/admin" --log=/dev/null \
    --force-not-root --force-depends --force-bad-path "$@" >> "$work/dpkg.log" 2>&1
}
installed_version() { dpkg-query --admindir="$work/admin" -W -f='${Status} ${Version}' "$1" 2> /dev/null | sed -n 's/^install ok installed //p'; }
files_left() { (cd "$root" && find . ! -type d | sort); }

# Over our package of the old name: it goes, and every file of its layout with it.
reset_system
dpkg_here -i "$ours_before" || fail "could not install the old layout: $(cat "$work/dpkg.log")"
dpkg_here -i "$deb" || fail "could not install over the old layout: $(cat "$work/dpkg.log")"
[ -z "$(installed_version stopwatch)" ] || fail "the old package stopwatch stayed installed"
for file in "${old_layout[@]}"; do
  [ -e "$root$file" ] && fail "the old layout's $file was left behind"
done
[ -x "$root/usr/bin/quorvel-clock" ] || fail "no /usr/bin/quorvel-clock installed"
[ -f "$root/usr/share/applications/quorvel-clock.desktop" ] || fail "no desktop entry installed"
dpkg_here --purge quorvel-clock || fail "could not purge: $(cat "$work/dpkg.log")"
[ -z "$(files_left)" ] || fail "the purge left files behind: $(files_left)"
[ -z "$(cd "$root" && find . -mindepth 1)" ] || fail "the purge left folders behind: $(cd "$root" && find . -mindepth 1)"

# Over Debian's program of that name: refused, and Debian's stays as it was.
reset_system
dpkg_here -i "$debians" || fail "could not install Debian's layout: $(cat "$work/dpkg.log")"
dpkg_here -i "$deb" && fail "dpkg installed the package over Debian's stopwatch"
[ "$(installed_version stopwatch)" = 3.5-9 ] || fail "installing took Debian's stopwatch out"
[ -z "$(installed_version quorvel-clock)" ] || fail "quorvel-clock was installed beside Debian's stopwatch"
[ "$(files_left)" = "$(printf '%s\n' ./usr/bin/stopwatch ./usr/share/man/man1/stopwatch.1.gz)" ] ||
  fail "the refused install changed the files: $(files_left)"
[ "$(cat "$root/usr/bin/stopwatch")" = "stopwatch 3.5-9" ] || fail "Debian's /usr/bin/stopwatch was changed"

echo "PASSED: the package replaces the old layout of our stopwatch 1.2.0, purges without a" \
  "trace, and is refused over Debian's stopwatch 3.5-9, which stays"
