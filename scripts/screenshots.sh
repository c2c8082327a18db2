#!/usr/bin/env bash
# Pictures of the main window after a Generate of [1, 200] with "left window"
# ticked, in English and in Chinese: build-win/screenshots/main-en.png and
# main-zh.png, of the left window's context menu: menu-en.png, menu-zh.png,
# and of [1, 1000000] scrolled to the middle, before and after a font of twice
# the size for the whole text: long-en.png, long-zh.png, font-en.png and
# font-zh.png; after Select All and OK in the font dialog without a change:
# fontok-en.png, fontok-zh.png; and with the longest "Output" caption of a
# time up to 9999.999 ms: caption-en.png, caption-zh.png; two seconds into
# the fill of [1, 10000000]: busy-en.png, busy-zh.png. Runs under Wine
# in a virtual desktop on a private Xvfb, so that the frame and the caption
# are drawn too.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-windows.sh build-win taravel_screenshot
source scripts/wine-env.sh
wine_start build-win own-display
trap wine_stop EXIT
trap 'exit 130' INT TERM
out=build-win/screenshots
mkdir -p "$out"
shoot() {  # language, picture name, extra argument of the driver
  local lang=$1 name=$2 extra=${3:-}
  # TARAVEL_SHOTS_ONLY: a pattern of the pictures to take (all by default).
  # shellcheck disable=SC2053
  [[ $name == ${TARAVEL_SHOTS_ONLY:-*} ]] || return 0
  local done_file log pid x y w h
  done_file=$(mktemp -u /tmp/taravel-shot-XXXXXX)
  log=$(mktemp)
  wine explorer /desktop=taravel,800x600 build-win/taravel_screenshot.exe "$lang" \
    "Z:$done_file" $extra >"$log" 2>/dev/null &
  pid=$!
  local ready='^window'
  [ "$extra" = menu ] && ready='^menu'
  for _ in $(seq 150); do grep -q "$ready" "$log" && break; sleep 0.2; done
  read -r _ x y w h < <(grep '^window' "$log" | tr -d '\r')
  sleep 0.7
  # The virtual desktop is the only X window, at the screen's origin.
  import -display "$DISPLAY" -window root -crop "${w}x${h}+${x}+${y}" +repage "$out/$name.png"
  touch "$done_file"
  wait "$pid" || true
  rm -f "$done_file" "$log"
  echo "wrote $out/$name.png"
}
for lang in en zh; do
  shoot "$lang" "main-$lang"
  shoot "$lang" "menu-$lang" menu
  shoot "$lang" "long-$lang" long
  shoot "$lang" "font-$lang" font
  shoot "$lang" "fontok-$lang" fontok
  shoot "$lang" "caption-$lang" caption
  shoot "$lang" "busy-$lang" busy
done
