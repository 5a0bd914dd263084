#!/usr/bin/env bash
# The install, as a user gets it: `cmake --install` to a fresh prefix holds
# each program with its man page, a valid desktop entry that starts it, and
# its icon; `cpack` packs the same files into a Debian package that declares
# the libraries the programs need.
#   install_test.sh BUILD_DIR
set -euo pipefail
build="$1"
programs=(tarnhollow sodweave tidecell cinderpit dropvista emberchute snowcells glarebloom winglow)
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

# A PNG's size, from its header: width and height are bytes 16-23.
png_size() {
  [[ $(head -c 8 "$1" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || return 1
  local hex
  hex=$(od -An -tx1 -j16 -N8 "$1" | tr -d ' \n')
  echo "$((16#${hex:0:8})) x $((16#${hex:8:8}))"
}

for program in "${programs[@]}"; do
  exe="$prefix/bin/$program"
  if [[ ! -x "$exe" ]]; then
    fail "bin/$program is not installed"
    continue
  fi
  [[ $("$exe" --version) == "$program "* ]] || fail "the installed $program does not run"

  page="$prefix/share/man/man1/$program.1"
  if [[ -f "$page" ]]; then
    # help2man's page: titled for the program, its options taken from --help.
    grep -q "^\.TH ${program^^} \"1\"" "$page" || fail "$program.1 is not the program's page"
    grep -q -- '-\\-screenshot' "$page" || fail "$program.1 does not list the program's options"
  else
    fail "no man page for $program"
  fi

  entry="$prefix/share/applications/$program.desktop"
  if [[ -f "$entry" ]]; then
    # Not even a hint: an entry the validator has anything to say about is wrong.
    report=$(desktop-file-validate "$entry" 2>&1) && [[ -z "$report" ]] ||
      fail "desktop-file-validate on $program.desktop: $report"
    exec_line=$(grep '^Exec=' "$entry")
    [[ "$exec_line" == "Exec=$program"* ]] || fail "$program.desktop starts $exec_line"
    if [[ "$program" == winglow ]]; then
      [[ "$exec_line" != *--display=window* ]] || fail "winglow opens its own window"
    else
      [[ "$exec_line" == *" --display=window"* ]] || fail "$program.desktop does not open a window"
    fi
    categories=$(grep '^Categories=' "$entry")
    if [[ "$program" == tarnhollow ]]; then
      [[ "$categories" == *"=Game;"* ]] || fail "the game's entry is not among the games: $categories"
    else
      [[ "$categories" != *Game* ]] || fail "$program is not a game: $categories"
    fi
    grep -qx "Icon=$program" "$entry" || fail "$program.desktop names another icon"
  else
    fail "no desktop entry for $program"
  fi

  icon="$prefix/share/icons/hicolor/128x128/apps/$program.png"
  if [[ -f "$icon" ]]; then
    [[ $(png_size "$icon") == "128 x 128" ]] || fail "$program.png is not a 128 x 128 PNG"
  else
    fail "no icon for $program"
  fi
done

# The effects and the flares as screen savers: a link in XScreenSaver's
# folder of hacks that runs the program, a configuration that names it with
# the line its --help starts with (and, for an effect, its speeds), and the
# desktop entry other front-ends read.
for program in sodweave tidecell cinderpit dropvista emberchute snowcells glarebloom winglow; do
  hack="$prefix/libexec/xscreensaver/$program"
  if [[ -L "$hack" && $(readlink -f "$hack") == $(readlink -f "$prefix/bin/$program") ]]; then
    [[ $("$hack" --version) == "$program "* ]] || fail "the hack $program does not run"
  else
    fail "libexec/xscreensaver/$program is no link to the program"
  fi
  config="$prefix/share/xscreensaver/config/$program.xml"
  summary=$("$prefix/bin/$program" --help | head -1)
  if [[ -f "$config" ]]; then
    grep -q "<screensaver name=\"$program\" _label=\"${program^}\">" "$config" ||
      fail "$program.xml does not name $program"
    grep -q '<command arg="--root"/>' "$config" || fail "$program.xml does not draw on the root"
    grep -qxF "$summary." "$config" || fail "$program.xml does not say what $program is"
    if [[ "$program" == glarebloom || "$program" == winglow ]]; then
      ! grep -q -- '--speed' "$config" || fail "$program.xml offers a speed it does not take"
    else
      grep -q 'arg-set="--speed=slow"' "$config" || fail "$program.xml offers no speeds"
    fi
    if command -v xmllint >/dev/null; then
      xmllint --noout "$config" 2>/dev/null || fail "$program.xml is not well-formed XML"
    fi
  else
    fail "no screen saver configuration for $program"
  fi
  entry="$prefix/share/applications/screensavers/$program.desktop"
  if [[ -f "$entry" ]]; then
    grep -qx "Exec=$program --root" "$entry" || fail "$program's screen saver entry starts $(grep '^Exec=' "$entry")"
    grep -qx "Categories=Screensaver;" "$entry" || fail "$program's screen saver entry is no screen saver"
  else
    fail "no screen saver entry for $program"
  fi
done

# The installed programs load their modules from the install, not from the
# build: the PNG writer here (the loader names each file it opens).
shot="$work/shot.png"
loaded=$(LD_DEBUG=files "$prefix/bin/snowcells" --display=headless --passes=1 --screenshot="$shot" 2>&1) ||
  fail "the installed snowcells writes no screenshot: $loaded"
[[ -f "$shot" && $(png_size "$shot") == "640 x 400" ]] || fail "the installed snowcells' screenshot is no 640 x 400 PNG"
grep -q "file=$prefix/lib[^ ]*/suite/suite-png.so " <<<"$loaded" ||
  fail "the installed snowcells does not load the installed suite-png.so"

# Icons drawn from each program's own picture differ from each other.
if [[ $(md5sum "$prefix"/share/icons/hicolor/128x128/apps/*.png | cut -d' ' -f1 | sort -u | wc -l) \
      -ne ${#programs[@]} ]]; then
  fail "some programs share one icon"
fi

# The package holds the very files of the install, under /usr.
cpack --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null
deb=$(find "$work/package" -maxdepth 1 -name '*.deb')
if [[ -z "$deb" ]]; then
  fail "cpack made no Debian package"
else
  installed=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./|usr/|' | sort)
  packed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort)
  [[ "$installed" == "$packed" ]] ||
    fail "the package holds other files than the install: $(diff <(echo "$installed") <(echo "$packed") | grep '^[<>]' | tr '\n' ' ')"
  depends=$(dpkg-deb -f "$deb" Depends)
  for library in libsdl2 libpng; do
    [[ "$depends" == *"$library"* ]] || fail "the package does not depend on $library: $depends"
  done
fi

[[ $failures -eq 0 ]] || exit 1
echo "the install and its package hold the nine programs, their man pages, desktop entries and icons, and the eight screen savers"
