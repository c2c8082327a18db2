#!/usr/bin/env bash
# The large-number window's own stopwatch for a Next Prime of
# 10^1023 + 12345 under Wine, with each Montgomery kernel of Veltrum.dll
# forced in turn (VELTRUM_KERNEL), the kernels taking turns, ROUNDS rounds
# (default 3). Prints the machine, the load and each reading.
#   ROUNDS=3 bash bench/run-large-window-stopwatch.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TARAVEL_WIN_BUILD:-build-win}
bash scripts/build-windows.sh "$build" taravel_large_screenshot >/dev/null
source scripts/wine-env.sh
wine_start "$build" own-display
trap wine_stop EXIT
number="1$(printf '0%.0s' $(seq 1018))12345"  # 10^1023 + 12345
echo "CPU: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores; load: $(cut -d' ' -f1-3 /proc/loadavg)"
for round in $(seq "${ROUNDS:-3}"); do
  for kernel in portable avx2 ifma; do
    done_file=$(mktemp -u /tmp/taravel-stopwatch-XXXXXX)
    log=$(mktemp)
    (cd "$build" && VELTRUM_KERNEL=$kernel wine taravel_large_screenshot.exe \
      en after "Z:$done_file" "$number") >"$log" 2>/dev/null &
    pid=$!
    for _ in $(seq 1200); do grep -q '^stopwatch' "$log" && break; sleep 0.25; done
    touch "$done_file"
    wait "$pid" || true
    echo "round $round, $kernel: $(tr -d '\r' <"$log" | sed -n 's/^stopwatch //p')"
    rm -f "$done_file" "$log"
  done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
