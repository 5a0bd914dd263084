#!/usr/bin/env bash
# Builds the libFuzzer targets with the fuzz preset (clang, libFuzzer, ASan
# and UBSan) and runs each for a bounded time: the save-file reader over the
# corpus of real saves, the terminal's key decoder and the key-script parser.
#   scripts/fuzz.sh [SECONDS]      (60 for the save reader when not given,
#                                   half of it for each of the other two)
# SUITE_FUZZ_BUILD overrides the build folder (default build/fuzz).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
seconds="${1:-60}"
build="${SUITE_FUZZ_BUILD:-$suite_root/build/fuzz}"

suite_install_packages "$suite_root/scripts/packages.txt" "$suite_root/scripts/fuzz-packages.txt"
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$suite_root" --preset fuzz -B "$build" >/dev/null
fi
cmake --build "$build" --target save_format_fuzz terminal_input_fuzz key_script_fuzz \
  --parallel "$(nproc 2>/dev/null || echo 2)"

# New inputs go to a scratch corpus folder first, so the seed corpus in the
# repository stays as it is. A crashing input is kept in build/fuzz-artifacts
# for a later look.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$suite_root/build/fuzz-artifacts"

# fuzz NAME SECONDS [libFuzzer options...] [-- seed corpus folders...]
# libFuzzer writes what it finds into the first corpus folder: the scratch one.
fuzz() {
  local name="$1" time="$2"
  shift 2
  mkdir -p "$work/$name"
  local options=() seeds=()
  while [[ $# -gt 0 && "$1" != "--" ]]; do
    options+=("$1")
    shift
  done
  [[ $# -gt 0 ]] && shift
  seeds=("$@")
  local status=0
  "$build/fuzz/$name" -max_total_time="$time" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$suite_root/build/fuzz-artifacts/$name-" -print_final_stats=1 \
    "${options[@]}" "$work/$name" "${seeds[@]}" >"$work/$name.log" 2>&1 || status=$?
  if [[ $status -ne 0 ]]; then
    tail -n 60 "$work/$name.log" >&2
    echo "fuzz: $name failed (status $status)" >&2
    exit "$status"
  fi
  echo "$name:"
  grep -E '^(Done|stat::)' "$work/$name.log"
}

fuzz save_format_fuzz "$seconds" -max_len=300000 -dict="$suite_root/fuzz/save.dict" \
  -- "$suite_root/fuzz/corpus/save"
fuzz terminal_input_fuzz "$((seconds / 2))" -max_len=4096
fuzz key_script_fuzz "$((seconds / 2))" -max_len=4096 -dict="$suite_root/fuzz/keys.dict" \
  -- "$suite_root/fuzz/corpus/keys"
