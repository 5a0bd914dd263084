#!/usr/bin/env bash
# The Debian package as Debian's own checker sees it: lintian finds no error
# and no warning in what cpack makes of this build (the informational tags
# it lists are shown, not failed on).
#   lintian_test.sh BUILD_DIR
set -euo pipefail
build="$1"
if ! command -v lintian >/dev/null; then
  # A skip (SKIP_RETURN_CODE), unless every test must run (CI).
  if [[ -n "${SUITE_REQUIRE_ALL_TESTS:-}" && "${SUITE_REQUIRE_ALL_TESTS}" != 0 ]]; then
    echo "FAIL: needs lintian, and SUITE_REQUIRE_ALL_TESTS forbids skipping the test" >&2
    exit 1
  fi
  echo "needs lintian"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$work" >/dev/null
deb=$(find "$work" -maxdepth 1 -name '*.deb')
[[ -n "$deb" ]] || { echo "FAIL: cpack made no Debian package" >&2; exit 1; }
# lintian warns that it runs as root (CI's containers): not about the package.
report=$(lintian --fail-on error,warning "$deb" 2>&1) || {
  echo "FAIL: lintian on $(basename "$deb"):" >&2
  echo "$report" >&2
  exit 1
}
echo "$report" | grep -v 'running with root privileges' || true
echo "lintian finds no error and no warning in $(basename "$deb")"
