#!/usr/bin/env bash
# What a person sees in a real window, measured on Xvfb (1280 x 1024, no
# window manager), for a build and, to compare in the same run, another:
# - glarebloom in a window with its clock stopped: how many of N captures
#   of the screen (xwd -root) are entirely black, and the spread of their
#   brightness (the highest over the lowest mean);
# - winglow at its default window size (1280 x 960) drawn by SDL's software
#   renderer, then by the renderer the program chooses itself: its share of
#   one core (utime + stime from /proc/PID/stat over a few seconds), the
#   builds taking turns, the median of each.
#   bench/window_pace.sh BUILD [OTHER_BUILD]   (e.g. build/default build/base)
set -euo pipefail
builds=("$@")
[[ ${#builds[@]} -ge 1 ]] || { echo "usage: $0 BUILD [OTHER_BUILD]" >&2; exit 2; }
captures=${CAPTURES:-30}
turns=${TURNS:-5}
work=$(mktemp -d)
fifo="$work/display"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
server=$!
read -r number <"$fifo"
export DISPLAY=":$number"
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT

black_captures() {
  "$1/flare/glarebloom" --display=window --time=40000 >/dev/null 2>&1 &
  local pid=$!
  sleep 2
  for i in $(seq "$captures"); do
    xwd -root -silent >"$work/$i.xwd"
    sleep 0.1
  done
  kill $pid
  wait $pid 2>/dev/null || true
  for i in $(seq "$captures"); do
    /usr/bin/convert "xwd:$work/$i.xwd" -colorspace gray -format '%[fx:mean] %[fx:maxima]\n' info:
  done | awk '$2 == 0 {black++} NR == 1 || $1 < low {low = $1} $1 > high {high = $1}
    END {spread = (low > 0) ? sprintf("%.2f", high / low) : "infinite"
         printf "%d of %d captures black, brightest/dimmest %s\n", black, NR, spread}'
}

core_share() {
  if [[ $2 == software ]]; then
    SDL_RENDER_DRIVER=software "$1/winglow/winglow" --window >/dev/null 2>&1 &
  else
    env -u SDL_RENDER_DRIVER "$1/winglow/winglow" --window >/dev/null 2>&1 &
  fi
  local pid=$! tick
  tick=$(getconf CLK_TCK)
  sleep 2
  local a b t0 t1
  a=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  t0=$(date +%s.%N)
  sleep 3
  b=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  t1=$(date +%s.%N)
  kill $pid
  wait $pid 2>/dev/null || true
  awk -v a="$a" -v b="$b" -v tick="$tick" -v t0="$t0" -v t1="$t1" \
    'BEGIN {print (b - a) / tick / (t1 - t0)}'
}

median() { sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

for build in "${builds[@]}"; do
  echo "$build: glarebloom $(black_captures "$build")"
done
for renderer in software chosen; do
  declare -A shares=()
  for turn in $(seq "$turns"); do
    # Alternating which goes first, so a change in the machine's load hits both alike.
    order=("${builds[@]}")
    if ((turn % 2 == 0)); then order=($(printf '%s\n' "${builds[@]}" | tac)); fi
    for build in "${order[@]}"; do shares[$build]+="$(core_share "$build" $renderer) "; done
  done
  for build in "${builds[@]}"; do
    printf '%s: winglow --window, %s renderer: %.3f of a core (median of %d)\n' "$build" \
      "$renderer" "$(tr ' ' '\n' <<<"${shares[$build]}" | grep . | median)" "$turns"
  done
  unset shares
done
