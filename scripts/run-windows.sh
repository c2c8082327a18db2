#!/usr/bin/env bash
# Builds the Windows program (build-win/Taravel.exe, cross-built with
# mingw-w64) and opens it under Wine. It uses your X display when DISPLAY is
# set; otherwise it starts a private Xvfb, where the window is not visible.
# Installs what is missing first (scripts/setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-windows.sh build-win taravel_windows
source scripts/wine-env.sh
wine_start build-win
trap wine_stop EXIT
trap 'exit 130' INT TERM
[ -n "${TARAVEL_XVFB_PID:-}" ] && echo "run-windows: no DISPLAY set; running on a private Xvfb" >&2
wine build-win/Taravel.exe
