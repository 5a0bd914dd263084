# Sourced by the README's commands: installs the Debian packages that are
# missing, then configures and builds a CMake preset (its configure and
# build presets). An up-to-date build says nothing, so a second call prints
# only what the program prints.
#   suite_setup PRESET [extra package list files...]

suite_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

suite_missing_packages() {
  local pkg
  for list in "$@"; do
    while read -r pkg; do
      [[ -z "$pkg" || "$pkg" == \#* ]] && continue
      if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
        echo "$pkg"
      fi
    done <"$list"
  done
}

suite_install_packages() {
  local missing
  missing=$(suite_missing_packages "$@")
  [[ -z "$missing" ]] && return 0
  local sudo=()
  [[ $(id -u) -ne 0 ]] && sudo=(sudo)
  echo "Installing: $(echo $missing | tr '\n' ' ')" >&2
  "${sudo[@]}" apt-get update -qq
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends $missing
}

suite_setup() {
  local preset="$1"
  shift
  suite_install_packages "$suite_root/scripts/packages.txt" "$@" || return 1
  # The preset's configure step runs every time: it takes a moment when
  # nothing changed, and applies the presets again when they did. Its
  # report is shown only when it fails.
  local log
  log=$(mktemp)
  if ! cmake -S "$suite_root" --preset "$preset" >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    return 1
  fi
  rm -f "$log"
  # Ninja's lines for a build with nothing to do are dropped.
  (cd "$suite_root" && cmake --build --preset "$preset") |
    { grep -vxE 'ninja: no work to do\.|\[[0-9]+/[0-9]+\] Re-checking globbed directories\.\.\.' || true; }
  # The build's own status, not the filter's.
  return "${PIPESTATUS[0]}"
}
