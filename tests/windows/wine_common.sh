# What the Wine comparisons share (sourced): Wine and a virtual display, and running FINALE.EXE. A module is
# named by its path below either build tree (the same in both, from the build's list of modules).
# WINEPREFIX lives in the Windows build tree.
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
[ -x "$wine" ] || { echo "wine64 is not installed"; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed"; exit 1; }

finale() {  # <windows build> <arguments>...: FINALE.EXE under Wine, its output with Windows line ends undone
  local build
  build=$(cd "$1" && pwd)  # Wine needs an absolute prefix
  shift
  mkdir -p "$build/wineprefix"
  # The plug-ins keep their settings and window positions in the registry, which Wine keeps in the prefix:
  # each run starts without them, as kivhost's own registry does (what --registry gives is written after).
  # Both run on the one virtual display (Wine's desktop stays with the display its first program had).
  WINEPREFIX="$build/wineprefix" WINEDEBUG=-all xvfb-run -a bash -c \
    '"$0" reg delete "HKCU\Software\VLM" /f >/dev/null 2>&1; exec "$0" "$@"' \
    "$wine" "$build/standin/app/FINALE.EXE" "$@" 2>/dev/null | tr -d '\r'
  return "${PIPESTATUS[0]}"
}
