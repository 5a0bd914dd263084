#!/usr/bin/env bash
# Builds the save-file fuzzer with the fuzz preset (clang, libFuzzer, ASan and
# UBSan) and runs it for a bounded time over the corpus of real saves.
#   scripts/fuzz-save.sh [SECONDS]      (60 when not given)
# SUITE_FUZZ_BUILD overrides the build folder (default build/fuzz).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
seconds="${1:-60}"
build="${SUITE_FUZZ_BUILD:-$suite_root/build/fuzz}"

suite_install_packages "$suite_root/scripts/packages.txt" "$suite_root/scripts/fuzz-packages.txt"
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$suite_root" --preset fuzz -B "$build" >/dev/null
fi
cmake --build "$build" --target save_format_fuzz --parallel "$(nproc 2>/dev/null || echo 2)"

# New inputs go to the first corpus folder, a scratch one, so the seed corpus
# in the repository stays as it is. A crashing input is kept in
# build/fuzz-artifacts for a later look.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$suite_root/build/fuzz-artifacts"
status=0
"$build/fuzz/save_format_fuzz" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=300000 \
  -dict="$suite_root/fuzz/save.dict" \
  -artifact_prefix="$suite_root/build/fuzz-artifacts/" \
  -print_final_stats=1 "$work/corpus" "$suite_root/fuzz/corpus/save" \
  >"$work/fuzz.log" 2>&1 || status=$?
if [[ $status -ne 0 ]]; then
  tail -n 60 "$work/fuzz.log" >&2
  echo "fuzz-save: the fuzzer failed (status $status)" >&2
  exit "$status"
fi
grep -E '^(Done|stat::)' "$work/fuzz.log"
