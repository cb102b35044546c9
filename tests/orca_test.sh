#!/usr/bin/env bash
# The stopwatch used with the real screen reader: Orca, speaking through speech-dispatcher and
# espeak-ng into ALSA's null device, on a private virtual display with a private session bus
# and the real accessibility bus. orca_test.py presses keys as a blind user would and checks
# what Orca's debug log says it spoke. Fails, never skips, when any piece of that is missing.
#
# usage: orca_test.sh <stopwatch program> <output folder>
set -u

program=$(realpath "$1")
output=$(realpath "${2:-.}")
shot_name=orca_failure.png
here=$(dirname "$(realpath "$0")")
source "$(dirname "$0")/x11_session.sh"

python=/usr/bin/python3  # the system's, which Orca and the AT-SPI bindings are built for
for need in /usr/bin/orca /usr/bin/speech-dispatcher /usr/bin/espeak-ng \
  /usr/lib/speech-dispatcher-modules/sd_espeak-ng /usr/bin/dbus-run-session \
  /usr/libexec/at-spi-bus-launcher /usr/libexec/at-spi2-registryd "$python"; do
  [ -x "$need" ] || { echo "FAILED: $need is missing (scripts/install-deps.sh test)"; exit 1; }
done
"$python" -c 'import pyatspi, speechd' 2> /dev/null ||
  { echo "FAILED: python3-pyatspi or python3-speechd is missing (scripts/install-deps.sh test)"; exit 1; }

start_display
# A home of its own: Orca's settings, and speech-dispatcher's, which sends the sound nowhere.
home="$work/home"
mkdir -p "$home/.config/speech-dispatcher" "$work/runtime" "$work/run"
chmod 700 "$work/runtime"
cat > "$home/.config/speech-dispatcher/speechd.conf" << 'EOF'
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
EOF
cd "$work/run" || fail "no working folder"
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
  XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$work/runtime" \
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb NO_AT_BRIDGE=0 \
  /usr/bin/dbus-run-session -- \
  "$python" "$here/orca_test.py" "$program" "$work" "$output/$shot_name" ||
  { echo "FAILED: the stopwatch as Orca speaks it"; exit 1; }
echo "PASSED"
