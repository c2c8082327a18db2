# Sourced by the scripts that run the Windows program and its tests under
# Wine. wine_start BUILD_DIR [own-display]: a Wine prefix kept inside the
# build directory (made once, about 20 s), an X display (a private Xvfb
# unless DISPLAY is set and "own-display" is not asked for), and a
# wineserver started up front so that every later wine call is quick.
# wine_stop ends the wineserver and the Xvfb that wine_start started.
# wine64_start BUILD_DIR: the same for the 64-bit command line, without a
# display: a 64-bit prefix (WINEARCH=win64) of its own inside the build
# directory, shared with the launcher of tests/cli/windows_program.sh.in.

wine_start() {
  local build_dir=$1 own_display=${2:-}
  mkdir -p "$build_dir"
  export WINEPREFIX
  WINEPREFIX=$(cd "$build_dir" && pwd)/wineprefix
  export WINEDEBUG=-all WINEARCH=win32
  # No Mono or Gecko installer prompts while the prefix is made.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  TARAVEL_XVFB_PID=
  if [ -n "$own_display" ] || [ -z "${DISPLAY:-}" ]; then
    local fd_file
    fd_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fd_file" >/dev/null 2>&1 &
    TARAVEL_XVFB_PID=$!
    for _ in $(seq 100); do [ -s "$fd_file" ] && break; sleep 0.1; done
    export DISPLAY=":$(head -n1 "$fd_file")"
    rm -f "$fd_file"
  fi
  if [ ! -f "$WINEPREFIX/.taravel-prefix-3" ]; then
    if [ ! -d "$WINEPREFIX/drive_c" ]; then
      echo "wine: creating the prefix $WINEPREFIX" >&2
      wineboot -i >/dev/null 2>&1
    fi
    # Files whose names start with a dot are not hidden by Wine itself, so
    # that a test sees the hidden attribute only where the program sets it.
    wine reg add 'HKCU\Software\Wine' /v ShowDotFiles /d Y /f >/dev/null 2>&1
    # Unmanaged windows hide at once on a bare X server (no window manager).
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    # A CJK face for the Chinese dialogs' font, and for Chinese menu texts in
    # the menu font (Tahoma), which has no CJK glyphs of its own.
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v '宋体' /d 'WenQuanYi Micro Hei' /f \
      >/dev/null 2>&1
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
      /v Tahoma /t REG_MULTI_SZ /d 'wqy-microhei.ttc,WenQuanYi Micro Hei' /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.taravel-prefix-3"
  fi
  # This Wine build does not load the TrueType fonts of fonts-wine (Tahoma,
  # the face behind "MS Shell Dlg"; Marlett, the caption buttons) from
  # /usr/share/wine/fonts; it does load the prefix's Fonts folder.
  local font
  for font in /usr/share/wine/fonts/*.ttf; do
    [ -e "$font" ] || continue
    [ -e "$WINEPREFIX/drive_c/windows/Fonts/${font##*/}" ] ||
      ln -s "$font" "$WINEPREFIX/drive_c/windows/Fonts/${font##*/}"
  done
  wineserver -p
  wine cmd /c exit >/dev/null 2>&1
}

wine_stop() {
  wineserver -k 2>/dev/null || true
  if [ -n "${TARAVEL_XVFB_PID:-}" ]; then
    kill "$TARAVEL_XVFB_PID" 2>/dev/null || true
    wait "$TARAVEL_XVFB_PID" 2>/dev/null || true
  fi
}

wine64_start() {
  local build_dir=$1
  mkdir -p "$build_dir"
  export WINEPREFIX
  WINEPREFIX=$(cd "$build_dir" && pwd)/wineprefix
  export WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
  TARAVEL_XVFB_PID=
  if [ ! -f "$WINEPREFIX/.taravel-prefix" ]; then
    echo "wine: creating the 64-bit prefix $WINEPREFIX" >&2
    mkdir -p "$WINEPREFIX"
    flock "$WINEPREFIX" sh -c '[ -f "$WINEPREFIX/.taravel-prefix" ] ||
      { wineboot -i && wineserver -w && touch "$WINEPREFIX/.taravel-prefix"; }' \
      </dev/null >/dev/null 2>&1
  fi
  wineserver -p </dev/null >/dev/null 2>&1
  /usr/lib/wine/wine64 cmd /c exit >/dev/null 2>&1
}
