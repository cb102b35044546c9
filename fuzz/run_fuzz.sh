#!/usr/bin/env bash
# Runs one libFuzzer target for a bounded time on a seed corpus; the fuzz preset builds them.
#   fuzz/run_fuzz.sh <target> <seconds> [build-folder]   runs save_file_fuzz or number_fuzz
# (build folder: build/fuzz by default).
set -euo pipefail

here=$(cd "${0%/*}" && pwd)
source_dir=${here%/*}

# Seeds for the save file: three fault bytes (ff 00 00: no fault) and then the file: empty, cut
# inside slot 2, the default record marked saved in slot 1, bytes beyond the five records; and
# one seed each for a failing write, an in-place write and a power cut.
seed_save_file() {
  local corpus=$1
  local clean='\377\0\0'
  printf "$clean" > "$corpus/empty"
  { printf "$clean"; head -c 40 /dev/zero | tr '\0' '\377'; } > "$corpus/short"
  {
    printf "$clean"
    printf '\0\0\0\0\0\0\0\0\377\377\0\0\0\0\377\0\0\0\377\377\377\0\377\377\377\0\0\0\0\0\377\377'
    head -c 128 /dev/zero
  } > "$corpus/defaults"
  { printf "$clean"; seq 1 80 | head -c 200; } > "$corpus/tail"
  { printf '\010\004\0'; seq 1 80 | head -c 200; } > "$corpus/failing-write"
  { printf '\377\0\001'; seq 1 80 | head -c 200; } > "$corpus/another-users-file"
  { printf '\377\0\042'; seq 1 80 | head -c 200; } > "$corpus/power-cut"
}

seed_number() {
  local corpus=$1
  for text in 12a 5.5 -2.5 1e3 '&HFFFF' '&o17' ' 1 2' 2d2 1e999 1e-999 1.2.3 .5 +4 \
    "0.$(printf '0%.0s' {1..330})1e1"; do
    printf '%s' "$text" > "$corpus/$(printf '%s' "$text" | md5sum | cut -c1-12)"
  done
}

run() {
  local target=$1 seconds=$2 build_dir=$3
  [[ -x "$build_dir/fuzz/$target" ]] || { echo "FAILED: $target is not built (cmake --build --preset fuzz)"; exit 1; }
  # libFuzzer is given paths relative to the build folder: the targets must work with those.
  cd "$build_dir"
  local corpus="corpus/$target"
  rm -rf "$corpus"
  mkdir -p "$corpus"
  case $target in
    save_file_fuzz) seed_save_file "$corpus" ;;
    number_fuzz) seed_number "$corpus" ;;
    *) echo "FAILED: unknown target $target"; exit 1 ;;
  esac
  # Failures are reported as 1 (libFuzzer's own code is 77).
  "fuzz/$target" -max_total_time="$seconds" -error_exitcode=1 -artifact_prefix="./$target-" \
    -print_final_stats=1 "$corpus"
}

[ $# -ge 2 ] || { sed -n '2,4p' "$0"; exit 2; }
run "$1" "$2" "$(cd "${3:-$source_dir/build/fuzz}" && pwd)"
