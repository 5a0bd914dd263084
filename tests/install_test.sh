#!/usr/bin/env bash
# The install, as a user gets it: `cmake --install` to a fresh
# prefix holds each program (in games/, stripped, holding no path of the
# build) with its man page, a valid desktop entry that starts it, and its
# icon; the programs load their modules from the install alone and refuse a
# run clearly when one is missing or damaged; `cpack` packs the same files
# into a Debian package that declares the libraries the programs need.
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
# As a user installs: no --strip, which the build's install does by itself.
cmake --install "$build" --prefix "$prefix" >/dev/null
modules="$prefix/lib/pcsuite/modules"
own_paths="$build"
if grep -q '^CMAKE_CXX_FLAGS:STRING=.*-fsanitize' "$build/CMakeCache.txt"; then
  own_paths="$build/lib"
fi

# A PNG's size, from its header: width and height are bytes 16-23.
png_size() {
  [[ $(head -c 8 "$1" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || return 1
  local hex
  hex=$(od -An -tx1 -j16 -N8 "$1" | tr -d ' \n')
  echo "$((16#${hex:0:8})) x $((16#${hex:8:8}))"
}

for program in "${programs[@]}"; do
  exe="$prefix/games/$program"
  if [[ ! -x "$exe" ]]; then
    fail "games/$program is not installed"
    continue
  fi
  [[ $("$exe" --version) == "$program "* ]] || fail "the installed $program does not run"
  [[ $(file -b "$exe") == *", stripped"* ]] || fail "the installed $program is not stripped"
  # Nothing in an installed program points back at the machine it was built
  # on. (A sanitizer's build keeps its sources' paths for its reports: there
  # the check is that no folder of the build's modules is named.)
  ! strings "$exe" | grep -F "$own_paths" >/dev/null || fail "the installed $program holds the build path $own_paths"

  page="$prefix/share/man/man6/$program.6.gz"
  if [[ -f "$page" ]]; then
    # help2man's page, compressed: titled for the program, its options taken from --help.
    gzip -t "$page" || fail "$program.6.gz is no gzip file"
    zcat "$page" | grep "^\.TH ${program^^} \"6\"" >/dev/null || fail "$program.6.gz is not the program's page"
    zcat "$page" | grep -- '-\\-screenshot' >/dev/null || fail "$program.6.gz does not list the program's options"
  else
    fail "no man page for $program"
  fi

  entry="$prefix/share/applications/$program.desktop"
  if [[ -f "$entry" ]]; then
    # Not even a hint: an entry the validator has anything to say about is wrong.
    report=$(desktop-file-validate "$entry" 2>&1) && [[ -z "$report" ]] ||
      fail "desktop-file-validate on $program.desktop: $report"
    exec_line=$(grep '^Exec=' "$entry")
    [[ "$exec_line" == "Exec=$exe"* ]] || fail "$program.desktop starts $exec_line"
    # What the entry starts is the program: asked for its version, it answers.
    read -r -a command <<<"${exec_line#Exec=}"
    [[ $("${command[@]}" --version 2>&1) == "$program "* ]] || fail "$program.desktop starts nothing that runs"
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
  if [[ -L "$hack" && $(readlink -f "$hack") == $(readlink -f "$prefix/games/$program") ]]; then
    [[ $("$hack" --version) == "$program "* ]] || fail "the hack $program does not run"
  else
    fail "libexec/xscreensaver/$program is no link to the program"
  fi
  config="$prefix/share/xscreensaver/config/$program.xml"
  summary=$("$prefix/games/$program" --help | head -1)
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
    grep -qx "Exec=$prefix/games/$program --root" "$entry" || fail "$program's screen saver entry starts $(grep '^Exec=' "$entry")"
    grep -qx "Categories=Screensaver;" "$entry" || fail "$program's screen saver entry is no screen saver"
  else
    fail "no screen saver entry for $program"
  fi
done

# The installed programs load their modules from the install, not from the
# build: the PNG writer here (the loader names each file it opens).
shot="$work/shot.png"
loaded=$(LD_DEBUG=files "$prefix/games/snowcells" --display=headless --passes=1 --screenshot="$shot" 2>&1) ||
  fail "the installed snowcells writes no screenshot: $loaded"
[[ -f "$shot" && $(png_size "$shot") == "640 x 400" ]] || fail "the installed snowcells' screenshot is no 640 x 400 PNG"
grep -q "file=$modules/suite-png.so " <<<"$loaded" ||
  fail "the installed snowcells does not load the installed suite-png.so"

# The install moved elsewhere, its first place gone: its programs find
# their modules from where they are now.
moved="$work/moved"
cp -a "$prefix" "$moved"
mv "$prefix" "$work/away"
rm -f "$shot"
"$moved/games/tarnhollow" --display=headless --seed=1 --screenshot="$shot" >/dev/null 2>&1 && [[ -f "$shot" ]] ||
  fail "an install moved away writes no screenshot"
rm -rf "$moved"
mv "$work/away" "$prefix"

# A module missing, empty, cut short (which would crash the loader inside
# dlopen) or needing a library that is not there: the run that needs it is
# refused before it begins, naming the module and the reason, status 2, and
# no file of the build is tried in its place.
cp "$modules/suite-png.so" "$work/suite-png.so"
size=$(stat -c %s "$work/suite-png.so")
damages=(
  "missing|rm -f $modules/suite-png.so|suite-png.so: it is not installed"
  "empty|: >$modules/suite-png.so|suite-png.so: the file is empty"
  "cut short|head -c $((size / 2)) $work/suite-png.so >$modules/suite-png.so|suite-png.so: the file is cut short"
  "not an ELF file|echo text >$modules/suite-png.so|suite-png.so: the file is no shared object"
  "a library missing|needs_missing_library|libsuite-missing.so: cannot open shared object file"
)
for damage in "${damages[@]}"; do
  IFS='|' read -r name make said <<<"$damage"
  if [[ "$make" == needs_missing_library ]]; then
    # A module linked against a library that is gone since: the loader's
    # own words name it.
    echo 'int piece;' >"$work/piece.cpp"
    c++ -shared -fPIC -o "$work/libsuite-missing.so" "$work/piece.cpp"
    c++ -shared -fPIC -o "$modules/suite-png.so" "$work/piece.cpp" -L"$work" -Wl,--no-as-needed -lsuite-missing
    rm "$work/libsuite-missing.so"
  else
    eval "$make"
  fi
  for run in "tarnhollow --display=headless --seed=1" "snowcells --display=headless --passes=1" \
             "winglow --display=headless --frames=1"; do
    read -r -a args <<<"$run"
    out="$work/refused.png"
    rm -f "$out"
    set +e
    err=$(LD_DEBUG=files "$prefix/games/${args[0]}" "${args[@]:1}" --screenshot="$out" 2>&1)
    status=$?
    set -e
    [[ $status -eq 2 ]] || fail "${args[0]} with its PNG module $name ends with status $status"
    grep -q "^${args[0]}: cannot write the screenshot: the PNG writer cannot be loaded: .*$said" <<<"$err" ||
      fail "${args[0]} with its PNG module $name says: $(grep -v '^ *[0-9]*:' <<<"$err")"
    ! grep -qF "$build" <<<"$err" || fail "${args[0]} with its PNG module $name looks into the build"
    [[ ! -e "$out" ]] || fail "${args[0]} with its PNG module $name wrote a screenshot"
  done
done
cp "$work/suite-png.so" "$modules/suite-png.so"

# With a desktop but no window module, a window is refused with the reason,
# and auto says that reason as it falls back (no terminal here either).
mv "$modules/suite-window.so" "$work/suite-window.so"
set +e
err=$(DISPLAY=:0 "$prefix/games/snowcells" --display=window --passes=1 2>&1 </dev/null)
status=$?
set -e
[[ $status -eq 2 && "$err" == "snowcells: the window back-end cannot be loaded: $modules/suite-window.so: it is not installed" ]] ||
  fail "a window without its module ends with status $status: $err"
err=$(DISPLAY=:0 "$prefix/games/snowcells" --passes=1 2>&1 </dev/null) ||
  fail "auto without the window module does not run headless: $err"
[[ "$err" == "snowcells: no window (the window back-end cannot be loaded: $modules/suite-window.so: it is not installed) and no terminal to show the screen on; running without a display" ]] ||
  fail "auto without the window module says: $err"
mv "$work/suite-window.so" "$modules/suite-window.so"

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
