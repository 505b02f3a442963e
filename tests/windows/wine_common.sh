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
  WINEPREFIX="$build/wineprefix" WINEDEBUG=-all xvfb-run -a "$wine" "$build/standin/app/FINALE.EXE" "$@" \
    2>/dev/null | tr -d '\r'
  return "${PIPESTATUS[0]}"
}
