#!/usr/bin/env bash
# Pictures of the large-number window in English and in Chinese: with a
# 1024-digit number before and after a Next Prime, just opened, and opened
# without the library: BUILD/screenshots/large-{en,zh}-{before,after,prompt,
# missing}.png. Runs under Wine in a
# virtual desktop on a private Xvfb, so that the frame and the caption are
# drawn too. BUILD is build-win unless TARAVEL_WIN_BUILD names another one.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TARAVEL_WIN_BUILD:-build-win}
bash scripts/build-windows.sh "$build" taravel_large_screenshot
source scripts/wine-env.sh
wine_start "$build" own-display
trap wine_stop EXIT
trap 'exit 130' INT TERM
out=$build/screenshots
mkdir -p "$out"
for lang in en zh; do
  for phase in before after prompt missing; do
    done_file=$(mktemp -u /tmp/taravel-shot-XXXXXX)
    log=$(mktemp)
    (cd "$build" && wine explorer /desktop=taravel,800x600 taravel_large_screenshot.exe \
      "$lang" "$phase" "Z:$done_file") >"$log" 2>/dev/null &
    pid=$!
    # The Next Prime of a 1024-digit number takes a while under Wine.
    for _ in $(seq 600); do grep -q '^window' "$log" && break; sleep 0.2; done
    read -r _ x y w h < <(grep '^window' "$log" | tr -d '\r')
    sleep 0.7
    # The virtual desktop is the only X window, at the screen's origin.
    import -display "$DISPLAY" -window root -crop "${w}x${h}+${x}+${y}" +repage \
      "$out/large-$lang-$phase.png"
    touch "$done_file"
    wait "$pid" || true
    rm -f "$done_file" "$log"
    echo "wrote $out/large-$lang-$phase.png"
  done
done
