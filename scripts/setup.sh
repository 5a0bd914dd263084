# Sourced by the README's commands: installs the Debian packages that are
# missing, then configures (once) and builds a CMake preset. An up-to-date
# build says nothing, so a second call prints only what the program prints.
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
  local build="$suite_root/build/$preset"
  # Configured once, and again when the presets changed since (a build
  # folder keeps the settings it was first made with).
  if [[ ! -f "$build/build.ninja" || "$suite_root/CMakePresets.json" -nt "$build/CMakeCache.txt" ]]; then
    cmake -S "$suite_root" --preset "$preset" >/dev/null || return 1
  fi
  local jobs
  jobs=$(nproc 2>/dev/null || echo 2)
  # Ninja's lines for a build with nothing to do are dropped.
  cmake --build "$build" --parallel "$jobs" |
    { grep -vxE 'ninja: no work to do\.|\[[0-9]+/[0-9]+\] Re-checking globbed directories\.\.\.' || true; }
  # The build's own status, not the filter's.
  return "${PIPESTATUS[0]}"
}
