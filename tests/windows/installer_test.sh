#!/usr/bin/env bash
# The Windows installer under Wine as a person uses it: built by CPack, installed silently (/S)
# without administrator rights into the user's own programs folder, with a Start-menu shortcut
# whose working folder is the user's data folder and an entry in Apps & features that names the
# program as its version resource does. The program started from the shortcut (through the
# shell, as the Start menu starts it) saves a slot into the data folder; a silent uninstall
# takes everything away but that save file.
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
expect entry_DisplayVersion "$(value program_ProductVersion)"
expect entry_Publisher "$(value program_CompanyName)"
expect entry_InstallLocation "$programs"
expect entry_QuietUninstallString "\"$programs\\Uninstall.exe\" /S"

# Started through the shell from the shortcut, from another folder (the output folder, inside
# the build folder whose Wine prefix wine-run.sh finds from there): it saves into the data
# folder. Save puts the current settings into slot 1.
cd "$output" || fail "no output folder"
save_file="$data_folder/fileClockSave.bin"
rm -f "$save_file" "$output/fileClockSave.bin"
"$wine_run" --keep-display start /wait "$(value shortcut)" >> "$work/program.log" 2>&1 &
app_pid=$!
wait_for 900 windows_named '^Stopwatch$' > /dev/null ||
  fail "no Stopwatch window from the shortcut$(program_ended && echo '; the program had ended')"
main=$(windows_named '^Stopwatch$' | head -n 1)
wait_for 100 test -f "$save_file" || fail "the program started from the shortcut made no $save_file"
xdotool windowfocus --sync "$main" || fail "could not focus the main window"
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove --sync $((X + 56)) $((Y + HEIGHT - 407 + 112)) click 1  # Save
saved() { [ "$(stat -c %s "$save_file")" = 160 ] && [ "$(od -An -tx1 -j 30 -N 2 "$save_file")" = " ff ff" ]; }
wait_for 100 saved || fail "Save did not write slot 1 into $save_file"
screenshot "$output/installer_program.png"
xdotool key --clearmodifiers ctrl+q
wait_for 300 program_ended || fail "Ctrl+Q did not end the program"
app_pid=
[ -e "$output/fileClockSave.bin" ] || [ -e "$install_folder/fileClockSave.bin" ] &&
  fail "a save file was made outside the data folder"
saved_bytes=$(od -An -tx1 -v "$save_file")

# The silent uninstall runs a copy of itself and returns at once: wait for its work.
"$wine_run" --keep-display "$install_folder/Uninstall.exe" /S || fail "the silent uninstall failed to start"
gone() { [ ! -e "$install_folder" ] && look && [ "$(value user_entry)" = absent ]; }
wait_for 600 gone || fail "after the uninstall $install_folder or the Apps & features entry is left"
expect shortcut_exists no
[ "$(od -An -tx1 -v "$save_file" 2> /dev/null)" = "$saved_bytes" ] ||
  fail "the uninstall did not leave the save file as it was"
leftovers=$(find "$data_folder" -mindepth 1 ! -name fileClockSave.bin)
[ -z "$leftovers" ] || fail "the data folder holds more than the save file: $leftovers"

echo "PASSED: silent install for the user, the shortcut into the data folder, the Apps & features"
echo "        entry as the version resource says, a slot saved from the shortcut's program, and a"
echo "        silent uninstall that left only the save file"
