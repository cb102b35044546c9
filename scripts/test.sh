#!/usr/bin/env bash
# Installs what is missing, checks the formatting, and configures, builds and runs every test of
# each build: the program with every Linux test (release), the headless tests under
# AddressSanitizer and UndefinedBehaviorSanitizer (sanitize), stopwatch.exe and the Windows tests
# under Wine (windows), and the bounded libFuzzer runs (fuzz). A failing step does not stop the
# others; the status is 0 only when everything that ran passed.
#
# Tests that need root (labelled "root": they plant other users' files) skip when run without
# root, and the last line names them. Run as root in a clone of another user, everything else runs
# as that user, so the builds stay theirs, and the root tests then run as root.
set -uo pipefail
cd "$(dirname "$0")/.."
workflows=(release sanitize windows fuzz)
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}

scripts/install-deps.sh test || exit 1

owner=$(stat -c %U .)
if [ "$(id -u)" -eq 0 ] && [ "$owner" != root ]; then
  home=$(getent passwd "$owner" | cut -d: -f6)
  runuser -u "$owner" -- env HOME="$home" STOPWATCH_ROOT_TESTS_FOLLOW=1 scripts/test.sh
  status=$?
  echo "The tests that need root, as root:"
  for workflow in "${workflows[@]}"; do
    if [ -n "$(ctest --preset "$workflow" -N -L root 2> /dev/null | grep 'Test *#')" ]; then
      ctest --preset "$workflow" -L root || status=1
    fi
  done
  chown -R "$owner": build
  exit "$status"
fi

failed=()
scripts/format.sh --check || failed+=(format)
for workflow in "${workflows[@]}"; do
  cmake --workflow --preset "$workflow" || failed+=("$workflow")
done

# The names of the tests labelled root, from every build, once each.
root_tests() {
  for workflow in "${workflows[@]}"; do
    ctest --preset "$workflow" -N -L root 2> /dev/null | sed -n 's/^ *Test *#[0-9]*: //p'
  done | sort -u
}

[ ${#failed[@]} -eq 0 ] || echo "FAILED: ${failed[*]}"
if [ "$(id -u)" -ne 0 ] && [ -z "${STOPWATCH_ROOT_TESTS_FOLLOW:-}" ]; then
  names=$(root_tests | paste -sd' ')
  [ -z "$names" ] || echo "Not run, as they need root ($(wc -w <<< "$names")): $names." \
    "Run them too with: su -c scripts/test.sh"
fi
[ ${#failed[@]} -eq 0 ]
