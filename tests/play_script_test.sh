#!/usr/bin/env bash
# scripts/play: --help and --list answer at once, building and installing
# nothing, and an unknown program is refused with the names of the real ones.
#   play_script_test.sh PATH/TO/scripts/play
set -euo pipefail
play="$1"
programs=(tarnhollow sodweave tidecell cinderpit dropvista emberchute snowcells glarebloom winglow)
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Any call of the build or of the package tools leaves a mark and fails.
stubs=$(mktemp -d)
trap 'rm -rf "$stubs"' EXIT
for tool in cmake ninja apt-get dpkg-query sudo; do
  printf '#!/bin/sh\necho %s >>"%s/called"\nexit 1\n' "$tool" "$stubs" >"$stubs/$tool"
  chmod +x "$stubs/$tool"
done
run() { PATH="$stubs:$PATH" "$play" "$@"; }

list=$(run --list) || fail "--list failed"
names=$(cut -d' ' -f1 <<<"$list" | tr '\n' ' ')
[[ "$names" == "${programs[*]} " ]] || fail "--list gives '$names', not one line for each program in order"
while read -r line; do
  [[ ${#line} -le 80 ]] || fail "--list line wider than 80 columns: $line"
done <<<"$list"

help=$(run --help) || fail "--help failed"
[[ "$help" == "Usage: scripts/play "* ]] || fail "--help does not start with the usage"
grep -qi 'tests' <<<"$help" || fail "--help does not say that the tests are not built"
for program in "${programs[@]}"; do
  grep -q "^  $program " <<<"$help" || fail "--help does not list $program"
done

status=0
error=$(run nosuch 2>&1 >/dev/null) || status=$?
[[ $status -eq 2 ]] || fail "an unknown program gives status $status, not 2"
[[ "$error" == *nosuch*tarnhollow*winglow* ]] || fail "an unknown program is reported as: $error"

[[ ! -e "$stubs/called" ]] || fail "these calls ran: $(tr '\n' ' ' <"$stubs/called")"
echo "scripts/play answers --help and --list and refuses unknown programs"
